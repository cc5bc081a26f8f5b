// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/syntax/source_highlight_syntax.h"

#include <srchilite/formatter.h>
#include <srchilite/formatterfactory.h>
#include <srchilite/formattermanager.h>
#include <srchilite/formatterparams.h>
#include <srchilite/langdefmanager.h>
#include <srchilite/langmap.h>
#include <srchilite/languageinfer.h>
#include <srchilite/outlangdefparserfun.h>
#include <srchilite/parsestyles.h>
#include <srchilite/regexrulefactory.h>
#include <srchilite/settings.h>
#include <srchilite/sourcehighlighter.h>
#include <srchilite/textstyles.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <exception>
#include <map>
#include <set>
#include <sstream>
#include <utility>

namespace seitwerk {

namespace {

// How one of the library's elements ("keyword", "comment", ...) prints.
struct ElementLook {
  SyntaxClass kind = SyntaxClass::Other;
  SyntaxLook look;
};

// The names are matched exactly, case included; an element that is not in the table becomes Other
// and keeps its look.
SyntaxClass classOf(const std::string& element) {
  static const std::map<std::string, SyntaxClass, std::less<>> kClasses = {
      {"keyword", SyntaxClass::Keyword},      {"comment", SyntaxClass::Comment},
      {"todo", SyntaxClass::Comment},         {"string", SyntaxClass::String},
      {"regexp", SyntaxClass::String},        {"specialchar", SyntaxClass::String},
      {"number", SyntaxClass::Number},        {"type", SyntaxClass::Type},
      {"usertype", SyntaxClass::Type},        {"classname", SyntaxClass::Type},
      {"preproc", SyntaxClass::Preprocessor}, {"symbol", SyntaxClass::Symbol},
      {"cbracket", SyntaxClass::Symbol},      {"function", SyntaxClass::Function},
      {"predef_func", SyntaxClass::Function}};
  const auto found = kClasses.find(element);
  return found == kClasses.end() ? SyntaxClass::Other : found->second;
}

// "#RRGGBB", quoted or not; none for anything else.
std::optional<SyntaxColour> hexColour(std::string_view text) {
  // The length test keeps a lone quote from counting as both the opening and the closing one.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  unsigned value = 0;
  // from_chars stops at the first character that is no hex digit and still reports success if
  // digits came before it, so the end is compared too: "#12G456" stops at G and is refused.
  const auto [end, error] = std::from_chars(text.data() + 1, text.data() + 7, value, 16);
  if (error != std::errc() || end != text.data() + 7) return std::nullopt;
  // The casts keep the low eight bits: "#1A2B3C" is 0x1A2B3C, which shifted by 16 gives 1A,
  // shifted by 8 gives 1A2B and so 2B, and unshifted 3C.
  return SyntaxColour{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                      static_cast<std::uint8_t>(value)};
}

// Takes the style file's elements with the colours of the library's HTML output.
class LookCollector : public srchilite::FormatterFactory {
 public:
  // Poses as a formatter factory so that parseStyles() calls it for the style's elements, but
  // makes no formatters: it only fills the looks map. It keeps references, so the colour map and
  // the looks must outlive it.
  LookCollector(srchilite::ColorMap& colours, std::map<std::string, ElementLook>& looks)
      : colours_(colours), looks_(looks) {}

  bool createFormatter(const std::string& key, const std::string& colour, const std::string&,
                       srchilite::StyleConstantsPtr constants) override {
    ElementLook element{classOf(key), {}};
    // The constants may be a null pointer, which counts as an empty list.
    for (const srchilite::StyleConstant constant : constants ? *constants : srchilite::StyleConstants{}) {
      element.look.bold = element.look.bold || constant == srchilite::ISBOLD;
      element.look.italic = element.look.italic || constant == srchilite::ISITALIC;
      element.look.underline = element.look.underline || constant == srchilite::ISUNDERLINE;
    }
    // The style may give a colour directly as hex or by a name, which the colour map turns into
    // the HTML value. A value that is not hex in the end leaves the look without a colour.
    if (!colour.empty()) element.look.colour = hexColour(hexColour(colour) ? colour : colours_.getColor(colour));
    // Whatever the style says: keywords bold, comments italic.
    element.look.bold = element.look.bold || element.kind == SyntaxClass::Keyword;
    element.look.italic = element.look.italic || element.kind == SyntaxClass::Comment;
    looks_[key] = element;
    return true;
  }

 private:
  srchilite::ColorMap& colours_;
  std::map<std::string, ElementLook>& looks_;
};

// The runs of the line being highlighted: each formatter adds its piece's bytes.
struct LineRuns {
  std::vector<SyntaxRun> runs;
  // Bytes of the line formatted so far, plain text included; the next piece begins here.
  std::size_t position = 0;
};

// Turns the library's output calls into runs instead of text. The formatters of one highlighter
// share one LineRuns, so their pieces line up in the order the library emits them.
class RunFormatter : public srchilite::Formatter {
 public:
  RunFormatter(LineRuns& line, const ElementLook* element) : line_(line), element_(element) {}
  void format(const std::string& text, const srchilite::FormatterParams*) override {
    if (element_ != nullptr && !text.empty()) {
      std::vector<SyntaxRun>& runs = line_.runs;
      // A piece that directly follows a run of the same class and look extends it: a comment
      // emitted as 2 bytes at 0 and 5 bytes at 2 becomes one run of 7 bytes at 0.
      if (!runs.empty() && runs.back().begin + runs.back().length == line_.position &&
          runs.back().kind == element_->kind && runs.back().look == element_->look)
        runs.back().length += text.size();
      else
        runs.push_back({line_.position, text.size(), element_->kind, element_->look});
    }
    // Plain text moves the position as well; otherwise the runs after it would begin too early.
    line_.position += text.size();
  }

 private:
  LineRuns& line_;
  const ElementLook* element_;  // none: plain text
};

// In UTF-8 the bytes after a character's first have the form 10xxxxxx.
bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Moves forward only, and gives the line's size for a position at or past its end.
std::size_t characterBoundary(std::string_view line, std::size_t at) {
  while (at < line.size() && continuationByte(line[at])) ++at;
  return std::min(at, line.size());
}

// Runs begin and end between characters: a boundary inside a character moves behind it.
void keepCharactersWhole(std::string_view line, std::vector<SyntaxRun>& runs) {
  for (SyntaxRun& run : runs) {
    // Both ends move by the same rule, so neighbouring runs still meet without overlapping. With a
    // two-byte character at 0, a run of byte 0 grows to both bytes, while a run of byte 1 begins
    // and ends at 2 and is dropped below as empty.
    const std::size_t begin = characterBoundary(line, run.begin);
    const std::size_t end = characterBoundary(line, run.begin + run.length);
    run.begin = begin;
    run.length = end > begin ? end - begin : 0;
  }
  std::erase_if(runs, [](const SyntaxRun& run) { return run.length == 0; });
}

// Carries the library's highlighting state from one line to the next, so one object serves one
// source, fed in order. Its formatters refer to line_ and point into the looks map, which must
// therefore outlive it.
class SourceHighlightLines : public LineHighlighter {
 public:
  SourceHighlightLines(srchilite::HighlightStatePtr state, const std::map<std::string, ElementLook>& looks)
      : highlighter_(std::move(state)),
        formatters_(boost::shared_ptr<srchilite::Formatter>(new RunFormatter(line_, nullptr))) {
    for (const auto& [element, look] : looks) {
      // A look with no emphasis and no colour gets a formatter without an element: its text only
      // advances the position and leaves no run, whatever its class.
      const bool plain = look.look == SyntaxLook{};
      formatters_.addFormatter(element,
                               boost::shared_ptr<srchilite::Formatter>(new RunFormatter(line_,
                                                                                        plain ? nullptr : &look)));
    }
    // The highlighter keeps the addresses of these two members, so the object must not be copied
    // or moved once built.
    highlighter_.setFormatterManager(&formatters_);
    highlighter_.setFormatterParams(&params_);
  }

  std::vector<SyntaxRun> highlightLine(std::string_view line) override {
    // Assigned in place because the formatters hold a reference to this very object; it also
    // clears what the last call moved out or left after a failure.
    line_ = LineRuns{};
    params_.start = 0;
    try {
      highlighter_.highlightParagraph(std::string(line));
    } catch (const std::exception&) {
      // A line that outgrows the regular expressions' bounds prints plain, and the next
      // begins afresh.
      highlighter_.clearStateStack();
      highlighter_.setCurrentState(highlighter_.getMainState());
      return {};
    }
    keepCharactersWhole(line, line_.runs);
    return std::move(line_.runs);
  }

 private:
  LineRuns line_;
  srchilite::SourceHighlighter highlighter_;
  srchilite::FormatterManager formatters_;
  srchilite::FormatterParams params_;
};

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

// The members' order matters, as they are initialised in it: the language map reads dataDirectory,
// and the definition manager takes the address of rules.
struct SourceHighlightSyntax::Library {
  explicit Library(const std::string& directory)
      : dataDirectory(directory.empty() ? srchilite::Settings::retrieveDataDir() : directory),
        languages(dataDirectory, "lang.map"),
        definitions(&rules) {
    languages.open();
    // Taken once: the map's look-up of a name it lacks adds that name to it.
    names = languages.getLangNames();
    const srchilite::TextStylesPtr html = srchilite::parse_outlang_def(dataDirectory.c_str(), "html.outlang");
    // The HTML colours have to be loaded before the style is parsed, since the collector looks
    // colour names up while parseStyles() runs. The background is only there to receive that
    // call's result and is not kept.
    LookCollector collector(*html->colorMap, looks);
    std::string background;
    srchilite::parseStyles(dataDirectory, "default.style", &collector, background);
  }

  std::string dataDirectory;
  // Mutable because the const methods below call look-ups that can change the library's objects.
  mutable srchilite::LangMap languages;
  srchilite::RegexRuleFactory rules;
  mutable srchilite::LangDefManager definitions;
  std::map<std::string, ElementLook> looks;
  std::set<std::string> names;
};

SourceHighlightSyntax::SourceHighlightSyntax(const std::string& dataDirectory)
    : library_(std::make_unique<Library>(dataDirectory)) {}

SourceHighlightSyntax::~SourceHighlightSyntax() = default;

std::vector<std::string> SourceHighlightSyntax::languageNames() const {
  return {library_->names.begin(), library_->names.end()};
}

// The name is checked against the names taken at the start, so that an unknown one never reaches
// the map and gets added to it.
std::string SourceHighlightSyntax::definitionNamed(const std::string& name) const {
  return library_->names.count(name) == 0 ? std::string() : library_->languages.getMappedFileName(name);
}

std::string SourceHighlightSyntax::definitionFor(const std::string& fileName, std::string_view firstLine) const {
  if (!fileName.empty()) {
    // The file name decides if the map knows it; the first line is examined only otherwise.
    std::string byName = library_->languages.getMappedFileNameFromFileName(fileName);
    if (!byName.empty()) return byName;
  }
  std::istringstream line{std::string(firstLine)};
  const std::string inferred = srchilite::LanguageInfer().infer(line);
  if (inferred.empty()) return {};
  // "python3" is python, "C++" is cpp, "Python" python.
  std::string name = lowered(inferred);
  // Ends because each round removes two plus signs and puts none back.
  for (std::size_t plus = name.find("++"); plus != std::string::npos; plus = name.find("++"))
    name.replace(plus, 2, "pp");
  std::string unversioned = name;
  // Strips digits and dots from the end one by one: "python3.11" comes down to "python".
  while (!unversioned.empty() &&
         (std::isdigit(static_cast<unsigned char>(unversioned.back())) || unversioned.back() == '.'))
    unversioned.pop_back();
  // Goes from the exact spelling to the loosest, so a name the map lists with its version wins
  // over the bare one: "Python3" is tried as "Python3", "python3" and "python".
  for (const std::string& candidate : {inferred, name, unversioned}) {
    std::string definition = definitionNamed(candidate);
    if (!definition.empty()) return definition;
  }
  return {};
}

std::unique_ptr<LineHighlighter> SourceHighlightSyntax::highlighter(const std::string& definition) const {
  // Exceptions from reading the definition are not caught here and reach the caller. The
  // highlighter made below points into this object's looks.
  const srchilite::HighlightStatePtr state =
      library_->definitions.getHighlightState(library_->dataDirectory, definition);
  return std::make_unique<SourceHighlightLines>(state, library_->looks);
}

}  // namespace seitwerk
