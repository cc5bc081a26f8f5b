// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A PDF document of printed pages, each page's rows set in a grid of character cells
// as a PCL text printer sets them, the grid centred on the paper: a print run's sides
// (kSideGrid: landscape, 16.67 characters an inch, 9 lines an inch, 183 columns by 67
// rows), or another grid (a printout's). A page of more rows than its grid is set
// smaller, every cell alike, so that it still fills one page. Each cell's character is
// drawn as the font has it, a control code as its CP437 glyph (as a PCL printer prints
// it in PC-8), a character that the font lacks as '?'; a wide character from its first
// cell, the marks that join a character at its place. The text is real text, its font
// embedded as a subset, so that it can be selected and searched: cairo gives each glyph
// the character the font maps to it.
//
// The document is written through cairo's PDF surface as it grows: each page goes to
// the sink when it is done, the fonts and the trailer when the document is finished.

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paper/paper_size.h"
#include "platform/pdf/pdf_font.h"
#include "platform/text/text_cells.h"

namespace seitwerk {

struct PdfGrid {
  bool landscape;
  double charactersPerInch;
  double linesPerInch;
  int columns;
  int rows;
};

inline constexpr PdfGrid kSideGrid{true, 16.67, 9, 183, 67};

class PdfSides {
 public:
  using Sink = std::function<void(std::string_view)>;

  PdfSides(const PdfFont& font, PaperSize paper, Sink sink) : PdfSides(font, paper, kSideGrid, std::move(sink)) {}
  PdfSides(const PdfFont& font, PaperSize paper, const PdfGrid& grid, Sink sink);
  // Finishes the document if finish() has not.
  ~PdfSides();
  PdfSides(const PdfSides&) = delete;
  PdfSides& operator=(const PdfSides&) = delete;

  // One page of the cells' rows; a row is cut at the grid's columns.
  void draw(const CellGrid& page);
  // Writes the rest of the document; nothing can be drawn after it.
  void finish();
  int pages() const { return pages_; }

 private:
  // The size of a cell, in points, on a page of so many rows.
  struct Cells {
    double advance;
    double pitch;
    double left;
    double baseline;  // of the first row
  };
  Cells cellsFor(int rows) const;
  void addRow(const Cells& cells, int row, const CellGrid& page);
  // The glyph a character is drawn with, looked up once a document.
  unsigned long glyphOf(char32_t character);

  const PdfFont& font_;
  PdfGrid grid_;
  Sink sink_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cairo_ = nullptr;
  double width_ = 0;
  double height_ = 0;
  int pages_ = 0;
  bool finished_ = false;
  // The glyphs of the page being drawn, kept between pages.
  std::vector<cairo_glyph_t> glyphs_;
  // The glyphs of the characters of the basic plane found so far, 0 for none yet; of
  // the others, looked up each time.
  std::vector<std::uint32_t> planeGlyphs_;
};

}  // namespace seitwerk
