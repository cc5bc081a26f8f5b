// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page image: one side of a sheet composed in printer character cells before
// anything is sent. A grid of width x height cells (80 x 66 until AtPrintSize), created
// blank by the first AtPrint, each holding one character (text_cells.h), plus printer
// control strings anchored at cells. AtPrintFlush hands the side to the output in the
// form it takes (PrinterPort::formOfNextSide): an output that draws the characters
// (a PDF) gets the cells; one that takes printer bytes gets the rows through the printer
// channel, the cells encoded as the profile prints them (cell_text.h) and each control
// string just in front of its cell's byte. AtPrintFree discards the image.
//
// Positions count from 1 at the top left; arguments are column, row, text. Text placed
// outside the grid is dropped character by character without a report. Lack of memory
// ends the program with error 217.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/text_cells.h"
#include "printer/channel/printer_channel.h"
#include "printer/channel/printer_operator.h"
#include "printer/pcl/cell_text.h"

namespace seitwerk {

class PageImage {
 public:
  // Opens and closes a control string inside AtPrint text.
  static constexpr char kControlDelimiter = '\0';
  // The grid holds at most this many cells.
  static constexpr std::size_t kMaxGridBytes = 65535;

  PageImage(PrinterChannel& channel, PrinterOperator& printerOperator);

  // Discards the image, then sets the size of the next one.
  void AtPrintSize(std::uint16_t width, std::uint16_t height);
  // Creates the grid if there is none, writes the printable bytes of the text from the
  // column on, each the CP437 character it stands for, and anchors each control string
  // (the bytes between two delimiters, or after the last one) at column + i - 1, i its
  // delimiter's position in the text. Columns and rows are counted in 16 bits and wrap
  // at 65536.
  void AtPrint(int column, int row, std::string_view text);
  // A page line (UTF-8 of well-formed characters) from the column on, each character in
  // its columns (CellGrid::put), as one run of the printer's symbol sets; its style
  // marks (text_style.h) take no cell, and each character takes the style they set, its
  // colour only while the image keeps colours.
  void AtPrintCharacters(int column, int row, std::string_view line);
  // A frame around the block of cells from the column and row on (CellGrid::addFrame),
  // which an output that draws the cells draws; the printer's bytes carry none of it.
  void AtPrintFrame(int column, int row, int columns, int rows);
  // Anchors a control string at a position, replacing one that is there already. One
  // anchored just past the grid's last column goes out after the row's last cell.
  void AtPrintControl(int column, int row, std::string_view control);
  // Anchors a control string at a position in front of one that is there already.
  void AtPrintControlFront(int column, int row, std::string_view control);
  // Hands the side to the output. As printer bytes: rows 1 to height through the
  // channel, each without its trailing blanks and ended by CR LF; a row that carries
  // control strings or commands of its encoding goes out at full width. The image stays
  // as it is. Without a grid nothing is sent.
  void AtPrintFlush();
  // Discards the grid and its control strings.
  void AtPrintFree();

  // How the cells go to an output that takes printer bytes; PC-8 alone and every byte
  // as it is until it is set.
  void setTextEncoding(PclCellText encoding) { encoding_ = std::move(encoding); }
  // Whether the cells keep the colours of the text; else it is black. None until set.
  void setColours(bool kept) { colours_ = kept; }

  std::uint16_t width() const { return width_; }
  std::uint16_t height() const { return height_; }
  bool hasGrid() const { return hasGrid_; }
  std::size_t controlCount() const { return controls_.size(); }
  // The character of a cell of the current grid (a blank where there is no grid).
  char32_t cell(int column, int row) const;
  // The cells of the current grid.
  const CellGrid& cells() const { return grid_; }

 private:
  struct ControlEntry {
    // Kept at full 16-bit width: a position beyond 255 stays where it was placed
    // (outside any grid the system uses) instead of folding onto a smaller column.
    std::uint16_t column;
    std::uint16_t row;
    std::string text;
  };
  // Where a run of AtPrintCharacters ends: the column after its last cell.
  struct RunEnd {
    std::uint16_t row;
    std::uint16_t column;
  };

  void createGrid();
  void writePrintable(std::uint16_t column, std::uint16_t row, std::string_view bytes);
  void sendRows();
  void sendRow(int row, const ControlEntry* first, const ControlEntry* end);

  PrinterChannel& channel_;
  PrinterOperator& operator_;
  std::uint16_t width_ = 80;
  std::uint16_t height_ = 66;
  bool hasGrid_ = false;
  CellGrid grid_;
  std::vector<ControlEntry> controls_;
  std::vector<RunEnd> runEnds_;
  PclCellText encoding_;
  bool colours_ = false;
  // Reused from row to row.
  std::u32string characters_;
  std::vector<std::uint16_t> rowRunEnds_;
  std::string rowBytes_;
  std::vector<ColumnCommands> rowCommands_;
  std::string rowWrite_;
};

}  // namespace seitwerk
