// SPDX-License-Identifier: GPL-3.0-or-later
// Syntax highlighting as the program does it: Source-highlight is the program's only
// with --syntax; a C and a Python source keep their text and columns; an unknown
// language and a missing module are refused before anything is printed.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/poppler.h"
#include "support/temporary_directory.h"

namespace seitwerk::testing {
namespace {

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

class SyntaxE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("sum.c", kCSource);
    dir.write("sum", kPythonSource);
  }

  // A print without the menu; standard error and output together.
  std::string print(const std::string& options, const std::string& target, const std::string& files,
                    const std::string& environment = "") {
    return commandOutput(environment + " TEMP='" + dir.path().string() + "' '" SEITWERK_BINARY "' -p " + options +
                             " -d '" + target + "' " + files + " 2>&1 </dev/null",
                         &status);
  }

  TemporaryDirectory dir;
  int status = -1;
};

TEST_F(SyntaxE2e, TheProgramLinksNoSourceHighlightAndLoadsItForSyntaxAlone) {
  const std::string libraries = commandOutput("ldd '" SEITWERK_BINARY "'");
  EXPECT_EQ(libraries.find("source-highlight"), std::string::npos) << libraries;
  const std::string plain =
      print("", "file:" + dir.file("plain.prn"), "'" + dir.file("sum.c") + "'", "LD_DEBUG=files");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(plain.find("libsource-highlight.so"), std::string::npos) << "no syntax: the library stays unloaded";
  EXPECT_EQ(plain.find("seitwerk-syntax.so"), std::string::npos);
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
  const std::string plain = commandOutput("pdftotext -layout '" + dir.file("plain.pdf") + "' -");
  EXPECT_NE(plain.find("int main(void) {"), std::string::npos) << plain;
  EXPECT_NE(plain.find("def total(numbers):"), std::string::npos) << plain;
  EXPECT_EQ(commandOutput("pdftotext -layout '" + dir.file("styled.pdf") + "' -"), plain);
  EXPECT_EQ(pdfFixedText(dir.file("styled.pdf"), 1, 7.2), pdfFixedText(dir.file("plain.pdf"), 1, 7.2));
}

TEST_F(SyntaxE2e, AnUnknownLanguageIsRefusedWithTheListBeforeAnythingIsPrinted) {
  const std::string output = print("--syntax klingon", "file:" + dir.file("out.prn"), "'" + dir.file("sum.c") + "'");
  EXPECT_EQ(status, 2);
  const std::string front =
      "seitwerk: --syntax \"klingon\" ist nicht verwendbar: erlaubt sind aus, auto und die Sprachen C, F77, ";
  EXPECT_EQ(output.substr(0, front.size()), front) << output;
  EXPECT_NE(output.find(", c, "), std::string::npos) << output;
  EXPECT_NE(output.find(", python, "), std::string::npos) << output;
  EXPECT_EQ(output.find('\n'), output.size() - 1) << "one line: " << output;
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.prn")));
  const std::string fromVariable =
      print("", "file:" + dir.file("out.prn"), "'" + dir.file("sum.c") + "'", "SEITWERK_SYNTAX=klingon");
  EXPECT_TRUE(fromVariable.starts_with("seitwerk: SEITWERK_SYNTAX=\"klingon\" ist nicht verwendbar: erlaubt sind "))
      << fromVariable;
  EXPECT_EQ(status, 2);
}

TEST_F(SyntaxE2e, AMissingModuleSaysWhichPackageItNeeds) {
  const std::string missing = dir.file("lib/seitwerk-syntax.so");
  const std::string output = print("--syntax auto", "file:" + dir.file("out.prn"), "'" + dir.file("sum.c") + "'",
                                   "SEITWERK_SYNTAX_MODUL='" + missing + "'");
  EXPECT_EQ(status, 2);
  EXPECT_EQ(output, "seitwerk: Für --syntax fehlt das Modul seitwerk-syntax.so (gesucht: " + missing +
                        "). Es braucht das Debian-Paket libsource-highlight4v5 (ab Debian 13 "
                        "libsource-highlight4t64); ohne --syntax geht der Druck ohne es.\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.prn")));
  print("", "file:" + dir.file("out.prn"), "'" + dir.file("sum.c") + "'", "SEITWERK_SYNTAX_MODUL='" + missing + "'");
  EXPECT_EQ(status, 0) << "without --syntax the print needs no module";
}

}  // namespace
}  // namespace seitwerk::testing
