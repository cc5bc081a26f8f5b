// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The font of the PDF pages: DejaVu Sans Mono (Debian's fonts-dejavu-core), found
// through fontconfig. It is monospaced and has a glyph for every character of CP437;
// its other glyphs are looked up as they are needed, and what it lacks in the fonts
// that fontconfig falls back on (fallback_fonts.h). Its Bold, Oblique and Bold Oblique
// faces, which the same package has, print the text's emphasis; where one is missing,
// the regular face stands in for it.

#include <array>
#include <memory>
#include <string>

#include "platform/pdf/fallback_fonts.h"

typedef struct _cairo_font_face cairo_font_face_t;      // NOLINT(bugprone-reserved-identifier): cairo's own name
typedef struct _cairo_scaled_font cairo_scaled_font_t;  // NOLINT(bugprone-reserved-identifier): cairo's own name
typedef struct _FcCharSet FcCharSet;  // NOLINT(bugprone-reserved-identifier): fontconfig's own name

namespace seitwerk {

class PdfFont {
 public:
  static constexpr const char* kFamily = "DejaVu Sans Mono";

  // Throws ProgramEnd (status 2, a German message) when the font is not installed or
  // lacks a glyph of CP437.
  PdfFont();
  ~PdfFont();
  // The face of the weight and the slant: this one, plain.
  const PdfFont& face(bool bold, bool italic) const;
  PdfFont(const PdfFont&) = delete;
  PdfFont& operator=(const PdfFont&) = delete;

  cairo_font_face_t* face() const { return face_; }
  const std::string& file() const { return file_; }
  // The glyph of a CP437 byte (0x01 to 0xFF; the codes below 32 are the screen's
  // glyphs, as PC-8 prints them).
  unsigned long glyph(unsigned char byte) const { return glyphs_[byte]; }
  // Whether the font, or one of its fallbacks, has a glyph for the character (any
  // thread may ask).
  bool covers(char32_t character) const;
  const FallbackFonts& fallback() const { return fallback_; }
  // The glyph of a character; 0 where the font has none. A lookup that may be slow:
  // a drawing keeps what it found.
  unsigned long lookUp(char32_t character) const;
  // The advance of every glyph at a font size of 1, and the ascent and descent.
  double advance() const { return advance_; }
  double ascent() const { return ascent_; }
  double descent() const { return descent_; }

 private:
  // A styled face; file() empty when it is not installed or lacks a glyph of CP437.
  PdfFont(int weight, int slant);
  // The reason it cannot be used, or empty.
  std::string load(int weight, int slant);

  std::string file_;
  cairo_font_face_t* face_ = nullptr;
  cairo_scaled_font_t* lookups_ = nullptr;  // at 1000 units an em
  FcCharSet* coverage_ = nullptr;
  FallbackFonts fallback_{kFamily};
  std::array<unsigned long, 256> glyphs_{};
  double advance_ = 0;
  double ascent_ = 0;
  double descent_ = 0;
  // Bold, Oblique, Bold Oblique; none for a styled face itself.
  std::array<std::unique_ptr<PdfFont>, 3> styled_;
};

}  // namespace seitwerk
