// SPDX-License-Identifier: GPL-3.0-or-later
// Syntax highlighting as the program does it: Source-highlight is the program's only
// with --syntax; a C and a Python source keep their text and columns; an unknown
// language and a missing module are refused before anything is printed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/pcl_interpreter.h"
#include "support/poppler.h"
#include "support/temporary_directory.h"

namespace seitwerk::testing {
namespace {

// Runs the built program on a small C and a small Python source and reads back what it printed.
// The fixture writes both sources into a temporary directory; its print() builds a shell command,
// returns the output and leaves the exit code in the shared `status`, which the next print
// overwrites. PDF results are read with the poppler tools and split into styled runs and colours,
// PCL results with an interpreter that gives each character's font and place. Several tests print
// once with --syntax and once without and compare the two.
constexpr const char* kCSource =
    "#include <stdio.h>\n"
    "/* Sums the numbers\n"
    "   it is given. */\n"
    "int main(void) {\n"
    "\tint sum = 0;\n"
    "\tfor (int k = 1; k <= 10; ++k) sum += k;  // 55\n"
    "\treturn printf(\"%d\\n\", sum) < 0;\n"
    "}\n";
constexpr const char* kPythonSource =
    "#!/usr/bin/env python3\n"
    "# Sums the numbers it is given.\n"
    "def total(numbers):\n"
    "    return sum(n for n in numbers if n > 0)  # only the positive\n"
    "print(\"Summe:\", total([1, -2, 3]))\n";

// Holds the sources, the output files and the last exit code for one test. GoogleTest builds a new
// fixture for each test, so no output file is carried from one test to the next.
class SyntaxE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("sum.c", kCSource);
    // Written without an extension, so the name gives no hint of the language and only the #! line
    // can.
    dir.write("sum", kPythonSource);
  }

  // A print without the menu; standard error and output together.
  std::string print(const std::string& options, const std::string& target, const std::string& files,
                    const std::string& environment = "") {
    // `environment` stands in front of the command as shell assignments (NAME=value). `options`
    // and `files` go in unquoted so that they can hold several words; callers therefore put their
    // own single quotes around each path. Merging standard error into the output is what lets
    // tests read messages and loader traces from the returned string.
    return commandOutput(environment + " TEMP='" + dir.path().string() + "' '" SEITWERK_BINARY "' -p " + options +
                             " -d '" + target + "' " + files + " 2>&1 </dev/null",
                         &status);
  }

  TemporaryDirectory dir;
  // Stays -1 until a command has run, so a test that looks too early does not see a success.
  int status = -1;
};

TEST_F(SyntaxE2e, TheProgramLinksNoSourceHighlightAndLoadsItForSyntaxAlone) {
  // ldd lists what the binary is linked against; a library loaded later at run time does not show
  // here, which is why the prints below are traced as well.
  const std::string libraries = commandOutput("ldd '" SEITWERK_BINARY "'");
  EXPECT_EQ(libraries.find("source-highlight"), std::string::npos) << libraries;
  // LD_DEBUG=files makes the dynamic loader report the files it handles on standard error, and
  // print() returns that along with the program's own output.
  const std::string plain =
      print("", "file:" + dir.file("plain.prn"), "'" + dir.file("sum.c") + "'", "LD_DEBUG=files");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(plain.find("libsource-highlight.so"), std::string::npos) << "no syntax: the library stays unloaded";
  EXPECT_EQ(plain.find("seitwerk-syntax.so"), std::string::npos);
  // The same trace with --syntax must name both libraries. This also proves that the trace works,
  // without which the two absences above would mean nothing.
  const std::string highlighted =
      print("--syntax auto", "file:" + dir.file("styled.prn"), "'" + dir.file("sum.c") + "'", "LD_DEBUG=files");
  EXPECT_EQ(status, 0);
  EXPECT_NE(highlighted.find("libsource-highlight.so"), std::string::npos);
  EXPECT_NE(highlighted.find("seitwerk-syntax.so"), std::string::npos);
}

// Each source in its own language, from its name (sum.c) and its first line (sum): the
// text on the PDF's pages is the text without --syntax, column for column.
TEST_F(SyntaxE2e, EachSourceKeepsItsTextAndColumnsInPdf) {
  if (const std::string missing = popplerMissing(); !missing.empty()) GTEST_SKIP() << missing;
  const std::string files = "'" + dir.file("sum.c") + "' '" + dir.file("sum") + "'";
  print("", "pdf:" + dir.file("plain.pdf"), files);
  ASSERT_EQ(status, 0);
  print("--syntax auto", "pdf:" + dir.file("styled.pdf"), files);
  ASSERT_EQ(status, 0);
  // The unstyled text is first checked for a line of each source, so that two empty extractions
  // cannot pass as equal.
  const std::string plain = commandOutput("pdftotext -layout '" + dir.file("plain.pdf") + "' -");
  EXPECT_NE(plain.find("int main(void) {"), std::string::npos) << plain;
  EXPECT_NE(plain.find("def total(numbers):"), std::string::npos) << plain;
  EXPECT_EQ(commandOutput("pdftotext -layout '" + dir.file("styled.pdf") + "' -"), plain);
  EXPECT_EQ(pdfFixedText(dir.file("styled.pdf"), 1, 7.2), pdfFixedText(dir.file("plain.pdf"), 1, 7.2));
}

// The runs of a PDF's text as pdftohtml reads them, each with whether it is bold or
// italic: "b:return", "i:/* Sums the numbers", "-:int main(void) {".
std::vector<std::string> pdfRuns(const std::string& pdf) {
  const std::string xml = commandOutput("pdftohtml -xml -i -stdout '" + pdf + "'");
  std::vector<std::string> runs;
  std::size_t at = 0;
  // Each round takes one <text> element and goes on from its closing tag. If that tag is missing,
  // `end` is npos, the next search finds nothing and the loop ends.
  while ((at = xml.find("<text ", at)) != std::string::npos) {
    const std::size_t begin = xml.find('>', at) + 1;
    const std::size_t end = xml.find("</text>", begin);
    std::string inner = xml.substr(begin, end - begin);
    at = end;
    // A run in <b> or <i>, or both, as pdftohtml nests them; the rest is plain.
    for (std::size_t tag = 0; (tag = inner.find('<', tag)) != std::string::npos;) {
      // Each tag shrinks to one control byte, or to nothing if it is an unknown opening tag. `tag`
      // is not advanced: after the replacement it points at the mark or at the next character, so
      // a tag that follows directly is still found. A literal < in the text is escaped in XML and
      // cannot be taken for a tag; entities such as &lt; stay undecoded in the runs.
      const std::size_t close = inner.find('>', tag);
      const std::string name = inner.substr(tag + 1, close - tag - 1);
      // \x01 opens bold, \x02 opens italic and \x03 is any closing tag. XML 1.0 text cannot
      // contain these bytes, so they do not clash with the printed characters.
      const std::string mark = name == "b" ? "\x01" : name == "i" ? "\x02" : name.starts_with("/") ? "\x03" : "";
      inner.replace(tag, close - tag + 1, mark);
    }
    std::string style = "-";
    std::string text;
    // Ends the current run under the style that held while it was collected, so it has to come
    // before each change of style. Empty text is skipped, otherwise nested tags would leave empty
    // runs.
    auto flush = [&] {
      if (text.empty()) return;
      runs.push_back(style);
      runs.back().append(":").append(text);
      text.clear();
    };
    for (const char c : inner) {
      if (c == '\x01' || c == '\x02' || c == '\x03') {
        flush();
        // The second of two nested openings gives "bi", and any closing tag goes back to plain.
        // <i><b>x</b></i> passes through "i" and "bi", stores "bi:x", and both closings then set
        // "-".
        style = c == '\x01' ? (style == "i" ? "bi" : "b") : c == '\x02' ? (style == "b" ? "bi" : "i") : "-";
        continue;
      }
      text += c;
    }
    // Stores what follows the last tag; for an element without tags this is the only flush that
    // stores anything.
    flush();
  }
  return runs;
}

// The colours of a PDF's text, as pdftohtml reads them.
std::set<std::string> pdfColours(const std::string& pdf) {
  const std::string xml = commandOutput("pdftohtml -xml -i -stdout '" + pdf + "'");
  std::set<std::string> colours;
  // Stepping one past the match keeps the search from finding the same <fontspec again. The set
  // folds fonts of equal colour into one entry.
  for (std::size_t at = 0; (at = xml.find("<fontspec ", at)) != std::string::npos; ++at) {
    const std::size_t begin = xml.find("color=\"", at) + 7;
    colours.insert(xml.substr(begin, xml.find('"', begin) - begin));
  }
  return colours;
}

// Keywords in the bold face and comments in the oblique one, in a C and a Python
// source each in its own language; the library's colours with --farbe alone.
TEST_F(SyntaxE2e, KeywordsPrintBoldAndCommentsObliqueInPdf) {
  if (const std::string missing = popplerMissing(); !missing.empty()) GTEST_SKIP() << missing;
  print("--syntax auto", "pdf:" + dir.file("styled.pdf"), "'" + dir.file("sum.c") + "' '" + dir.file("sum") + "'");
  ASSERT_EQ(status, 0);
  const std::vector<std::string> runs = pdfRuns(dir.file("styled.pdf"));
  // pdftohtml joins the words of one face: "b:return printf".
  auto inRun = [&](const std::string& style, const std::string& words) {
    // Holds when some run of that style has the words with no letter or digit on either side. In
    // "b:return printf", "return" starts at 2; the colon at 1 and the blank at 8 are both edges.
    // "in" is not found in "b:int", because the t follows it. Only the first occurrence in each
    // run is looked at.
    return std::any_of(runs.begin(), runs.end(), [&](const std::string& run) {
      const std::size_t at = run.find(words);
      const auto edge = [&](std::size_t k) {
        return k >= run.size() || !std::isalnum(static_cast<unsigned char>(run[k]));
      };
      // The npos test has to come before the edges, which calculate positions from `at`.
      return run.starts_with(style + ":") && at != std::string::npos && edge(at - 1) && edge(at + words.size());
    });
  };
  for (const char* keyword : {"#include", "return", "for", "def", "if", "in"})
    EXPECT_TRUE(inRun("b", keyword)) << keyword;
  // The C block comment runs over two lines and a run never reaches beyond one <text> element, so
  // its lines are looked for separately.
  for (const char* comment :
       {"/* Sums the numbers", "it is given. */", "// 55", "# Sums the numbers it is given.", "# only the positive"})
    EXPECT_TRUE(inRun("i", comment)) << comment;
  EXPECT_TRUE(inRun("-", "int sum = 0;")) << "the rest plain: in black and white a type and a name are";
  // Comparing the entire set, and not just looking for black, makes any second colour fail.
  EXPECT_EQ(pdfColours(dir.file("styled.pdf")), std::set<std::string>{"#000000"})
      << "black and white unless asked for colour";
  print("--syntax auto --farbe", "pdf:" + dir.file("colour.pdf"), "'" + dir.file("sum.c") + "'");
  ASSERT_EQ(status, 0);
  const std::set<std::string> colours = pdfColours(dir.file("colour.pdf"));
  for (const char* colour : {"#0000ff", "#9a1900", "#ff0000"})  // the style's keyword, comment, string
    EXPECT_EQ(colours.count(colour), 1u) << colour;
  // The counterpart: without --syntax each run found must carry the plain mark.
  print("", "pdf:" + dir.file("plain.pdf"), "'" + dir.file("sum.c") + "'");
  for (const std::string& run : pdfRuns(dir.file("plain.pdf"))) EXPECT_EQ(run.substr(0, 2), "-:") << run;
}

// The characters of a PCL job's pages in the order they print, each with the font the
// interpreter printed it in (its text output names them: NimbusMono-Bold, ...).
struct PrintedCharacter {
  // The attribute's text as the XML has it, not decoded, so one printed character can take several
  // bytes.
  std::string c;
  std::string font;
  std::string box;  // where it prints, in points
};
std::vector<PrintedCharacter> pclCharacters(const std::string& job) {
  // The interpreter's XML goes to standard output, and its messages are thrown away so that they
  // cannot mix with the markup.
  const std::string xml = commandOutput("'" + pclInterpreter() +
                                        "' -q -dNOPAUSE -dBATCH -sDEVICE=txtwrite -dTextFormat=0 "
                                        "-J\"@PJL SET PAPER=A4\" -o - '" +
                                        job + "' 2>/dev/null");
  std::vector<PrintedCharacter> characters;
  std::string font;
  for (std::size_t at = 0; (at = xml.find('<', at)) != std::string::npos; ++at) {
    // The font stands on the <span> and not on its characters, so it is remembered here and given
    // to each <char> until the next span.
    if (xml.compare(at, 6, "<span ") == 0) {
      const std::size_t begin = xml.find("font=\"", at) + 6;
      font = xml.substr(begin, xml.find('"', begin) - begin);
    } else if (xml.compare(at, 6, "<char ") == 0) {
      const std::size_t box = xml.find("bbox=\"", at) + 6;
      const std::size_t begin = xml.find("c=\"", at) + 3;
      characters.push_back({xml.substr(begin, xml.find('"', begin) - begin), font,
                            xml.substr(box, xml.find('"', box) - box)});
    }
  }
  return characters;
}

// The fonts of the first place where the word prints, one a character; none when it
// does not print.
std::vector<std::string> fontsOf(const std::vector<PrintedCharacter>& printed, const std::string& word) {
  std::string text;
  // Exactly one byte for each printed character, so that a position in `text` is also an index
  // into `printed`. An entity such as &lt; copied in full would shift everything behind it by
  // three.
  for (const PrintedCharacter& character : printed) text += character.c.size() == 1 ? character.c : "?";
  const std::size_t at = text.find(word);
  if (at == std::string::npos) return {};
  std::vector<std::string> fonts;
  for (std::size_t k = at; k < at + word.size(); ++k) fonts.push_back(printed[k].font);
  return fonts;
}

TEST_F(SyntaxE2e, AtTheLaserProfileKeywordsPrintBoldAndTheColumnsStay) {
  SEITWERK_NEED_PCL_INTERPRETER();
  const std::string files = "'" + dir.file("sum.c") + "' '" + dir.file("sum") + "'";
  print("--pcl laser --syntax auto", "file:" + dir.file("styled.pcl"), files);
  ASSERT_EQ(status, 0);
  print("--pcl laser", "file:" + dir.file("plain.pcl"), files);
  ASSERT_EQ(status, 0);
  const std::vector<PrintedCharacter> printed = pclCharacters(dir.file("styled.pcl"));
  // The expected value repeats the font name once a character: three times for "for", six times
  // for "return". One letter in another face fails the test.
  for (const char* keyword : {"return", "for", "def"})
    EXPECT_EQ(fontsOf(printed, keyword), std::vector<std::string>(std::strlen(keyword), "NimbusMono-Bold"))
        << keyword;
  EXPECT_EQ(fontsOf(printed, "Sums"), std::vector<std::string>(4, "NimbusMono-Italic"));
  EXPECT_EQ(fontsOf(printed, "stdio"), std::vector<std::string>(5, "NimbusMono-Regular"));
  const std::vector<PrintedCharacter> plain = pclCharacters(dir.file("plain.pcl"));
  // Has to stop the test on a mismatch, because the loop below uses one index for both lists.
  ASSERT_EQ(printed.size(), plain.size());
  for (std::size_t k = 0; k < plain.size(); ++k)
    ASSERT_EQ(printed[k].c + " at " + printed[k].box, plain[k].c + " at " + plain[k].box)
        << "every character where it prints without --syntax";
}

TEST_F(SyntaxE2e, AnUnknownLanguageIsRefusedWithTheListBeforeAnythingIsPrinted) {
  const std::string output = print("--syntax klingon", "file:" + dir.file("out.prn"), "'" + dir.file("sum.c") + "'");
  EXPECT_EQ(status, 2);
  const std::string front =
      "seitwerk: --syntax \"klingon\" ist nicht verwendbar: erlaubt sind aus, auto und die Sprachen C, F77, ";
  EXPECT_EQ(output.substr(0, front.size()), front) << output;
  EXPECT_NE(output.find(", c, "), std::string::npos) << output;
  EXPECT_NE(output.find(", python, "), std::string::npos) << output;
  // The first line break is also the last character, so the message is a single line.
  EXPECT_EQ(output.find('\n'), output.size() - 1) << "one line: " << output;
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.prn")));
  // No --syntax option this time: the language comes from the environment alone, and the message
  // must name the variable instead of the option.
  const std::string fromVariable =
      print("", "file:" + dir.file("out.prn"), "'" + dir.file("sum.c") + "'", "SEITWERK_SYNTAX=klingon");
  EXPECT_TRUE(fromVariable.starts_with("seitwerk: SEITWERK_SYNTAX=\"klingon\" ist nicht verwendbar: erlaubt sind "))
      << fromVariable;
  // Built by hand because print() always passes -p, and this case needs the start that leads to
  // the menu.
  const std::string menu = commandOutput("SEITWERK_SYNTAX=klingon TEMP='" + dir.path().string() +
                                             "' '" SEITWERK_BINARY "' -d 'file:" + dir.file("out.prn") + "' '" +
                                             dir.file("sum.c") + "' 2>&1 </dev/null",
                                         &status);
  EXPECT_EQ(status, 2) << "the menu refuses it before the screen is taken";
  EXPECT_TRUE(menu.starts_with("seitwerk: SEITWERK_SYNTAX=\"klingon\" ist nicht verwendbar: ")) << menu;
  EXPECT_EQ(status, 2);
}

TEST_F(SyntaxE2e, AMissingModuleSaysWhichPackageItNeeds) {
  // The directory lib is never created, so the module cannot be found at this path.
  const std::string missing = dir.file("lib/seitwerk-syntax.so");
  const std::string output = print("--syntax auto", "file:" + dir.file("out.prn"), "'" + dir.file("sum.c") + "'",
                                   "SEITWERK_SYNTAX_MODUL='" + missing + "'");
  EXPECT_EQ(status, 2);
  EXPECT_EQ(output, "seitwerk: Für --syntax fehlt das Modul seitwerk-syntax.so (gesucht: " + missing +
                        "). Es braucht das Debian-Paket libsource-highlight4v5 (ab Debian 13 "
                        "libsource-highlight4t64); ohne --syntax geht der Druck ohne es.\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.prn")));
  // The variable still points at the missing module, and the print succeeds all the same.
  print("", "file:" + dir.file("out.prn"), "'" + dir.file("sum.c") + "'", "SEITWERK_SYNTAX_MODUL='" + missing + "'");
  EXPECT_EQ(status, 0) << "without --syntax the print needs no module";
}

}  // namespace
}  // namespace seitwerk::testing
