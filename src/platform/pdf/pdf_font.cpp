// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pdf/pdf_font.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <memory>

#include "platform/os/exit_status.h"
#include "platform/os/program_end.h"
#include "platform/text/cp437.h"
#include "platform/text/translation.h"

namespace seitwerk {

namespace {

[[noreturn]] void refuse(const std::string& why) {
  throw ProgramEnd(kRefusedSettingStatus, "seitwerk: " + why + "\n");
}

std::string codePointName(int byte) {
  char name[12];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp437ToUnicode(static_cast<std::uint8_t>(byte))));
  return name;
}

struct FontFile {
  std::string path;
  int index = 0;
};

// The regular face of the family among the installed fonts; fontconfig's best match
// would always give some font, so the list is asked instead.
bool findFontFile(FontFile& found) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(PdfFont::kFamily));
  FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  bool ok = false;
  for (int i = 0; fonts && i < fonts->nfont && !ok; ++i) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
    found.path = reinterpret_cast<const char*>(file);
    if (FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &found.index) != FcResultMatch) found.index = 0;
    ok = true;
  }
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return ok;
}

}  // namespace

PdfFont::PdfFont() {
  FontFile font;
  if (!FcInit() || !findFontFile(font))
    refuse(tr("Für die PDF-Ausgabe fehlt die Schrift \"") + std::string(kFamily) +
           tr("\" (Debian-Paket fonts-dejavu-core); bitte installieren."));
  file_ = font.path;

  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(file_.c_str()));
  FcPatternAddInteger(pattern, FC_INDEX, font.index);
  face_ = cairo_ft_font_face_create_for_pattern(pattern);
  FcPatternDestroy(pattern);

  cairo_matrix_t unit;
  cairo_matrix_init_identity(&unit);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  // Measured at 1000 units an em: FreeType's metrics at size 1 would be rounded.
  cairo_matrix_t size;
  cairo_matrix_init_scale(&size, 1000, 1000);
  cairo_scaled_font_t* scaled = cairo_scaled_font_create(face_, &size, &unit, options);
  cairo_font_options_destroy(options);
  std::unique_ptr<cairo_scaled_font_t, decltype(&cairo_scaled_font_destroy)> guard(scaled,
                                                                                   cairo_scaled_font_destroy);
  if (cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS)
    refuse(tr("Für die PDF-Ausgabe kann die Schrift \"") + file_ + tr("\" nicht geladen werden."));

  cairo_font_extents_t extents;
  cairo_scaled_font_extents(scaled, &extents);
  ascent_ = extents.ascent / 1000;
  descent_ = extents.descent / 1000;
  for (int byte = 0x01; byte <= 0xFF; ++byte) {
    std::string utf8;
    appendUtf8(utf8, cp437ToUnicode(static_cast<std::uint8_t>(byte)));
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    const cairo_status_t status = cairo_scaled_font_text_to_glyphs(scaled, 0, 0, utf8.data(),
                                                                   static_cast<int>(utf8.size()), &glyphs, &count,
                                                                   nullptr, nullptr, nullptr);
    const bool found = status == CAIRO_STATUS_SUCCESS && count == 1 && glyphs[0].index != 0;
    if (found) glyphs_[byte] = glyphs[0].index;
    cairo_glyph_free(glyphs);
    if (!found)
      refuse(tr("Für die PDF-Ausgabe fehlt der Schrift \"") + file_ + tr("\" das Zeichen ") + codePointName(byte) +
             ".");
  }
  cairo_text_extents_t m;
  cairo_glyph_t probe{glyphs_['M'], 0, 0};
  cairo_scaled_font_glyph_extents(scaled, &probe, 1, &m);
  advance_ = m.x_advance / 1000;
}

PdfFont::~PdfFont() { cairo_font_face_destroy(face_); }

}  // namespace seitwerk
