// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pdf/fallback_fonts.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include "platform/text/utf8.h"

namespace seitwerk {

namespace {

// Finds the first font in fontconfig's order that has a character and yields a glyph for it.
// covers() asks the joint coverage, lookUp() then walks the sorted fonts and opens candidates
// through opened(), and face() hands out a face by the same number. sort() fills the shared state
// once, under mutex_. face() does not sort, so its number must come from an earlier lookUp().
constexpr double kLookupSize = 1000;  // FreeType's metrics at size 1 would be rounded

// The set still belongs to the pattern, so a caller must not destroy it.
FcCharSet* charSetOf(FcPattern* font) {
  FcCharSet* characters = nullptr;
  return FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) == FcResultMatch ? characters : nullptr;
}

}  // namespace

void FallbackFonts::sort() const {
  if (asked_) return;
  // Set before the outcome is known, so an empty answer is kept as well and fontconfig is not
  // asked again.
  asked_ = true;
  pattern_ = FcPatternCreate();
  FcPatternAddString(pattern_, FC_FAMILY, reinterpret_cast<const FcChar8*>(family_.c_str()));
  FcPatternAddInteger(pattern_, FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern_, FC_SLANT, FC_SLANT_ROMAN);
  // Both substitutions must come before the sort, as they complete the pattern that the fonts are
  // compared with.
  FcConfigSubstitute(nullptr, pattern_, FcMatchPattern);
  FcDefaultSubstitute(pattern_);
  FcResult result = FcResultNoMatch;
  // FcTrue leaves out fonts that add no character to those before them; coverage_ receives the
  // union of what the fonts cover.
  sorted_ = FcFontSort(nullptr, pattern_, FcTrue, &coverage_, &result);
  // Slot 0 stays unused, so three fonts take slots 0 to 3. The size does not change afterwards,
  // which keeps the references from opened() valid.
  opened_.resize(sorted_ ? static_cast<std::size_t>(sorted_->nfont) + 1 : 1);
}

FallbackFonts::~FallbackFonts() {
  for (const Opened& font : opened_) {
    if (font.lookups) cairo_scaled_font_destroy(font.lookups);
    if (font.face) cairo_font_face_destroy(font.face);
  }
  if (coverage_) FcCharSetDestroy(coverage_);
  if (sorted_) FcFontSetDestroy(sorted_);
  if (pattern_) FcPatternDestroy(pattern_);
}

bool FallbackFonts::covers(char32_t character) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  sort();
  return coverage_ != nullptr && FcCharSetHasChar(coverage_, static_cast<FcChar32>(character));
}

std::vector<std::string> FallbackFonts::files() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  sort();
  std::vector<std::string> files;
  for (int i = 0; sorted_ && i < sorted_->nfont; ++i) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(sorted_->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
      files.emplace_back(reinterpret_cast<const char*>(file));
  }
  return files;
}

const FallbackFonts::Opened& FallbackFonts::opened(int font) const {
  Opened& one = opened_[static_cast<std::size_t>(font)];
  if (one.face) return one;
  // Font numbers start at 1 but fonts[] at 0: font 1 is fonts[0].
  FcPattern* prepared = FcFontRenderPrepare(nullptr, pattern_, sorted_->fonts[font - 1]);
  one.face = cairo_ft_font_face_create_for_pattern(prepared);
  FcPatternDestroy(prepared);
  cairo_matrix_t unit;
  cairo_matrix_init_identity(&unit);
  cairo_matrix_t size;
  cairo_matrix_init_scale(&size, kLookupSize, kLookupSize);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  one.lookups = cairo_scaled_font_create(one.face, &size, &unit, options);
  cairo_font_options_destroy(options);
  return one;
}

FallbackFonts::Glyph FallbackFonts::lookUp(char32_t character) const {
  // covers() locks mutex_ itself, so it has to return before the lock below is taken.
  if (!covers(character)) return {};
  const std::lock_guard<std::mutex> lock(mutex_);
  std::string utf8;
  appendUtf8(utf8, character);
  for (int font = 1; font <= sorted_->nfont; ++font) {
    const FcCharSet* characters = charSetOf(sorted_->fonts[font - 1]);
    if (!characters || !FcCharSetHasChar(characters, static_cast<FcChar32>(character))) continue;
    const Opened& one = opened(font);
    if (cairo_scaled_font_status(one.lookups) != CAIRO_STATUS_SUCCESS) continue;
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    const cairo_status_t status = cairo_scaled_font_text_to_glyphs(one.lookups, 0, 0, utf8.data(),
                                                                   static_cast<int>(utf8.size()), &glyphs, &count,
                                                                   nullptr, nullptr, nullptr);
    Glyph found;
    // Glyph 0 is a font's sign for a missing character, and a Glyph holds just one index; in
    // either case the next font is tried.
    if (status == CAIRO_STATUS_SUCCESS && count == 1 && glyphs[0].index != 0) {
      cairo_text_extents_t extents;
      cairo_scaled_font_glyph_extents(one.lookups, glyphs, 1, &extents);
      // Scaled back to a size of 1: an x_advance of 600 becomes 0.6.
      found = {font, glyphs[0].index, extents.x_advance / kLookupSize};
    }
    cairo_glyph_free(glyphs);
    if (found.font != 0) return found;
  }
  return {};
}

cairo_font_face_t* FallbackFonts::face(int font) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return opened(font).face;
}

}  // namespace seitwerk
