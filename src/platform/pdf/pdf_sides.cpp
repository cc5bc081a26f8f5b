// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pdf/pdf_sides.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <stdexcept>

#include "platform/text/character_columns.h"
#include "platform/text/composition.h"

namespace seitwerk {

namespace {

constexpr double kPointsPerInch = 72;

int faceOf(const TextStyle& style) { return (style.bold ? 1 : 0) + (style.italic ? 2 : 0); }

void setColour(cairo_t* cairo, std::uint32_t rgb) {
  cairo_set_source_rgb(cairo, (rgb >> 16 & 0xFF) / 255.0, (rgb >> 8 & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

cairo_status_t toSink(void* closure, const unsigned char* data, unsigned int length) {
  (*static_cast<PdfSides::Sink*>(closure))(std::string_view(reinterpret_cast<const char*>(data), length));
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

PdfSides::PdfSides(const PdfFont& font, PaperSize paper, const PdfGrid& grid, Sink sink)
    : font_(font), grid_(grid), sink_(std::move(sink)) {
  const PaperPoints portrait = paperPoints(paper);
  width_ = grid_.landscape ? portrait.height : portrait.width;
  height_ = grid_.landscape ? portrait.width : portrait.height;
  surface_ = cairo_pdf_surface_create_for_stream(toSink, &sink_, width_, height_);
  cairo_ = cairo_create(surface_);

  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cairo_, options);
  cairo_font_options_destroy(options);
  cairo_set_font_face(cairo_, font_.face());
  cairo_set_source_rgb(cairo_, 0, 0, 0);
  tabled_.resize(kTabled);
  runs_.push_back({0, 0, {}});
  runs_.front().glyphs.reserve(static_cast<std::size_t>(grid_.columns) * static_cast<std::size_t>(grid_.rows));
}

PdfSides::~PdfSides() { finish(); }

// The grid's cells, made smaller alike for a page of more rows than the grid has: the
// page then fills the grid's height.
PdfSides::Cells PdfSides::cellsFor(int rows) const {
  const double scale = rows > grid_.rows ? static_cast<double>(grid_.rows) / rows : 1;
  Cells cells{};
  cells.advance = kPointsPerInch / grid_.charactersPerInch * scale;
  cells.pitch = kPointsPerInch / grid_.linesPerInch * scale;
  cells.left = (width_ - grid_.columns * cells.advance) / 2;
  const double top = (height_ - grid_.rows * kPointsPerInch / grid_.linesPerInch) / 2;
  cells.top = top;
  const double size = cells.advance / font_.advance();
  // The glyphs' box of ascent and descent is centred in the row's line.
  cells.baseline = top + (cells.pitch + (font_.ascent() - font_.descent()) * size) / 2;
  return cells;
}

void PdfSides::draw(const CellGrid& page) {
  if (finished_) throw std::logic_error("PdfSides::draw after finish");
  const int count = page.height();
  const Cells cells = cellsFor(count);
  cairo_set_font_size(cairo_, cells.advance / font_.advance());
  underlines_.clear();
  for (int row = 0; row < count; ++row) addRow(cells, row, page);
  showGlyphs(cells.advance / font_.advance());
  showFallbackGlyphs(cells.advance / font_.advance());
  drawUnderlines(cells);
  drawFrames(cells, page);
  cairo_show_page(cairo_);
  ++pages_;
}

void PdfSides::finish() {
  if (finished_) return;
  finished_ = true;
  cairo_destroy(cairo_);
  cairo_surface_finish(surface_);
  cairo_surface_destroy(surface_);
}

const PdfSides::Drawn& PdfSides::drawnOf(char32_t character, int face) {
  const bool tabled = face == 0 && character < kTabled;
  if (tabled && tabled_[character].glyph != 0) return tabled_[character];
  const std::uint32_t key = static_cast<std::uint32_t>(character) | static_cast<std::uint32_t>(face) << 24;
  if (!tabled)
    if (const auto known = drawn_.find(key); known != drawn_.end()) return known->second;
  const PdfFont& font = font_.face(face & 1, face & 2);
  Drawn drawn;
  if (character < 0x20 || character == 0x7F) {
    drawn.glyph = font.glyph(static_cast<unsigned char>(character));
  } else if (const unsigned long own = font.lookUp(character); own != 0) {
    drawn.glyph = own;
  } else if (const FallbackFonts::Glyph other = font_.fallback().lookUp(character); other.font != 0) {
    const int columns = std::max(characterColumns(character), 1);
    drawn = {other.font, other.index, other.advance > 0 ? columns * font_.advance() / other.advance : 1};
  } else {
    drawn.glyph = font.glyph('?');
  }
  if (tabled) return tabled_[character] = drawn;
  return drawn_.emplace(key, drawn).first->second;
}

void PdfSides::addGlyph(const Drawn& drawn, const TextStyle& style, double x, double y) {
  const std::uint32_t colour = style.colour.value_or(0);
  if (drawn.font == 0) {
    const int face = faceOf(style);
    auto run = runs_.begin();
    if (face != 0 || colour != 0) {
      run = std::find_if(runs_.begin(), runs_.end(),
                         [&](const GlyphRun& r) { return r.face == face && r.colour == colour; });
      if (run == runs_.end()) run = runs_.insert(runs_.end(), GlyphRun{face, colour, {}});
    }
    run->glyphs.push_back({drawn.glyph, x, y});
    return;
  }
  const auto run = std::find_if(fallbackRuns_.begin(), fallbackRuns_.end(), [&](const FallbackRun& r) {
    return r.font == drawn.font && r.widening == drawn.widening && r.colour == colour;
  });
  if (run == fallbackRuns_.end())
    fallbackRuns_.push_back({drawn.font, drawn.widening, colour, {{drawn.glyph, x, y}}});
  else
    run->glyphs.push_back({drawn.glyph, x, y});
}

void PdfSides::showGlyphs(double size) {
  for (GlyphRun& run : runs_) {
    if (run.glyphs.empty()) continue;
    cairo_set_font_face(cairo_, font_.face(run.face & 1, run.face & 2).face());
    cairo_set_font_size(cairo_, size);
    setColour(cairo_, run.colour);
    cairo_show_glyphs(cairo_, run.glyphs.data(), static_cast<int>(run.glyphs.size()));
    run.glyphs.clear();
  }
  cairo_set_source_rgb(cairo_, 0, 0, 0);
}

void PdfSides::showFallbackGlyphs(double size) {
  for (FallbackRun& run : fallbackRuns_) {
    if (run.glyphs.empty()) continue;
    cairo_set_font_face(cairo_, font_.fallback().face(run.font));
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, size * run.widening, size);
    cairo_set_font_matrix(cairo_, &matrix);
    setColour(cairo_, run.colour);
    cairo_show_glyphs(cairo_, run.glyphs.data(), static_cast<int>(run.glyphs.size()));
    run.glyphs.clear();
  }
  cairo_set_source_rgb(cairo_, 0, 0, 0);
  cairo_set_font_face(cairo_, font_.face());
  cairo_set_font_size(cairo_, size);
}

// A line under the cells, in the lower part of the row's line below the baseline, as
// thick as a stroke of the font.
void PdfSides::drawUnderlines(const Cells& cells) {
  const double size = cells.advance / font_.advance();
  const double below = 0.15 * size;
  const double thickness = 0.06 * size;
  for (const Underline& line : underlines_) {
    setColour(cairo_, line.colour);
    cairo_rectangle(cairo_, line.x, line.y + below, line.width, thickness);
    cairo_fill(cairo_);
  }
  cairo_set_source_rgb(cairo_, 0, 0, 0);
}

// A frame is a thin black line along the outer edges of its cells.
void PdfSides::drawFrames(const Cells& cells, const CellGrid& page) {
  constexpr double kFrameLine = 0.5;  // points
  if (page.frames().empty()) return;
  cairo_set_line_width(cairo_, kFrameLine);
  for (const CellFrame& frame : page.frames())
    cairo_rectangle(cairo_, cells.left + frame.column * cells.advance, cells.top + frame.row * cells.pitch,
                    frame.columns * cells.advance, frame.rows * cells.pitch);
  cairo_stroke(cairo_);
}

// The underlined cells of a row in one colour are one line.
void PdfSides::addUnderline(const Cells& cells, const TextCell& cell, double x, double y) {
  const std::uint32_t colour = cell.style.colour.value_or(0);
  if (!underlines_.empty()) {
    Underline& last = underlines_.back();
    if (last.y == y && last.colour == colour && last.x + last.width >= x - cells.advance / 2) {
      last.width = x + cells.advance - last.x;
      return;
    }
  }
  underlines_.push_back({x, y, cells.advance, colour});
}

// A character of the plain text, looked up before, without marks: straight into the
// first run, without the search for its run and face.
bool PdfSides::plainGlyph(const TextCell& cell, int face, double x, double y) {
  if (face != 0 || cell.joined != 0 || cell.character >= kTabled || cell.character == U' ' ||
      cell.style.colour.value_or(0) != 0)
    return false;
  const Drawn& drawn = tabled_[cell.character];
  if (drawn.glyph == 0 || drawn.font != 0) return false;
  runs_.front().glyphs.push_back({drawn.glyph, x, y});
  return true;
}

// Adds the row's glyphs, each at its column. A blank between two characters is drawn
// too, so that words read apart as the row shows them; a run of two or more blanks is
// left out, as a viewer and pdftotext place the text by its position. The page goes to
// cairo in one call a font: a call costs more than its glyphs, and every glyph costs.
void PdfSides::addRow(const Cells& cells, int row, const CellGrid& page) {
  const std::span<const TextCell> rowCells = page.row(row);
  const std::size_t end = std::min<std::size_t>(rowCells.size(), static_cast<std::size_t>(grid_.columns));
  const double y = cells.baseline + row * cells.pitch;
  const auto inked = [&](std::size_t column) {
    return rowCells[column].character != U' ' || rowCells[column].joined != 0;
  };
  for (std::size_t column = 0; column < end; ++column) {
    const TextCell& cell = rowCells[column];
    const double x = cells.left + static_cast<double>(column) * cells.advance;
    if (cell.style.underline) addUnderline(cells, cell, x, y);
    if (cell.character == TextCell::kWideTail) continue;
    const int face = faceOf(cell.style);
    if (plainGlyph(cell, face, x, y)) continue;
    if (!inked(column)) {
      const bool between = column > 0 && column + 1 < end && inked(column - 1) && inked(column + 1);
      if (between) addGlyph(drawnOf(U' ', face), cell.style, x, y);
      continue;
    }
    const Composed character = composed(cell.character, page.joinedMarks(cell));
    addGlyph(drawnOf(character.character, face), cell.style, x, y);
    for (const char32_t mark : character.marksLeft) addGlyph(drawnOf(mark, face), cell.style, x, y);
  }
}

}  // namespace seitwerk
