// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/page_image.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <tuple>

namespace seitwerk {

namespace {

constexpr std::uint16_t wrap16(long value) { return static_cast<std::uint16_t>(value); }

// Restores the channel's PrintingOn switch however the flush ends.
class PrintingOnScope {
 public:
  explicit PrintingOnScope(PrinterChannel& channel) : channel_(channel), saved_(channel.PrintingOn()) {
    channel_.setPrintingOn(true);
  }
  ~PrintingOnScope() { channel_.setPrintingOn(saved_); }
  PrintingOnScope(const PrintingOnScope&) = delete;
  PrintingOnScope& operator=(const PrintingOnScope&) = delete;

 private:
  PrinterChannel& channel_;
  bool saved_;
};

// Rows end in long runs of blanks: those are passed over eight bytes at a time.
std::size_t lengthWithoutTrailingBlanks(std::string_view row) {
  constexpr std::uint64_t kEightBlanks = 0x2020202020202020;
  std::size_t length = row.size();
  while (length >= 8) {
    std::uint64_t word;
    std::memcpy(&word, row.data() + length - 8, sizeof word);
    if (word != kEightBlanks) break;
    length -= 8;
  }
  while (length > 0 && row[length - 1] == ' ') --length;
  return length;
}

}  // namespace

PageImage::PageImage(PrinterChannel& channel, PrinterOperator& printerOperator)
    : channel_(channel), operator_(printerOperator) {}

void PageImage::AtPrintSize(std::uint16_t width, std::uint16_t height) {
  AtPrintFree();
  width_ = width;
  height_ = height;
}

void PageImage::createGrid() {
  if (grid_) return;
  const std::size_t bytes = std::size_t{width_} * height_;
  if (bytes > kMaxGridBytes) PrintError(operator_, 217, "[AtPrint]");
  try {
    grid_.emplace(bytes, ' ');
  } catch (const std::bad_alloc&) {
    PrintError(operator_, 217, "[AtPrint]");
  }
}

void PageImage::AtPrint(int column, int row, std::string_view text) {
  createGrid();
  const std::uint16_t start = wrap16(column);
  const std::uint16_t line = wrap16(row);
  // Fast path: page lines and headers carry no control strings.
  if (text.find(kControlDelimiter) == std::string_view::npos) {
    writePrintable(start, line, text);
    return;
  }
  std::string printable;
  std::size_t at = 0;  // 0-based scan position: the delimiter's position i is at + 1
  while (at < text.size()) {
    if (text[at] != kControlDelimiter) {
      printable.push_back(text[at++]);
      continue;
    }
    const std::size_t open = at;
    const std::size_t close = text.find(kControlDelimiter, open + 1);
    const std::size_t end = close == std::string_view::npos ? text.size() : close;
    const std::string_view control = text.substr(open + 1, end - open - 1);
    AtPrintControl(wrap16(long{start} + static_cast<long>(open)), line, control);
    at = close == std::string_view::npos ? text.size() : close + 1;
  }
  writePrintable(start, line, printable);
}

void PageImage::writePrintable(std::uint16_t column, std::uint16_t row, std::string_view bytes) {
  if (row < 1 || row > height_ || bytes.empty()) return;
  char* const rowCells = grid_->data() + std::size_t(row - 1) * width_;
  const std::size_t lastColumn = std::size_t{column} + bytes.size() - 1;
  if (column >= 1 && lastColumn <= 0xFFFF) {  // no wrap: one copy of the part inside the row
    if (column <= width_) {
      const std::size_t count = std::min<std::size_t>(lastColumn, width_) - column + 1;
      std::memcpy(rowCells + column - 1, bytes.data(), count);
    }
    return;
  }
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    const std::uint16_t c = wrap16(long{column} + static_cast<long>(k));
    if (c >= 1 && c <= width_) rowCells[c - 1] = bytes[k];
  }
}

void PageImage::AtPrintControl(int column, int row, std::string_view control) {
  const std::uint16_t c = wrap16(column);
  const std::uint16_t r = wrap16(row);
  std::erase_if(controls_, [&](const ControlEntry& entry) { return entry.column == c && entry.row == r; });
  try {
    controls_.push_back(ControlEntry{c, r, std::string(control)});
  } catch (const std::bad_alloc&) {
    PrintError(operator_, 217, "[AtPrint/AtPrintControl]");
  }
}

void PageImage::AtPrintControlFront(int column, int row, std::string_view control) {
  const std::uint16_t c = wrap16(column);
  const std::uint16_t r = wrap16(row);
  const auto there = std::find_if(controls_.begin(), controls_.end(),
                                  [&](const ControlEntry& e) { return e.column == c && e.row == r; });
  if (there == controls_.end()) {
    AtPrintControl(column, row, control);
    return;
  }
  try {
    there->text.insert(0, control);
  } catch (const std::bad_alloc&) {
    PrintError(operator_, 217, "[AtPrint/AtPrintControl]");
  }
}

void PageImage::AtPrintFlush() {
  if (!grid_) return;
  PrintingOnScope printing(channel_);
  std::sort(controls_.begin(), controls_.end(), [](const ControlEntry& a, const ControlEntry& b) {
    return std::tie(a.row, a.column) < std::tie(b.row, b.column);
  });
  const ControlEntry* entry = controls_.data();
  const ControlEntry* const entriesEnd = entry + controls_.size();
  for (int r = 1; r <= height_; ++r) {
    const std::string_view row(grid_->data() + std::size_t(r - 1) * width_, width_);
    while (entry != entriesEnd && entry->row < r) ++entry;
    const ControlEntry* rowEnd = entry;
    while (rowEnd != entriesEnd && rowEnd->row == r) ++rowEnd;
    if (entry == rowEnd)
      sendPlainRow(row);
    else
      sendRowWithControls(row, entry, rowEnd);
    entry = rowEnd;
  }
}

void PageImage::sendPlainRow(std::string_view row) {
  channel_.write(row.substr(0, lengthWithoutTrailingBlanks(row)));
  channel_.writeLineEnd();
}

// Every column goes out as one write of its control string (if any) and its byte; the
// bytes beyond the trimmed length are the row's trailing blanks, sent all the same.
void PageImage::sendRowWithControls(std::string_view row, const ControlEntry* first, const ControlEntry* end) {
  for (int c = 1; c <= width_; ++c) {
    while (first != end && first->column < c) ++first;  // column 0 is never sent
    cellWrite_.clear();
    if (first != end && first->column == c) cellWrite_ = first->text;
    cellWrite_.push_back(row[std::size_t(c - 1)]);
    channel_.write(cellWrite_);
  }
  while (first != end && first->column <= width_) ++first;
  if (first != end && first->column == width_ + 1) channel_.write(first->text);
  channel_.writeLineEnd();
}

void PageImage::AtPrintFree() {
  controls_.clear();
  grid_.reset();
}

std::uint8_t PageImage::cell(int column, int row) const {
  if (!grid_ || column < 1 || column > width_ || row < 1 || row > height_) return ' ';
  return static_cast<std::uint8_t>((*grid_)[std::size_t(row - 1) * width_ + std::size_t(column - 1)]);
}

}  // namespace seitwerk
