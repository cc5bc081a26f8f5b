// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the decoding reads the emphasis a source writes with control codes of its own
// (SEITWERK_UEBERDRUCK, SEITWERK_ANSI): as styles of its characters (text_style.h), or
// plain, as the characters alone.

namespace seitwerk {

// Overstrike (overstrike.h): bold and underline, or the last character alone.
enum class OverstrikeReading { Emphasis, Plain };
// A terminal's colour sequences (sgr_styles.h): styles, or their bytes as characters.
enum class EscapeReading { Styles, Glyphs };

struct SourceReading {
  OverstrikeReading overstrike = OverstrikeReading::Emphasis;
  EscapeReading escapes = EscapeReading::Styles;
};

// The characters alone, without a style: what the viewer shows.
inline constexpr SourceReading kPlainReading{OverstrikeReading::Plain, EscapeReading::Glyphs};

}  // namespace seitwerk
