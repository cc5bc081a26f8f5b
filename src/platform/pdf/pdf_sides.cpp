#include "platform/pdf/pdf_sides.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <stdexcept>


namespace seitwerk {

namespace {

constexpr double kPointsPerInch = 72;

cairo_status_t toSink(void* closure, const unsigned char* data, unsigned int length) {
  (*static_cast<PdfSides::Sink*>(closure))(std::string_view(reinterpret_cast<const char*>(data), length));
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

PdfSides::PdfSides(const PdfFont& font, PaperSize paper, Sink sink) : font_(font), sink_(std::move(sink)) {
  const PaperPoints portrait = paperPoints(paper);
  const double width = portrait.height;  // landscape
  const double height = portrait.width;
  surface_ = cairo_pdf_surface_create_for_stream(toSink, &sink_, width, height);
  cairo_ = cairo_create(surface_);

  const double advance = kPointsPerInch / kCharactersPerInch;
  const double pitch = kPointsPerInch / kLinesPerInch;
  left_ = (width - kColumns * advance) / 2;
  top_ = (height - kRows * pitch) / 2;

  const double size = advance / font_.advance();
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cairo_, options);
  cairo_font_options_destroy(options);
  cairo_set_font_face(cairo_, font_.face());
  cairo_set_font_size(cairo_, size);
  // The glyphs' box of ascent and descent is centred in the row's line.
  baseline_ = (pitch + (font_.ascent() - font_.descent()) * size) / 2;
  cairo_set_source_rgb(cairo_, 0, 0, 0);
  glyphs_.reserve(kColumns * kRows);
}

PdfSides::~PdfSides() {
  finish();
}

void PdfSides::draw(const std::vector<std::string>& rows) {
  if (finished_) throw std::logic_error("PdfSides::draw after finish");
  const int count = std::min<int>(static_cast<int>(rows.size()), kRows);
  glyphs_.clear();
  for (int row = 0; row < count; ++row) addRow(row, rows[row]);
  cairo_show_glyphs(cairo_, glyphs_.data(), static_cast<int>(glyphs_.size()));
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

// Adds the row's glyphs, each at its column. A blank between two characters is drawn
// too, so that words read apart as the row shows them; a run of two or more blanks is
// left out, as a viewer and pdftotext place the text by its position. The whole side
// goes to cairo in one call: a call costs more than its glyphs, and every glyph costs.
void PdfSides::addRow(int row, std::string_view cells) {
  const std::size_t end = std::min<std::size_t>(cells.size(), kColumns);
  const double advance = kPointsPerInch / kCharactersPerInch;
  const double y = top_ + row * (kPointsPerInch / kLinesPerInch) + baseline_;
  const auto inked = [&](std::size_t column) { return cells[column] != ' ' && cells[column] != '\0'; };
  for (std::size_t column = 0; column < end; ++column) {
    auto byte = static_cast<unsigned char>(cells[column]);
    if (!inked(column)) {
      const bool between = column > 0 && column + 1 < end && inked(column - 1) && inked(column + 1);
      if (!between) continue;
      byte = ' ';
    }
    glyphs_.push_back({font_.glyph(byte), left_ + static_cast<double>(column) * advance, y});
  }
}

}  // namespace seitwerk
