// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A PDF document of printed pages, each page's rows set in a grid of character cells
// as a PCL text printer sets them, the grid centred on the paper: a print run's sides
// (kSideGrid: landscape, 16.67 characters an inch, 9 lines an inch, 183 columns by 67
// rows), or another grid (a printout's). A page of more rows than its grid is set
// smaller, every cell alike, so that it still fills one page. Each cell's character is
// drawn as the font has it, else as the first of its fallbacks has it, a control code as
// its CP437 glyph (as a PCL printer prints it in PC-8), a character that no font has as
// '?'. A glyph of a fallback font is drawn as wide as its columns (a wide character's
// two), so that the columns after it stay where the grid has them; the marks that join
// a character are composed with it where Unicode composes them, else drawn at its place. The text is real text, its font
// embedded as a subset, so that it can be selected and searched: cairo gives each glyph
// the character the font maps to it. A cell's style draws it in the font's bold,
// oblique or bold oblique face, in the same cell, in its colour (black where it has
// none), and underlined by a line under the cell. A frame of the grid is a thin line
// along the outer edges of its cells.
//
// The document is written through cairo's PDF surface as it grows: each page goes to
// the sink when it is done, the fonts and the trailer when the document is finished.

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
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
    double top;       // of the first row's line
  };
  Cells cellsFor(int rows) const;
  void addRow(const Cells& cells, int row, const CellGrid& page);
  // How a character is drawn: in which font (0 the PDF's own, else a fallback), its
  // glyph, and how much wider than the font has it, to fill its columns.
  struct Drawn {
    int font = 0;
    unsigned long glyph = 0;
    double widening = 1;
    bool operator==(const Drawn&) const = default;
  };
  // Looked up once a document, in a face (0 to 3: bold + 2 italic) of the PDF's font.
  const Drawn& drawnOf(char32_t character, int face);
  void addGlyph(const Drawn& drawn, const TextStyle& style, double x, double y);
  // Adds a plain character whose glyph is known; false for any other cell.
  bool plainGlyph(const TextCell& cell, int face, double x, double y);
  // Draws the glyphs in the PDF's font, each run in its face and colour.
  void showGlyphs(double size);
  // Draws the glyphs of the fallback fonts, each run in its font, width and colour.
  void showFallbackGlyphs(double size);
  void addUnderline(const Cells& cells, const TextCell& cell, double x, double y);
  void drawUnderlines(const Cells& cells);
  void drawFrames(const Cells& cells, const CellGrid& page);

  const PdfFont& font_;
  PdfGrid grid_;
  Sink sink_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cairo_ = nullptr;
  double width_ = 0;
  double height_ = 0;
  int pages_ = 0;
  bool finished_ = false;
  // The glyphs of the page being drawn in the PDF's font, by face and colour, kept
  // between pages; the first run is the plain text's.
  struct GlyphRun {
    int face;
    std::uint32_t colour;
    std::vector<cairo_glyph_t> glyphs;
  };
  std::vector<GlyphRun> runs_;
  // Those in the fallback fonts, by font, widening and colour.
  struct FallbackRun {
    int font;
    double widening;
    std::uint32_t colour;
    std::vector<cairo_glyph_t> glyphs;
  };
  std::vector<FallbackRun> fallbackRuns_;
  // How the characters are drawn, as far as they were looked up: the common ones in the
  // plain face in a table (a glyph of 0 for one not looked up yet), the rest by
  // character and face (the face in the bits above a character's 21).
  static constexpr char32_t kTabled = 0x800;
  std::vector<Drawn> tabled_;
  std::unordered_map<std::uint32_t, Drawn> drawn_;
  struct Underline {
    double x, y, width;
    std::uint32_t colour;
  };
  std::vector<Underline> underlines_;
};

}  // namespace seitwerk
