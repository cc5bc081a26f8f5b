// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of the printer stream behind the PDF printer, on any bytes: fed in pieces
// of any sizes it gives the sides the whole stream gives; every side but the job's last
// has 67 rows and none more; a row holds a byte below 20 or ESC only where the stream
// has ESC (transparent print data brings them); what the rows hold is taken from the
// stream in its order; and a stream without ESC gives exactly its CR LF rows with the
// other bytes below 20 dropped. Input: two piece sizes, then the stream.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pdf/side_reader.h"

namespace {

using seitwerk::SideReader;
using Sides = std::vector<SideReader::Side>;

Sides read(std::string_view stream, std::size_t small, std::size_t large) {
  Sides sides;
  SideReader reader([&](const SideReader::Side& side) { sides.push_back(side); });
  bool useSmall = true;
  for (std::size_t at = 0; at < stream.size();) {
    const std::size_t piece = std::min(useSmall ? small : large, stream.size() - at);
    reader.take(stream.substr(at, piece));
    at += piece;
    useSmall = !useSmall;
  }
  reader.endJob();
  return sides;
}

// The rows of a stream without ESC: CR LF ends a row, every other byte below 20 is
// dropped (a CR too unless LF follows it), the last row needs no end.
std::vector<std::string> rowsWithoutCommands(std::string_view stream) {
  std::vector<std::string> rows;
  std::string row;
  for (std::size_t i = 0; i < stream.size(); ++i) {
    const auto byte = static_cast<unsigned char>(stream[i]);
    if (byte == '\r' && i + 1 < stream.size() && stream[i + 1] == '\n') {
      rows.push_back(row);
      row.clear();
      ++i;
    } else if (byte >= 0x14) {
      row.push_back(static_cast<char>(byte));
    }
  }
  if (!row.empty()) rows.push_back(row);
  return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view stream(reinterpret_cast<const char*>(data + 2), size - 2);
  const Sides sides = read(stream, stream.size() + 1, 1);
  if (read(stream, 1 + data[0] % 16, 1 + std::size_t(data[1]) * 7) != sides) std::abort();

  std::vector<std::string> rows;
  for (std::size_t s = 0; s < sides.size(); ++s) {
    const auto count = static_cast<int>(sides[s].size());
    if (count == 0 || count > SideReader::kRowsPerSide) std::abort();
    if (s + 1 < sides.size() && count != SideReader::kRowsPerSide) std::abort();
    rows.insert(rows.end(), sides[s].begin(), sides[s].end());
  }
  const bool commands = stream.find('\x1b') != std::string_view::npos;
  std::size_t at = 0;
  for (const std::string& row : rows) {
    for (const char c : row) {
      if ((static_cast<unsigned char>(c) < 0x14 || c == '\x1b') && !commands) std::abort();
      at = stream.find(c, at);
      if (at == std::string_view::npos) std::abort();
      ++at;
    }
  }
  if (!commands && rows != rowsWithoutCommands(stream)) std::abort();
  return 0;
}
