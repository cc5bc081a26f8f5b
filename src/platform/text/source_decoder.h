// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A source text, in the encoding chosen for it, as Unicode characters in UTF-8. Fed
// chunk by chunk, it holds only what a chunk boundary cuts (a UTF-8 or UTF-16
// sequence, an overstrike) and, for Auto, the detection window until the encoding is
// decided. What it gives is always well-formed UTF-8, and never a C1 control code (the
// page text keeps those for its own marks).
//
// - Auto: a text that begins with a UTF-16 byte-order mark (FF FE little-endian, FE FF
//   big-endian) is UTF-16, decided on as soon as the mark is there. Otherwise ASCII
//   reads the same in every set the decoder knows, so the bytes before the first one
//   from 128 on (or a character 26 before it, which ends only a CP437 text) pass at
//   once. From that byte on, kDetectionWindow bytes (or the rest of a shorter text)
//   decide: UTF-8 when they are well-formed UTF-8 (a sequence cut by the window's end
//   counts as well-formed) and hold a byte from 128 on, otherwise CP437. The window's
//   bytes wait until then; the rest of the text follows the decision. So a decoder
//   holds at most the window, and a pipe or a large file streams.
// - UTF-8: each ill-formed sequence, one cut by the end of the text, and a C1 control
//   code become '?'. A byte-order mark at the start is dropped.
// - UTF-16 (from Auto only): the mark is dropped; an unpaired surrogate, a C1 control
//   code, and a unit cut by the end of the text become '?'.
// - Latin-9, Windows-1252, CP850 and CP437: byte by byte through the set's table; a
//   byte the set leaves undefined, and a C1 control code, become '?'. Below 128 every set is
//   ASCII (CP437's glyphs for its control codes are the outputs' affair).
// Then, in every encoding, overstrike collapses (OverstrikeFilter), and a terminal's
// colour sequences become styles (SgrStyles) or stay, as the decoder is told (plain
// unless told).
//
// Character 26, the DOS end of file, ends a CP437 or CP850 text: nothing from it on is
// given out, and what the overstrike holds goes out at once. In the other sets it is
// a control code like the others.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text/overstrike.h"
#include "platform/text/sgr_styles.h"
#include "platform/text/single_byte_charset.h"
#include "platform/text/source_encoding.h"
#include "platform/text/source_reading.h"

namespace seitwerk {

class SourceDecoder {
 public:
  static constexpr std::size_t kDetectionWindow = 64 * 1024;

  explicit SourceDecoder(SourceEncoding encoding, SourceReading reading = kPlainReading);

  // Appends the UTF-8 form of the next bytes of the text to out.
  void decode(std::string_view bytes, std::string& out);
  // The text has ended: whatever is held goes out.
  void finish(std::string& out);

  // The encoding in force: Auto until the decision.
  SourceEncoding encoding() const { return encoding_; }
  // The text has ended at its end mark.
  bool ended() const { return ended_; }
  // A byte other than another 26 has come after the end mark: the text ended before
  // the bytes did.
  bool textAfterEnd() const { return textAfterEnd_; }

 private:
  void detect(std::string_view& bytes);
  void decide(bool textEnded);
  void convert(std::string_view bytes);
  void convertUtf8(std::string_view bytes);
  void convertUtf16(std::string_view bytes, bool bigEndian);
  void convertSingleBytes(std::string_view bytes, const SingleByteTable& table);
  void emit(char32_t codePoint);
  // Hands the converted text on through the overstrike and the colour sequences; a
  // text that `ends` gives out what they hold.
  void handOn(std::string& out, bool ends);
  // The bytes before the text's end mark; the mark and what follows it are only looked at.
  std::string_view beforeEnd(std::string_view bytes);

  SourceEncoding encoding_;
  std::string window_;     // Auto: the bytes from the first non-ASCII one on, not yet decided on
  std::string cut_;        // UTF-8, UTF-16: the start of a sequence the last chunk ended in
  bool atStart_ = true;    // nothing decoded yet, so a byte-order mark is dropped
  std::string converted_;  // reused between chunks
  OverstrikeFilter overstrike_;
  bool readsEscapes_;
  std::string struck_;  // through the overstrike, for the colour sequences; reused
  SgrStyles escapes_;
  bool ended_ = false;
  bool textAfterEnd_ = false;
};

// A whole text at once.
std::string decodeSource(std::string_view bytes, SourceEncoding encoding, SourceReading reading = kPlainReading);

}  // namespace seitwerk
