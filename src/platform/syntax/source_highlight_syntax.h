// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The syntax highlighting of GNU Source-highlight: its language map (lang.map), its
// language definitions, its default style (default.style) and the colours its HTML
// output gives the style's colour names. Built into the highlighting module; tests link
// it directly.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/syntax/syntax_highlighting.h"

namespace seitwerk {

class SourceHighlightSyntax : public SyntaxHighlighting {
 public:
  // Reads the map, the style and the colours from the library's data directory (its
  // own setting unless another is given); throws std::exception when they cannot be read.
  explicit SourceHighlightSyntax(const std::string& dataDirectory = "");
  ~SourceHighlightSyntax() override;

  std::vector<std::string> languageNames() const override;
  std::string definitionNamed(const std::string& name) const override;
  std::string definitionFor(const std::string& fileName, std::string_view firstLine) const override;
  std::unique_ptr<LineHighlighter> highlighter(const std::string& definition) const override;

 private:
  struct Library;  // the library's objects, behind its headers
  std::unique_ptr<Library> library_;
};

}  // namespace seitwerk
