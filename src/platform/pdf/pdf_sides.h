#pragma once
// A PDF document of printed sides: every side one landscape page, its rows set as a
// PCL text printer sets them (16.67 characters an inch, 9 lines an inch, 183 columns
// by 67 rows, the grid centred on the paper). The text is real text, its font
// embedded as a subset, so that it can be selected and searched: cairo gives each glyph
// the character the font maps to it, and DejaVu Sans Mono maps one to each of CP437's.
//
// The document is written through cairo's PDF surface as it grows: each page goes to
// the sink when it is done, the fonts and the trailer when the document is finished.

#include <cairo.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pdf/paper_size.h"
#include "platform/pdf/pdf_font.h"


namespace seitwerk {

class PdfSides {
 public:
  static constexpr double kCharactersPerInch = 16.67;
  static constexpr double kLinesPerInch = 9;
  static constexpr int kColumns = 183;
  static constexpr int kRows = 67;

  using Sink = std::function<void(std::string_view)>;

  PdfSides(const PdfFont& font, PaperSize paper, Sink sink);
  // Finishes the document if finish() has not.
  ~PdfSides();
  PdfSides(const PdfSides&) = delete;
  PdfSides& operator=(const PdfSides&) = delete;

  // One page of the rows (CP437 bytes, one a column, a NUL blank; at most kRows).
  void draw(const std::vector<std::string>& rows);
  // Writes the rest of the document; nothing can be drawn after it.
  void finish();
  int pages() const { return pages_; }

 private:
  void addRow(int row, std::string_view cells);

  const PdfFont& font_;
  Sink sink_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cairo_ = nullptr;
  double left_ = 0;
  double top_ = 0;
  double baseline_ = 0;  // from the top of a row
  int pages_ = 0;
  bool finished_ = false;
  // The glyphs of the side being drawn, kept between sides.
  std::vector<cairo_glyph_t> glyphs_;
};

}  // namespace seitwerk
