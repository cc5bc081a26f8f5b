// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The formatter's source when the standard input is the terminal: the operator types it.

#include <cstddef>
#include <string>

#include "engine/source_input.h"
#include "platform/kit/kit.h"

namespace seitwerk {

// Text the operator types: a plain line editor on rows 8 to 23 under a hint line.
// Enter ends a line (given on as the line and CR LF), Backspace takes back a
// character, Esc clears the line, Ctrl+Z or Ctrl+D ends the text (a line begun is kept).
// The rows are given back when the source is closed.
class TypedSourceInput : public SourceInput {
 public:
  static constexpr std::size_t kMaxLineLength = 160;

  explicit TypedSourceInput(Kit& kit) : kit_(kit) {}
  int open(const std::string& fileName) override;
  std::size_t read(char* data, std::size_t size) override;
  void close() override;
  bool givesCp437() const override { return true; }

 private:
  void editLine();
  void showLine(const std::string& line);
  void nextRow();

  Kit& kit_;
  bool open_ = false;
  bool ended_ = false;
  std::string pending_;  // typed bytes not yet handed on
  std::size_t handedOn_ = 0;
  int row_ = 0;  // the row of the line being typed
  bool cursorWasVisible_ = false;
};

}  // namespace seitwerk
