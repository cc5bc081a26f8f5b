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

// Loads the PDF's font through fontconfig and cairo and checks it on construction. The public
// constructor needs the regular face and ends in refuse() if load() returns a message; the three
// styled faces are optional. load() takes the file from findFontFile(), opens it with cairo, then
// reads the metrics and fills the CP437 glyph table through lookUp(). face() later picks among the
// loaded styles, and covers() adds the fallback fonts.
[[noreturn]] void refuse(const std::string& why) {
  throw ProgramEnd(kRefusedSettingStatus, "seitwerk: " + why + "\n");
}

std::string codePointName(int byte) {
  // Room for "U+", up to eight hex digits and the end. Byte 0x80, which is Ç in CP437, gives
  // U+00C7.
  char name[12];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp437ToUnicode(static_cast<std::uint8_t>(byte))));
  return name;
}

// What findFontFile() reports: index picks the face in a file that may hold several.
struct FontFile {
  std::string path;
  int index = 0;
  FcCharSet* coverage = nullptr;  // the caller's to destroy
};

// The face of the family among the installed fonts; fontconfig's best match would
// always give some font, so the list is asked instead.
bool findFontFile(FontFile& found, int weight, int slant) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(PdfFont::kFamily));
  FcPatternAddInteger(pattern, FC_WEIGHT, weight);
  FcPatternAddInteger(pattern, FC_SLANT, slant);
  // The listed patterns carry only the properties named here, so each one read below has to be
  // among them.
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_CHARSET, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  bool ok = false;
  for (int i = 0; fonts && i < fonts->nfont && !ok; ++i) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
    found.path = reinterpret_cast<const char*>(file);
    if (FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &found.index) != FcResultMatch) found.index = 0;
    FcCharSet* coverage = nullptr;
    // Takes a reference of its own, since the set found belongs to the list that is destroyed
    // below.
    if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &coverage) == FcResultMatch)
      found.coverage = FcCharSetCopy(coverage);
    ok = true;
  }
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return ok;
}

}  // namespace

PdfFont::PdfFont() {
  const std::string why = FcInit() ? load(FC_WEIGHT_REGULAR, FC_SLANT_ROMAN)
                                   : tr("Für die PDF-Ausgabe fehlt die Schrift \"") + std::string(kFamily) +
                                         tr("\" (Debian-Paket fonts-dejavu-core); bitte installieren.");
  if (!why.empty()) refuse(why);
  styled_[0].reset(new PdfFont(FC_WEIGHT_BOLD, FC_SLANT_ROMAN));
  styled_[1].reset(new PdfFont(FC_WEIGHT_REGULAR, FC_SLANT_OBLIQUE));
  styled_[2].reset(new PdfFont(FC_WEIGHT_BOLD, FC_SLANT_OBLIQUE));
}

PdfFont::PdfFont(int weight, int slant) {
  // A missing style is no error: the message is dropped, and the empty file_ tells face() to pass
  // this one over.
  if (!load(weight, slant).empty()) file_.clear();
}

const PdfFont& PdfFont::face(bool bold, bool italic) const {
  // Regular is 0, bold 1, italic 2 and both 3. styled_ has no slot for regular, so bold italic is
  // found in styled_[2].
  const int styled = (bold ? 1 : 0) + (italic ? 2 : 0);
  if (styled == 0 || !styled_[styled - 1] || styled_[styled - 1]->file_.empty()) return *this;
  return *styled_[styled - 1];
}

std::string PdfFont::load(int weight, int slant) {
  FontFile font;
  if (!findFontFile(font, weight, slant))
    return tr("Für die PDF-Ausgabe fehlt die Schrift \"") + std::string(kFamily) +
           tr("\" (Debian-Paket fonts-dejavu-core); bitte installieren.");
  file_ = font.path;
  // Takes over the reference made in findFontFile(); the destructor releases it.
  coverage_ = font.coverage;

  FcPattern* pattern = FcPatternCreate();
  // File and index name the very face that was found, so the family is not matched a second time.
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
  // Must be stored before the loop below, because lookUp() works on this member.
  lookups_ = scaled;
  if (cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS)
    return tr("Für die PDF-Ausgabe kann die Schrift \"") + file_ + tr("\" nicht geladen werden.");

  cairo_font_extents_t extents;
  cairo_scaled_font_extents(scaled, &extents);
  ascent_ = extents.ascent / 1000;
  descent_ = extents.descent / 1000;
  // Byte 0 is left out. One missing glyph fails the whole face: the regular one then ends the
  // program, a styled one gives way to the regular.
  for (int byte = 0x01; byte <= 0xFF; ++byte) {
    glyphs_[byte] = lookUp(cp437ToUnicode(static_cast<std::uint8_t>(byte)));
    if (glyphs_[byte] == 0)
      return tr("Für die PDF-Ausgabe fehlt der Schrift \"") + file_ + tr("\" das Zeichen ") + codePointName(byte) +
             ".";
  }
  cairo_text_extents_t m;
  // In a monospaced font one letter gives the advance of all: about 602 at 1000 units becomes
  // 0.602.
  cairo_glyph_t probe{glyphs_['M'], 0, 0};
  cairo_scaled_font_glyph_extents(scaled, &probe, 1, &m);
  advance_ = m.x_advance / 1000;
  return {};
}

PdfFont::~PdfFont() {
  if (lookups_) cairo_scaled_font_destroy(lookups_);
  cairo_font_face_destroy(face_);
  if (coverage_) FcCharSetDestroy(coverage_);
}

bool PdfFont::covers(char32_t character) const {
  // The font's own coverage comes first, because the first question to fallback_ makes fontconfig
  // sort its fonts.
  return (coverage_ != nullptr && FcCharSetHasChar(coverage_, static_cast<FcChar32>(character))) ||
         fallback_.covers(character);
}

unsigned long PdfFont::lookUp(char32_t character) const {
  std::string utf8;
  appendUtf8(utf8, character);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  const cairo_status_t status = cairo_scaled_font_text_to_glyphs(lookups_, 0, 0, utf8.data(),
                                                                 static_cast<int>(utf8.size()), &glyphs, &count,
                                                                 nullptr, nullptr, nullptr);
  // 0 means no glyph, also when the conversion fails or gives more than one; load() counts it as a
  // missing character.
  const unsigned long glyph = status == CAIRO_STATUS_SUCCESS && count == 1 ? glyphs[0].index : 0;
  cairo_glyph_free(glyphs);
  return glyph;
}

}  // namespace seitwerk
