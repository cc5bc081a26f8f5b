#include "printer/pcl/printed_text.h"

#include <algorithm>

namespace seitwerk {

namespace {

constexpr unsigned char kPilcrow = 0x14;
constexpr unsigned char kSection = 0x15;
constexpr unsigned char kDelete = 0x7F;

bool isCommandChar(char c) { return actsAsCommand(static_cast<unsigned char>(c)); }

}  // namespace

bool actsAsCommand(unsigned char byte) {
  return (byte < 0x20 && byte != kPilcrow && byte != kSection) || byte == kDelete;
}

void placeText(PageImage& image, int column, int row, std::string_view text, TextCommandBytes commandBytes) {
  const auto first = std::find_if(text.begin(), text.end(), isCommandChar);
  if (first == text.end() || commandBytes == TextCommandBytes::Raw) {
    image.AtPrint(column, row, text);
    return;
  }
  std::string printed(text);
  for (auto k = static_cast<std::size_t>(first - text.begin()); k < printed.size(); ++k) {
    if (!isCommandChar(printed[k])) continue;
    if (commandBytes == TextCommandBytes::QuestionMark || printed[k] == PageImage::kControlDelimiter)
      printed[k] = '?';
    else
      image.AtPrintControl(column + static_cast<int>(k), row, kTransparentByte);
  }
  image.AtPrint(column, row, printed);
}

std::string printedText(std::string_view text, TextCommandBytes commandBytes) {
  if (commandBytes == TextCommandBytes::Raw) return std::string(text);
  std::string printed;
  printed.reserve(text.size());
  for (const char c : text) {
    if (!isCommandChar(c)) {
      printed.push_back(c);
    } else if (commandBytes == TextCommandBytes::QuestionMark) {
      printed.push_back('?');
    } else {
      printed += kTransparentByte;
      printed.push_back(c);
    }
  }
  return printed;
}

}  // namespace seitwerk
