// SPDX-License-Identifier: GPL-3.0-or-later
// A page of other lines and columns from the real program: two pages of 132 columns and
// 80 lines a side print every line of a log whole, in a PDF at the interpreter of the
// laser's PCL, at a font of 5 points; a size whose font would be smaller is refused.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "support/pcl_interpreter.h"
#include "support/poppler.h"
#include "support/temporary_directory.h"

namespace seitwerk::testing {
namespace {

constexpr int kLogLines = 300;

// Lines as wide as the columns, each its number and letters that tell it from its
// neighbours.
std::string wideLog(int columns) {
  std::string text;
  for (int k = 0; k < kLogLines; ++k) {
    char number[8];
    std::snprintf(number, sizeof number, "%05d ", k);
    text += number;
    for (int c = 6; c < columns; ++c) text += static_cast<char>('A' + (k + c) % 26);
    text += '\n';
  }
  return text;
}

struct PrintRun {
  int status;
  std::string output;
};

PrintRun runSeitwerk(TemporaryDirectory& directory, const std::string& printer, const std::string& options,
                     int columns = 132) {
  directory.write("log.txt", wideLog(columns));
  const std::string command = "cd '" + directory.path().string() + "' && SEITWERK_PRINTER='" + printer +
                              "' TEMP=. setsid -w '" SEITWERK_BINARY "' -p --no-config " + options +
                              " log.txt </dev/null >output.txt 2>&1";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, directory.read("output.txt")};
}

// How many of the log's lines the text holds whole (the interpreter's text without
// its blanks).
int wholeLines(const std::string& text, int columns = 132) {
  const std::regex line("[0-9]{5} ?[A-Z]{" + std::to_string(columns - 6) + "}(?![A-Z])");
  return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), line),
                                        std::sregex_iterator()));
}

TEST(PageSize, TwoPagesOf132ColumnsFillAPdfSideAtFivePoints) {
  if (const std::string missing = popplerMissing(); !missing.empty()) GTEST_SKIP() << missing;
  TemporaryDirectory directory;
  const PrintRun run = runSeitwerk(directory, "pdf:" + directory.file("out.pdf"), "--spalten 132 --zeilen 80");
  ASSERT_EQ(run.status, 0) << run.output;
  const PdfInfo info = pdfInfo(directory.file("out.pdf"));
  EXPECT_EQ(info.pages, 2);
  EXPECT_GT(info.width, info.height) << "landscape";
  const std::string text = commandOutput("pdftotext -layout '" + directory.file("out.pdf") + "' -");
  EXPECT_EQ(wholeLines(text), kLogLines) << text.substr(0, 2000);
  const std::string fonts = commandOutput("pdftohtml -xml -stdout -i -zoom 1 '" + directory.file("out.pdf") + "'");
  EXPECT_NE(fonts.find("<fontspec id=\"0\" size=\"5\""), std::string::npos) << fonts.substr(0, 500);
}

// The laser keeps its margins: two pages a side of 128 columns print every line whole.
// The laser's pages at the interpreter: every line of the log whole on both pages of a
// side.
void expectLaserPrintsWhole(const std::string& paper, int lines, int columns) {
  SCOPED_TRACE(paper + " " + std::to_string(lines) + " x " + std::to_string(columns));
  TemporaryDirectory directory;
  const PrintRun run = runSeitwerk(directory, "file:" + directory.file("printer.out"),
                                   "--pcl laser --paper " + paper + " --columns " + std::to_string(columns) +
                                       " --lines " + std::to_string(lines),
                                   columns);
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string job = directory.read("printer.out");
  EXPECT_NE(job.find("\x1b&l1O"), std::string::npos) << "landscape";
  std::string rows;
  const std::string interpreterPaper = paper == "a4" ? "A4" : "LETTER";
  for (const std::vector<std::string>& page : pclLandscapeText(job, interpreterPaper))
    for (const std::string& row : page) rows += row + "\n";
  EXPECT_EQ(wholeLines(rows, columns), kLogLines) << rows.substr(0, 600);
}

TEST(PageSize, TheWidestPagesTheLaserTakesPrintWhole) {
  SEITWERK_NEED_PCL_INTERPRETER();
  expectLaserPrintsWhole("a4", 80, 100);
  // The largest page the refusal of a too wide one names, on each paper.
  for (const std::string paper : {"a4", "letter"}) {
    TemporaryDirectory directory;
    const PrintRun refused = runSeitwerk(directory, "file:" + directory.file("printer.out"),
                                         "--pcl laser --paper " + paper + " --columns 300");
    std::smatch largest;
    ASSERT_TRUE(std::regex_search(refused.output, largest, std::regex("hat ([0-9]+) Zeilen und ([0-9]+) Spalten")))
        << refused.output;
    expectLaserPrintsWhole(paper, std::stoi(largest[1]), std::stoi(largest[2]));
  }
}

TEST(PageSize, ASizeUnderFivePointsIsRefusedNamingTheLargestThatFits) {
  struct Case {
    std::string options;
    std::string message;
  };
  const Case cases[] = {
      {"--spalten 300",
       "seitwerk: --spalten \"300\" ist nicht verwendbar: die Schrift wäre nur 2,2 Punkt groß, lesbar sind 5 Punkt; "
       "die größte Seite, die so passt, hat 104 Zeilen und 132 Spalten.\n"},
      {"--pcl laser --je-seite 4 --zeilen 70",
       "seitwerk: --zeilen \"70\" ist nicht verwendbar: die Schrift wäre nur 3,7 Punkt groß, lesbar sind 5 Punkt; "
       "die größte Seite, die so passt, hat 50 Zeilen und 127 Spalten.\n"},
      {"--pcl deskjet --spalten 132",
       "seitwerk: --spalten \"132\" ist nicht verwendbar: die Schriften des DeskJet haben nur 10, 12, 16,67 und 20 "
       "Zeichen und 6, 8, 9 und 12 Zeilen je Zoll; eine Blattseite von 272 Spalten und 67 Zeilen passt damit nicht auf "
       "das Papier.\n"},
      {"--zeilen 0", "seitwerk: ungültiger Wert \"0\" für --zeilen (erlaubt: 8 bis 250)\n"},
      {"--columns -5", "seitwerk: ungültiger Wert \"-5\" für --columns (erlaubt: 40 bis 300)\n"},
      {"--spalten 100000", "seitwerk: ungültiger Wert \"100000\" für --spalten (erlaubt: 40 bis 300)\n"},
  };
  for (const Case& refused : cases) {
    SCOPED_TRACE(refused.options);
    TemporaryDirectory directory;
    const std::string printer = refused.options.starts_with("--pcl") ? "file:" + directory.file("printer.out")
                                                                     : "pdf:" + directory.file("out.pdf");
    const PrintRun run = runSeitwerk(directory, printer, refused.options);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output.substr(0, run.output.find("Aufruf:")), refused.message);
  }
}

TEST(PageSize, TheVariablesChooseTheSizeAndAreRefusedOutsideTheirBounds) {
  TemporaryDirectory directory;
  const PrintRun run = runSeitwerk(directory, "pdf:" + directory.file("out.pdf"), "");
  ASSERT_EQ(run.status, 0);
  const std::string command = "cd '" + directory.path().string() +
                              "' && SEITWERK_ZEILEN=7 SEITWERK_PRINTER='pdf:" + directory.file("o.pdf") +
                              "' setsid -w '" SEITWERK_BINARY "' -p --no-config log.txt </dev/null 2>&1";
  int status = 0;
  EXPECT_EQ(commandOutput(command, &status),
            "seitwerk: SEITWERK_ZEILEN=\"7\" ist nicht verwendbar: erlaubt sind 8 bis 250.\n");
  EXPECT_EQ(status, 2);
}

}  // namespace
}  // namespace seitwerk::testing
