// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/pcl/text_commands.h"

#include <cstdlib>

namespace seitwerk {

namespace {

constexpr char kEscape = '\x1B';
// A value field longer than this is no printer command.
constexpr std::size_t kLongestValue = 32;

bool isParameterized(unsigned char byte) { return byte >= 0x21 && byte <= 0x2F; }
bool isTwoByteCommand(unsigned char byte) { return byte >= 0x30 && byte <= 0x7E; }
bool isGroupOrParameter(unsigned char byte) { return byte >= 0x60 && byte <= 0x7E; }
bool isTermination(unsigned char byte) { return byte >= 0x40 && byte <= 0x5E; }
bool isValue(unsigned char byte) {
  return (byte >= '0' && byte <= '9') || byte == '+' || byte == '-' || byte == '.';
}

struct Command {
  std::size_t end;           // the byte after it
  long data = 0;             // bytes of data that follow it
  bool transparent = false;  // the data is transparent print data, printed
};

// The command that begins at `at` (its ESC), PCL's syntax: ESC and one byte of 0x30 to
// 0x7E; or ESC, a parameterized byte, a group byte, then values each closed by a
// parameter byte, lower case when another follows and upper case for the last. A byte
// that fits nowhere ends the command and is text.
Command commandAt(std::string_view line, std::size_t at) {
  std::size_t k = at + 1;
  if (k >= line.size()) return {k};
  const auto first = static_cast<unsigned char>(line[k]);
  if (!isParameterized(first)) return {isTwoByteCommand(first) ? k + 1 : k};
  ++k;
  char group = 0;
  if (k < line.size() && isGroupOrParameter(static_cast<unsigned char>(line[k]))) group = line[k++];
  std::string value;
  while (k < line.size()) {
    const auto byte = static_cast<unsigned char>(line[k]);
    if (isValue(byte) && value.size() < kLongestValue) {
      value.push_back(static_cast<char>(byte));
    } else if (isGroupOrParameter(byte)) {
      value.clear();
    } else if (isTermination(byte)) {
      const bool transparent = first == '&' && group == 'p' && byte == 'X';
      const long count = value.empty() ? 0 : std::strtol(value.c_str(), nullptr, 10);
      return {k + 1, (transparent || byte == 'W') && count > 0 ? count : 0, transparent};
    } else {
      return {k};
    }
    ++k;
  }
  return {k};
}

}  // namespace

std::string withoutPrinterCommands(std::string_view line) {
  std::string text;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t escape = line.find(kEscape, at);
    text.append(line.substr(at, escape == std::string_view::npos ? std::string_view::npos : escape - at));
    if (escape == std::string_view::npos) break;
    const Command command = commandAt(line, escape);
    const std::size_t dataEnd = std::min(line.size(), command.end + static_cast<std::size_t>(command.data));
    if (command.transparent) text.append(line.substr(command.end, dataEnd - command.end));
    at = dataEnd;
  }
  return text;
}

}  // namespace seitwerk
