#pragma once
// The source text as the formatter reads it: lines of at most 160 characters. A line
// ends at CR, at LF, or at CR LF (an LF directly after a CR belongs to that line end);
// characters past the 160th are skipped up to the line end. Character 26 or the
// physical end ends the text; a line read after the end is empty.

#include <array>
#include <cstddef>
#include <string>

#include "engine/source_input.h"

namespace seitwerk {

class SourceText {
 public:
  static constexpr std::size_t kMaxLineLength = 160;

  explicit SourceText(SourceInput& input) : input_(input) {}
  SourceText(const SourceText&) = delete;
  SourceText& operator=(const SourceText&) = delete;

  // True once nothing but the end of the text is left.
  bool ended();
  void readLine(std::string& line);

 private:
  bool fill();  // false at the physical end

  SourceInput& input_;
  std::array<char, 65536> chunk_{};
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  bool ended_ = false;
};

}  // namespace seitwerk
