// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page image: one side of a sheet composed in printer character cells before
// anything is sent. A grid of width x height bytes (80 x 66 until AtPrintSize), created
// blank by the first AtPrint, plus printer control strings anchored at cells and sent
// just in front of their cell's byte. AtPrintFlush sends the rows through the printer
// channel, AtPrintFree discards the image.
//
// Positions count from 1 at the top left; arguments are column, row, text. Text placed
// outside the grid is dropped byte by byte without a report. Lack of memory ends the
// program with error 217.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "printer/channel/printer_channel.h"
#include "printer/channel/printer_operator.h"

namespace seitwerk {

class PageImage {
 public:
  // Opens and closes a control string inside AtPrint text.
  static constexpr char kControlDelimiter = '\0';
  // The grid is one block of at most this many bytes.
  static constexpr std::size_t kMaxGridBytes = 65535;

  PageImage(PrinterChannel& channel, PrinterOperator& printerOperator);

  // Discards the image, then sets the size of the next one.
  void AtPrintSize(std::uint16_t width, std::uint16_t height);
  // Creates the grid if there is none, writes the printable bytes of the text from the
  // column on and anchors each control string (the bytes between two delimiters, or
  // after the last one) at column + i - 1, i its delimiter's position in the text.
  // Columns and rows are counted in 16 bits and wrap at 65536.
  void AtPrint(int column, int row, std::string_view text);
  // Anchors a control string at a position, replacing one that is there already. One
  // anchored just past the grid's last column goes out after the row's last cell.
  void AtPrintControl(int column, int row, std::string_view control);
  // Anchors a control string at a position in front of one that is there already.
  void AtPrintControlFront(int column, int row, std::string_view control);
  // Sends rows 1 to height through the channel, each without its trailing blanks and
  // ended by CR LF; a row that carries control strings goes out at full width. The
  // image stays as it is. Without a grid nothing is sent.
  void AtPrintFlush();
  // Discards the grid and its control strings.
  void AtPrintFree();

  std::uint16_t width() const { return width_; }
  std::uint16_t height() const { return height_; }
  bool hasGrid() const { return grid_.has_value(); }
  std::size_t controlCount() const { return controls_.size(); }
  // The byte of a cell of the current grid (a blank where there is no grid).
  std::uint8_t cell(int column, int row) const;

 private:
  struct ControlEntry {
    // Kept at full 16-bit width: a position beyond 255 stays where it was placed
    // (outside any grid the system uses) instead of folding onto a smaller column.
    std::uint16_t column;
    std::uint16_t row;
    std::string text;
  };

  void createGrid();
  void writePrintable(std::uint16_t column, std::uint16_t row, std::string_view bytes);
  void sendPlainRow(std::string_view row);
  void sendRowWithControls(std::string_view row, const ControlEntry* first, const ControlEntry* end);

  PrinterChannel& channel_;
  PrinterOperator& operator_;
  std::uint16_t width_ = 80;
  std::uint16_t height_ = 66;
  std::optional<std::vector<char>> grid_;
  std::vector<ControlEntry> controls_;
  std::string cellWrite_;  // reused for the writes of a row with control strings
};

}  // namespace seitwerk
