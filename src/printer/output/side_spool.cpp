// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/output/side_spool.h"

#include <cstring>
#include <string_view>

namespace seitwerk {

namespace {

// A record: its kind, the size of what follows, and that: for a side its width and
// height, then each row's count of cells and the cells, each its character, its style
// (styleNumber), the count of its joined marks and those; for a printout page the count of lines, then each
// line's count of characters and the characters. Numbers as the machine holds them: the
// spool is the run's own.
constexpr char kSide = 'S';
constexpr char kPrintoutPage = 'P';

void put(std::string& out, std::uint32_t value) {
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  out.append(bytes, sizeof value);
}

void putCharacters(std::string& out, std::u32string_view characters) {
  put(out, static_cast<std::uint32_t>(characters.size()));
  for (const char32_t character : characters) put(out, static_cast<std::uint32_t>(character));
}

// A cell's style in one number: bold, underline and italic in the lowest bits, then
// whether it has a colour, and the colour in the upper 24 bits.
constexpr std::uint32_t kBold = 1, kUnderline = 2, kItalic = 4, kColoured = 8;
constexpr int kColourShift = 8;

std::uint32_t styleNumber(const TextStyle& style) {
  return (style.bold ? kBold : 0) | (style.underline ? kUnderline : 0) | (style.italic ? kItalic : 0) |
         (style.colour ? kColoured | (*style.colour & 0xFFFFFF) << kColourShift : 0);
}

TextStyle styleOf(std::uint32_t number) {
  TextStyle style{(number & kBold) != 0, (number & kUnderline) != 0, (number & kItalic) != 0, {}};
  if ((number & kColoured) != 0) style.colour = number >> kColourShift;
  return style;
}

void beginRecord(std::string& record, char kind) {
  record.clear();
  record.push_back(kind);
  put(record, 0);  // the size, once it is known
}

void endRecord(std::string& record) {
  const auto size = static_cast<std::uint32_t>(record.size() - 1 - sizeof(std::uint32_t));
  std::memcpy(record.data() + 1, &size, sizeof size);
}

// Reads the numbers of one record; every read past its end gives 0 and marks it broken.
class RecordReader {
 public:
  explicit RecordReader(std::string_view bytes) : bytes_(bytes) {}
  std::uint32_t number() {
    std::uint32_t value = 0;
    if (bytes_.size() < sizeof value) {
      broken_ = true;
      return 0;
    }
    std::memcpy(&value, bytes_.data(), sizeof value);
    bytes_.remove_prefix(sizeof value);
    return value;
  }
  // A count of at most what the rest of the record can hold.
  std::uint32_t count() {
    const std::uint32_t value = number();
    if (value > bytes_.size() / sizeof(std::uint32_t)) broken_ = true;
    return broken_ ? 0 : value;
  }
  std::u32string characters() {
    std::u32string text(count(), U' ');
    for (char32_t& character : text) character = number();
    return text;
  }
  bool whole() const { return !broken_ && bytes_.empty(); }

 private:
  std::string_view bytes_;
  bool broken_ = false;
};

bool readSide(std::string_view payload, const SideSpool::Reader& reader) {
  RecordReader in(payload);
  const auto width = static_cast<int>(in.number());
  const auto height = static_cast<int>(in.number());
  if (width > 0xFFFF || height > 0xFFFF || std::size_t(width) * std::size_t(height) > 0xFFFF) return false;
  CellGrid side(width, height);
  for (int r = 0; r < height; ++r) {
    const std::uint32_t used = in.count();
    if (used > static_cast<std::uint32_t>(width)) return false;
    for (std::uint32_t c = 0; c < used; ++c) {
      side.row(r)[c].character = in.number();
      side.row(r)[c].style = styleOf(in.number());
      side.join(static_cast<int>(c), r, in.characters());
    }
  }
  if (!in.whole()) return false;
  if (reader.side) reader.side(side);
  return true;
}

bool readPrintoutPage(std::string_view payload, const SideSpool::Reader& reader) {
  RecordReader in(payload);
  std::vector<std::u32string> lines(in.count());
  for (std::u32string& line : lines) line = in.characters();
  if (!in.whole()) return false;
  if (reader.printoutPage) reader.printoutPage(lines);
  return true;
}

}  // namespace

bool SideSpool::appendSide(const CellGrid& side) {
  beginRecord(record_, kSide);
  put(record_, static_cast<std::uint32_t>(side.width()));
  put(record_, static_cast<std::uint32_t>(side.height()));
  for (int r = 0; r < side.height(); ++r) {
    const auto cells = side.usedCells(r);
    put(record_, static_cast<std::uint32_t>(cells.size()));
    for (const TextCell& cell : cells) {
      put(record_, static_cast<std::uint32_t>(cell.character));
      put(record_, styleNumber(cell.style));
      putCharacters(record_, side.joinedMarks(cell));
    }
  }
  endRecord(record_);
  return spool_.append(record_);
}

bool SideSpool::appendPrintoutPage(const std::vector<std::u32string>& lines) {
  beginRecord(record_, kPrintoutPage);
  put(record_, static_cast<std::uint32_t>(lines.size()));
  for (const std::u32string& line : lines) putCharacters(record_, line);
  endRecord(record_);
  return spool_.append(record_);
}

bool SideSpool::readInto(const Reader& reader) const {
  std::string pending;
  bool whole = true;
  const bool read = spool_.forEachChunk([&](std::string_view chunk) {
    pending.append(chunk);
    std::size_t at = 0;
    constexpr std::size_t kHead = 1 + sizeof(std::uint32_t);
    while (whole && pending.size() - at >= kHead) {
      std::uint32_t size = 0;
      std::memcpy(&size, pending.data() + at + 1, sizeof size);
      if (pending.size() - at - kHead < size) break;
      const std::string_view payload(pending.data() + at + kHead, size);
      const char kind = pending[at];
      whole = kind == kSide ? readSide(payload, reader) : kind == kPrintoutPage && readPrintoutPage(payload, reader);
      at += kHead + size;
    }
    pending.erase(0, at);
    return whole;
  });
  return read && whole && pending.empty();
}

}  // namespace seitwerk
