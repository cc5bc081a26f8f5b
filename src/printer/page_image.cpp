// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/page_image.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <tuple>

#include "platform/text/cp437.h"
#include "platform/text/text_style.h"
#include "platform/text/utf8.h"

namespace seitwerk {

namespace {

// Composes a side in memory and hands it to the output in one go. The placing calls create the
// grid when they need it and write characters into its cells, while control strings and the ends
// of encoded runs are collected in lists beside it. AtPrintFlush passes on the cells, the encoded
// rows or both; for rows, sendRows sorts the two lists and walks them in step with the grid, and
// sendRow merges commands and bytes into one write. Flushing discards nothing: the image lasts
// until AtPrintFree or AtPrintSize.
constexpr std::uint16_t wrap16(long value) { return static_cast<std::uint16_t>(value); }

// Restores the channel's PrintingOn switch however the flush ends.
class PrintingOnScope {
 public:
  // The old value is read before the switch is turned on, and the destructor puts it back even
  // when a send leaves the flush by an exception.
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
    // Copied out because the row's bytes need not be aligned for a 64-bit read. A row of 80 with 5
    // characters of text loses 72 blanks in nine steps; the last eight bytes then hold text, and
    // the loop below takes the remaining 3.
    std::uint64_t word;
    std::memcpy(&word, row.data() + length - 8, sizeof word);
    if (word != kEightBlanks) break;
    length -= 8;
  }
  while (length > 0 && row[length - 1] == ' ') --length;
  return length;
}

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

PageImage::PageImage(PrinterChannel& channel, PrinterOperator& printerOperator)
    : channel_(channel), operator_(printerOperator) {}

void PageImage::AtPrintSize(std::uint16_t width, std::uint16_t height) {
  // The old grid has to go first: while hasGrid_ is set, createGrid returns at once and the rows
  // would be counted by a height the cells do not have.
  AtPrintFree();
  width_ = width;
  height_ = height;
}

// The cells stay allocated from side to side; a new image only blanks them.
void PageImage::createGrid() {
  if (hasGrid_) return;
  const std::size_t cells = std::size_t{width_} * height_;
  // 255 x 257 cells are 65535 and still pass; 256 x 256 are one too many.
  if (cells > kMaxGridBytes) PrintError(operator_, 217, "[AtPrint]");
  try {
    if (grid_.width() != width_ || grid_.height() != height_)
      grid_ = CellGrid(width_, height_);
    else
      grid_.clear();
  } catch (const std::bad_alloc&) {
    PrintError(operator_, 217, "[AtPrint]");
  }
  hasGrid_ = true;
}

void PageImage::AtPrintFrame(int column, int row, int columns, int rows) {
  createGrid();
  grid_.addFrame({column - 1, row - 1, columns, rows});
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
    // The anchor counts the text's raw bytes, the printable text closes up over the control
    // strings. With "AB", a control string and "C" placed at column 5, the string is anchored at
    // column 7, where C lands too, so it goes out just in front of C. A later control string's
    // anchor also counts the delimiters and bytes of those before it.
    AtPrintControl(wrap16(long{start} + static_cast<long>(open)), line, control);
    at = close == std::string_view::npos ? text.size() : close + 1;
  }
  writePrintable(start, line, printable);
}

void PageImage::writePrintable(std::uint16_t column, std::uint16_t row, std::string_view bytes) {
  if (row < 1 || row > height_ || bytes.empty()) return;
  const std::span<TextCell> cells = grid_.row(row - 1);
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    // Columns wrap before they are checked: text from column -1 starts at 65535, so its first two
    // characters (65535 and 0) are dropped and the third lands in column 1.
    const std::uint16_t c = wrap16(long{column} + static_cast<long>(k));
    if (c >= 1 && c <= width_) cells[c - 1U] = TextCell{cp437ToUnicode(static_cast<std::uint8_t>(bytes[k])), 0, {}};
  }
}

void PageImage::AtPrintCharacters(int column, int row, std::string_view line) {
  createGrid();
  // Unlike in AtPrint, row and column are not wrapped to 16 bits: row 65537 is dropped here, not
  // taken as row 1.
  if (row < 1 || row > height_) return;
  if (isAscii(line)) {  // one cell a byte, and never a set of its own
    const std::span<TextCell> cells = grid_.row(row - 1);
    for (std::size_t k = 0; k < line.size(); ++k) {
      const long c = column + static_cast<long>(k);
      if (c >= 1 && c <= width_)
        cells[static_cast<std::size_t>(c - 1)] = TextCell{static_cast<unsigned char>(line[k]), 0, {}};
    }
    return;
  }
  // The characters go into the cells run by run of one style; a mark takes no cell.
  int next = column - 1;
  TextStyle style;
  characters_.clear();
  StyledCharacters styled(line);
  while (const auto character = styled.next()) {
    TextStyle its = character->style;
    // Dropped before the comparison, so that a mere change of colour does not split a run when
    // colours are not kept.
    if (!colours_) its.colour.reset();
    if (its != style) {
      next = grid_.put(next, row - 1, characters_, style);
      characters_.clear();
      style = its;
    }
    characters_.push_back(character->codePoint);
  }
  const int after = grid_.put(next, row - 1, characters_, style) + 1;
  try {
    // Tells encodeRow where to go back to PC-8 and end the emphasis. The grid counts columns from
    // 0, the run end from 1: a character one column wide placed at column 5 is put at 4 and gives
    // the end 6.
    runEnds_.push_back({static_cast<std::uint16_t>(row), static_cast<std::uint16_t>(std::clamp(after, 0, 0xFFFF))});
  } catch (const std::bad_alloc&) {
    PrintError(operator_, 217, "[AtPrint]");
  }
}

void PageImage::AtPrintControl(int column, int row, std::string_view control) {
  const std::uint16_t c = wrap16(column);
  const std::uint16_t r = wrap16(row);
  // Keeps one entry at most for a position, so the sort in sendRows has no ties whose order could
  // vary. No grid is created here: a control string alone makes no side, but it goes out with a
  // grid created later, unless the image is freed first.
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
    // With "B" anchored there, adding "A" leaves one entry "AB".
    there->text.insert(0, control);
  } catch (const std::bad_alloc&) {
    PrintError(operator_, 217, "[AtPrint/AtPrintControl]");
  }
}

void PageImage::AtPrintFlush() {
  if (!hasGrid_) return;
  PrintingOnScope printing(channel_);
  const SideForm form = channel_.formOfNextSide();
  // The two tests are independent: a form that is neither Bytes nor Characters gets the side both
  // ways, the cells first.
  if (form != SideForm::Bytes) channel_.sendSide(grid_);
  if (form != SideForm::Characters) sendRows();
}

void PageImage::sendRows() {
  // The row loop and sendRow move through the entries only forwards, so they must ascend by row,
  // then column. Entries in row 0 are skipped, those below the last row never reached.
  std::sort(controls_.begin(), controls_.end(), [](const ControlEntry& a, const ControlEntry& b) {
    return std::tie(a.row, a.column) < std::tie(b.row, b.column);
  });
  std::sort(runEnds_.begin(), runEnds_.end(),
            [](const RunEnd& a, const RunEnd& b) { return std::tie(a.row, a.column) < std::tie(b.row, b.column); });
  const ControlEntry* entry = controls_.data();
  const ControlEntry* const entriesEnd = entry + controls_.size();
  auto run = runEnds_.begin();
  for (int r = 1; r <= height_; ++r) {
    while (entry != entriesEnd && entry->row < r) ++entry;
    const ControlEntry* rowEnd = entry;
    while (rowEnd != entriesEnd && rowEnd->row == r) ++rowEnd;
    rowRunEnds_.clear();
    for (; run != runEnds_.end() && run->row <= r; ++run)
      if (run->row == r) rowRunEnds_.push_back(run->column);
    sendRow(r, entry, rowEnd);
    entry = rowEnd;
  }
}

// A row without control strings or commands goes out as one write of its trimmed bytes;
// one with them as one write of every column's byte with what stands in front of it:
// the bytes beyond the trimmed length are the row's trailing blanks, sent all the same.
void PageImage::sendRow(int row, const ControlEntry* first, const ControlEntry* end) {
  encoding_.encodeRow(grid_.row(row - 1), rowRunEnds_, rowBytes_, rowCommands_);
  if (first == end && rowCommands_.empty()) {
    channel_.write(std::string_view(rowBytes_).substr(0, lengthWithoutTrailingBlanks(rowBytes_)));
    channel_.writeLineEnd();
    return;
  }
  // The bytes between two columns with something in front go as one piece.
  auto command = rowCommands_.begin();
  rowWrite_.clear();
  std::size_t sent = 0;  // the row's bytes in the write so far
  // Appends the row's bytes in front of column c that are not in the write yet. c must be at least
  // 1 and never fall, or the unsigned difference would wrap. With one control string at column 3
  // of 80, 2 bytes go first, then the string, then the last call adds 78.
  const auto bytesUpTo = [&](int c) {
    rowWrite_.append(rowBytes_, sent, static_cast<std::size_t>(c - 1) - sent);
    sent = static_cast<std::size_t>(c - 1);
  };
  while (first != end && first->column < 1) ++first;  // column 0 is never sent
  constexpr int kNone = std::numeric_limits<int>::max();
  while (true) {
    const int control = first != end ? first->column : kNone;
    const int commands = command != rowCommands_.end() ? command->column : kNone;
    const int c = std::min(control, commands);
    // c is the smaller of the two columns, so once it is past width + 1 nothing that can be sent
    // is left in either list; a used-up list counts as kNone.
    if (c > width_ + 1) break;
    bytesUpTo(c);
    // At one column the control string goes before the encoding's commands, which keeps those
    // directly in front of the byte they were made for.
    if (control == c) rowWrite_ += (first++)->text;
    if (commands == c) rowWrite_ += (command++)->commands;
  }
  bytesUpTo(width_ + 1);
  channel_.write(rowWrite_);
  channel_.writeLineEnd();
}

void PageImage::AtPrintFree() {
  controls_.clear();
  runEnds_.clear();
  // The cells keep their old contents and their memory; createGrid blanks them before they count
  // again.
  hasGrid_ = false;
}

char32_t PageImage::cell(int column, int row) const {
  // The flag is tested too, since a freed image's cells still hold the last side.
  if (!hasGrid_ || column < 1 || column > width_ || row < 1 || row > height_) return U' ';
  return grid_.row(row - 1)[static_cast<std::size_t>(column - 1)].character;
}

}  // namespace seitwerk
