// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/highlighted_source_input.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/text/text_style.h"

namespace seitwerk {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

TextStyle styleOf(const SyntaxLook& look) {
  TextStyle style;
  style.bold = look.bold;
  style.underline = look.underline;
  style.italic = look.italic;
  if (look.colour)
    style.colour = static_cast<std::uint32_t>(look.colour->red) << 16 |
                   static_cast<std::uint32_t>(look.colour->green) << 8 | look.colour->blue;
  return style;
}

// The line with a mark in front of each run and the plain style behind it, where the
// next run does not follow at once.
void appendStyled(std::string& out, std::string_view line, const std::vector<SyntaxRun>& runs) {
  TextStyle current;
  std::size_t at = 0;
  for (const SyntaxRun& run : runs) {
    if (run.begin < at || run.begin + run.length > line.size()) continue;
    if (run.begin > at && !current.plain()) {
      appendStyleMark(out, TextStyle{});
      current = TextStyle{};
    }
    out.append(line.substr(at, run.begin - at));
    const TextStyle style = styleOf(run.look);
    if (style != current) appendStyleMark(out, style);
    current = style;
    out.append(line.substr(run.begin, run.length));
    at = run.begin + run.length;
  }
  if (!current.plain()) appendStyleMark(out, TextStyle{});
  out.append(line.substr(at));
}

// The bytes of the line's end that begins at `at` (CR, LF or CR LF).
std::size_t lineEndLength(std::string_view text, std::size_t at) {
  return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

// The longest piece of at most `limit` bytes of a longer text that ends in front of
// the first byte of a character.
std::size_t wholeCharacters(std::string_view text, std::size_t limit) {
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return end > 0 ? end : limit;
}

}  // namespace

HighlightedSourceInput::HighlightedSourceInput(SourceInput& input, const JobRequest& settings)
    : input_(input), settings_(settings) {}

int HighlightedSourceInput::open(const std::string& fileName) {
  const SourceSyntax& syntax = settings_.Syntax;
  highlighting_ = syntax.mode != SyntaxMode::Off && syntax.highlighting != nullptr;
  deciding_ = false;
  fileName_ = fileName;
  lines_.reset();
  read_.clear();
  styled_.clear();
  handedOn_ = 0;
  ended_ = false;
  if (highlighting_ && syntax.mode == SyntaxMode::Named)
    lines_ = syntax.highlighting->highlighter(syntax.definition);
  if (highlighting_ && syntax.mode == SyntaxMode::Auto) {
    const std::string byName = syntax.highlighting->definitionFor(fileName, "");
    if (!byName.empty())
      lines_ = syntax.highlighting->highlighter(byName);
    else
      deciding_ = true;
  }
  return input_.open(fileName);
}

void HighlightedSourceInput::chooseLanguage(std::string_view firstLine) {
  deciding_ = false;
  const std::string definition = settings_.Syntax.highlighting->definitionFor(fileName_, firstLine);
  if (!definition.empty()) lines_ = settings_.Syntax.highlighting->highlighter(definition);
}

std::size_t HighlightedSourceInput::read(char* data, std::size_t size) {
  if (!highlighting_) return input_.read(data, size);
  while (handedOn_ == styled_.size()) {
    styled_.clear();
    handedOn_ = 0;
    if (ended_) return 0;
    ended_ = !fill();
    styleLines(ended_);
  }
  const std::size_t count = std::min(size, styled_.size() - handedOn_);
  std::memcpy(data, styled_.data() + handedOn_, count);
  handedOn_ += count;
  return count;
}

bool HighlightedSourceInput::fill() {
  char chunk[kChunk];
  const std::size_t got = input_.read(chunk, sizeof chunk);
  read_.append(chunk, got);
  return got > 0;
}

void HighlightedSourceInput::styleLines(bool atEnd) {
  const std::string_view text(read_);
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = text.find_first_of("\r\n", at);
    // A CR at the end of what was read may be the first half of CR LF.
    const bool lineEndKnown = end != std::string_view::npos && (atEnd || end + 1 < text.size() || text[end] == '\n');
    if (lineEndKnown) {
      styleLine(text.substr(at, end - at));
      const std::size_t ending = lineEndLength(text, end);
      styled_.append(text.substr(end, ending));
      at = end + ending;
      continue;
    }
    const std::string_view rest = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    // A piece is cut in front of a character that was read whole or in part.
    if (rest.empty() || (!atEnd && rest.size() <= kLongestPiece)) break;
    const std::size_t piece = atEnd ? rest.size() : wholeCharacters(rest, kLongestPiece);
    styleLine(rest.substr(0, piece));
    at += piece;
  }
  read_.erase(0, at);
}

void HighlightedSourceInput::styleLine(std::string_view line) {
  if (deciding_) chooseLanguage(line);
  if (!lines_) {
    styled_.append(line);
    return;
  }
  if (holdsStyleMark(line)) {
    // Its own emphasis stays; the highlighting reads on through it.
    lines_->highlightLine(withoutStyleMarks(line));
    styled_.append(line);
    return;
  }
  appendStyled(styled_, line, lines_->highlightLine(line));
}

}  // namespace seitwerk
