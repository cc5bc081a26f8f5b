// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fonts that fontconfig falls back on for the PDF's font (pdf_font.h), in its order,
// for the characters that font lacks: the CJK of WenQuanYi Micro Hei, the symbols and
// emoji of Symbola, whatever else is installed. fontconfig is asked for them when a
// character that the PDF's font lacks first needs them, and each is opened when a
// character first needs it: a text that the PDF's font holds costs none of it. Any
// thread may ask.

#include <mutex>
#include <string>
#include <vector>

typedef struct _cairo_font_face cairo_font_face_t;      // NOLINT(bugprone-reserved-identifier): cairo's own name
typedef struct _cairo_scaled_font cairo_scaled_font_t;  // NOLINT(bugprone-reserved-identifier): cairo's own name
typedef struct _FcCharSet FcCharSet;  // NOLINT(bugprone-reserved-identifier): fontconfig's own name
typedef struct _FcFontSet FcFontSet;  // NOLINT(bugprone-reserved-identifier): fontconfig's own name
typedef struct _FcPattern FcPattern;  // NOLINT(bugprone-reserved-identifier): fontconfig's own name

namespace seitwerk {

class FallbackFonts {
 public:
  // A character's glyph in a fallback font: the font (from 1; 0 where none has the
  // character), the glyph, and its advance at a size of 1.
  struct Glyph {
    int font = 0;
    unsigned long index = 0;
    double advance = 0;
  };

  // The fonts that fontconfig sorts behind the family; none where it has none.
  explicit FallbackFonts(std::string family) : family_(std::move(family)) {}
  ~FallbackFonts();
  FallbackFonts(const FallbackFonts&) = delete;
  FallbackFonts& operator=(const FallbackFonts&) = delete;

  Glyph lookUp(char32_t character) const;
  // Whether one of the fonts has the character.
  bool covers(char32_t character) const;
  // The face of a font that lookUp() gave.
  cairo_font_face_t* face(int font) const;
  // The files of the fonts, in their order.
  std::vector<std::string> files() const;

 private:
  struct Opened {
    cairo_font_face_t* face = nullptr;
    cairo_scaled_font_t* lookups = nullptr;  // at 1000 units an em
  };
  const Opened& opened(int font) const;  // with mutex_ held
  void sort() const;                     // with mutex_ held

  std::string family_;
  mutable bool asked_ = false;  // fontconfig has sorted the fonts
  mutable FcPattern* pattern_ = nullptr;
  mutable FcFontSet* sorted_ = nullptr;
  mutable FcCharSet* coverage_ = nullptr;
  mutable std::mutex mutex_;
  mutable std::vector<Opened> opened_;  // by font, from 1
};

}  // namespace seitwerk
