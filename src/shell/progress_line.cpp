// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/progress_line.h"

#include <unistd.h>

#include <cerrno>

#include "platform/os/write_all.h"
#include "platform/text/cp437.h"

namespace seitwerk {

namespace {

constexpr int kFormatterColumn = 2;
constexpr int kPrinterColumn = 55;
constexpr int kWidth = 20;

// The words of a stretch of the screen, one blank between them.
std::string words(const TextScreen& screen, int column, int row) {
  const std::string cells = screen.text(column, row, kWidth);
  std::string text;
  bool blank = true;
  for (char c : cells) {
    if (c == ' ') {
      blank = true;
      continue;
    }
    if (blank && !text.empty()) text += ' ';
    text += c;
    blank = false;
  }
  return text;
}

std::string joined(const std::string& a, const std::string& b, const char* between) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + between + b;
}

}  // namespace

std::string progressText(const TextScreen& screen) {
  const std::string formatter = joined(words(screen, kFormatterColumn, 5), words(screen, kFormatterColumn, 6), " ");
  const std::string printer = joined(words(screen, kPrinterColumn, 5), words(screen, kPrinterColumn, 6), " ");
  return cp437ToUtf8(joined(formatter, printer, " | "));
}

void ProgressLine::update() {
  const std::string text = progressText(screen_);
  // The screen is cleared at the end; the line keeps the last progress it showed.
  if (text.empty() || text == shown_) return;
  shown_ = text;
  write("\r" + joined(lead_, text, " | ") + "\x1b[K");
  open_ = true;
}

void ProgressLine::finish() {
  if (open_) write("\n");
  open_ = false;
  shown_.clear();
}

void ProgressLine::write(const std::string& bytes) { writeAll(fd_, bytes); }

}  // namespace seitwerk
