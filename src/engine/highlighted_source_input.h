// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The decoded source with its syntax's styles (JobRequest::Syntax, taken at every open):
// each line of a source in a language gets the style marks of its highlighted runs
// (platform/text/text_style.h) and ends plain; its characters and line ends stay as they
// are. With the highlighting off the source passes through untouched; so does a source
// whose language its name and first line do not tell, and a line that holds style marks
// of its own.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/job_request.h"
#include "engine/source_input.h"
#include "platform/syntax/syntax_highlighting.h"

namespace seitwerk {

class HighlightedSourceInput : public SourceInput {
 public:
  HighlightedSourceInput(SourceInput& input, const JobRequest& settings);

  int open(const std::string& fileName) override;
  std::size_t read(char* data, std::size_t size) override;
  void close() override { input_.close(); }
  void lookForEscape() override { input_.lookForEscape(); }
  bool givesCp437() const override { return input_.givesCp437(); }

  // The longest piece of a line highlighted at once: a longer line goes on in the next
  // piece, its comments and strings with it.
  static constexpr std::size_t kLongestPiece = 64 * 1024;

 private:
  // Reads on until a line is complete, or the source's end; false at that end.
  bool fill();
  // Styles the whole lines read, and a piece of a line that has grown too long; at the
  // source's end the rest.
  void styleLines(bool atEnd);
  void styleLine(std::string_view line);
  void chooseLanguage(std::string_view firstLine);

  SourceInput& input_;
  const JobRequest& settings_;
  bool highlighting_ = false;  // the source goes through the highlighting
  bool deciding_ = false;      // the language waits for the first line
  std::string fileName_;
  std::unique_ptr<LineHighlighter> lines_;  // none: the lines pass as they are
  std::string read_;                        // read, not yet styled
  std::string styled_;                      // styled, handed on from handedOn_ on
  std::size_t handedOn_ = 0;
  bool ended_ = false;
};

}  // namespace seitwerk
