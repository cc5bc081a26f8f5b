// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/print_runs.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "engine/formatter.h"
#include "engine/job_refusal.h"
#include "engine/page_files.h"
#include "engine/page_header.h"
#include "engine/source_input.h"
#include "platform/os/environment.h"
#include "platform/os/program_end.h"
#include "platform/screen/keys.h"
#include "platform/text/cp437.h"
#include "printer/channel/printer_channel.h"
#include "printer/page_image.h"
#include "printer/pcl/command_sender.h"
#include "printer/pcl/printed_text.h"
#include "support/print_job.h"
#include "support/scripted_printer.h"
#include "support/temporary_directory.h"

namespace seitwerk {
namespace {

// Runs print jobs against a scripted printer, turns the bytes it took back into printed sides and
// compares them with the expected layout. A test sets the mode, writes a source or ready page
// files, pushes the key answers and starts a run. The bytes then pass through rowsOf, halvesOf and
// readSides, and describe writes them as text such as "[5 | 6] / [7 | 8]". Byte offsets tie it all
// together: prompts, job ends, titles and sides are all counted from the printer's first byte.
// Settings, files and keys must be in place before the run that uses them.
constexpr int kSideRows = 67;

// A job formatted before, of so many pages.
FormattedJob formattedPages(int pages) {
  FormattedJob job;
  job.pageCount = static_cast<std::int16_t>(pages);
  return job;
}

// Line 1 of page p carries "<p>" and line 64 ">p<", so every half of a printed side
// can be told by its header and checked against its lines.
std::string pageLine(int page, int line) {
  std::string text;
  if (line == 1) text = "<" + std::to_string(page) + ">";
  if (line == 64) text = ">" + std::to_string(page) + "<";
  return text;
}

struct PrintedHalf {
  int page = 0;
  int headerColumn = 0;
  int lineColumn = 0;
  bool operator==(const PrintedHalf&) const = default;
};

// The halves stand in the order of their headers on the row, left to right. The offset counts from
// the first byte the printer took, not from where reading began, so it can be compared directly
// with prompts and job ends.
struct PrintedSide {
  PrintedHalf left;
  PrintedHalf right;
  std::size_t start = 0;  // offset of its first byte in the printer's bytes
};

// The text is kept without its CR LF, while start is the offset in the whole byte string that was
// passed in.
struct Row {
  std::size_t start;
  std::string text;
};

// Cuts the bytes from `offset` on into rows ended by CR LF; anything else fails.
std::vector<Row> rowsOf(const std::string& bytes, std::size_t offset) {
  std::vector<Row> rows;
  while (offset < bytes.size()) {
    // For "ab", CR LF, CR LF the first search ends at 2 and gives row {0, "ab"}; the next starts
    // at 4, ends at 4 and gives the empty row {4, ""}. An offset at the end of the bytes gives no
    // rows.
    const std::size_t end = bytes.find("\r\n", offset);
    if (end == std::string::npos) {
      ADD_FAILURE() << "bytes after the last line end: " << bytes.substr(offset);
      break;
    }
    rows.push_back({offset, bytes.substr(offset, end - offset)});
    offset = end + 2;
  }
  return rows;
}

// Finds the halves on row 3 by their headers and checks each against its lines.
std::vector<PrintedHalf> halvesOf(const std::vector<Row>& rows, std::size_t first) {
  // Accepts one or more blanks before the number, so both "--   7 --" and "-- 1000 --" match. The
  // optional minus sign lets a negative page number be read and show up in the comparison.
  static const std::regex kHeader("-- +(-?[0-9]+) --");
  std::vector<PrintedHalf> halves;
  // Indexing relies on the caller having checked that a full 67 rows follow `first`; readSides
  // does so in its loop condition.
  const std::string& headers = rows[first + 2].text;
  const auto end = std::sregex_iterator();
  for (auto it = std::sregex_iterator(headers.begin(), headers.end(), kHeader); it != end; ++it) {
    PrintedHalf half;
    half.page = std::stoi((*it)[1]);
    half.headerColumn = static_cast<int>(it->position()) + 1;
    const std::size_t line = rows[first + 3].text.find(pageLine(half.page, 1));
    half.lineColumn = line == std::string::npos ? 0 : static_cast<int>(line) + 1;
    EXPECT_EQ(rows[first + kSideRows - 1].text.find(pageLine(half.page, 64)), line)
        << "page " << half.page << ": line 64 not under line 1";
    halves.push_back(half);
  }
  return halves;
}

// Reads back the sides in the bytes from `offset` on. Every side must be 67 rows: two
// empty rows, the headers, the 64 lines; nothing may stand between sides.
std::vector<PrintedSide> readSides(const std::string& bytes, std::size_t offset) {
  const std::vector<Row> rows = rowsOf(bytes, offset);
  // A remainder means a side is too long or too short. It is reported, but reading goes on, so the
  // sides that can still be cut out appear in the later comparison.
  EXPECT_EQ(rows.size() % kSideRows, 0u) << rows.size() << " rows";
  std::vector<PrintedSide> sides;
  for (std::size_t first = 0; first + kSideRows <= rows.size(); first += kSideRows) {
    // Joining the two rows checks both at once, since the sum is empty only if each of them is.
    EXPECT_EQ(rows[first].text + rows[first + 1].text, "") << "side " << sides.size() + 1;
    const std::vector<PrintedHalf> halves = halvesOf(rows, first);
    // A side without exactly two headers is reported and left out, so the halves can be indexed
    // below and the result may hold fewer sides than were printed.
    if (halves.size() != 2) {
      ADD_FAILURE() << "side " << sides.size() + 1 << " has " << halves.size() << " headers";
      continue;
    }
    sides.push_back({halves[0], halves[1], rows[first].start});
  }
  return sides;
}

// "[7 | 8], [5 | 6] / [3 | 4]": the sides in the order printed, "/" where the operator
// was asked to re-feed the paper.
std::string describe(const std::vector<PrintedSide>& sides, const std::vector<std::size_t>& prompts) {
  // A prompt belongs before a side when the byte count at the prompt equals that side's start,
  // because everything before it had been sent by then. With sides at 0 and 500 and a prompt at
  // 500, the two are joined by " / ". Several key reads at one offset still give a single slash,
  // and a prompt ahead of the first side is not shown.
  std::string text;
  for (std::size_t i = 0; i < sides.size(); ++i) {
    if (i > 0) {
      const bool prompted = std::find(prompts.begin(), prompts.end(), sides[i].start) != prompts.end();
      text += prompted ? " / " : ", ";
    }
    text += "[" + std::to_string(sides[i].left.page) + " | " + std::to_string(sides[i].right.page) + "]";
  }
  return text;
}

// Holds the printer in a base class because bases are built in the order they are listed. Placed
// before PrintJob, it makes the printer exist by the time PrintJob's constructor receives it; as a
// member of the fixture it would be built too late.
struct ScriptedPrinterOf {
  testing::ScriptedPrinter printer;
};

// The fixture watches a run from outside through two hooks: one notes the printer's byte count and
// the message row at each key read, the other collects progress texts. Tests read these records
// afterwards, when the box itself has left the screen. The order of the base classes matters,
// since PrintJob is built from the ones before it.
class PrintRunsTest : public ::testing::Test,
                      protected testing::PageFilesWorld,
                      protected ScriptedPrinterOf,
                      protected testing::PrintJob {
 protected:
  PrintRunsTest() : PrintJob(*this, printer) {
    io.kit.SetColors(14, 1, 0, 7);
    io.kit.SetBell(550, 3, 500);
    io.kit.SetMessageBoxColors(7, 5, 15, 5);
    image.AtPrintSize(183, 67);
    // Runs for every key read, so a box that needs three keys leaves three entries. The row must
    // be captured here because the box is gone once the run ends.
    io.keyboard.onRead([this](std::size_t) {
      prompts.push_back(printer.taken.size());
      promptRows.push_back(io.text(1, 12, 80));
    });
    // Looks at ten columns from column 55 on row 6 after a screen change. Blank fields and repeats
    // of the last text are dropped, because unrelated changes to the screen reach the listener
    // too; what remains is the sequence of different progress texts.
    io.screen.setChangeListener([this](bool) {
      const std::string progress = io.text(55, 6, 10);
      if (progress == std::string(10, ' ')) return;
      if (progressShown.empty() || progressShown.back() != progress) progressShown.push_back(progress);
    });
  }

  void writePageFiles(int count) {
    for (int page = 1; page <= count; ++page) {
      std::string content;
      for (int line = 1; line <= 64; ++line) {
        std::string text = pageLine(page, line);
        content += text + std::string(80 - text.size(), ' ') + "\r\n";
      }
      // Binary mode keeps the platform from changing the CR LF. The stream is a temporary, so the
      // file is flushed and closed at the end of the statement and is complete before a run reads
      // it.
      std::ofstream(pageFiles.PageFileName(static_cast<std::int16_t>(page)), std::ios::binary) << content;
    }
  }
  // A source that the formatter cuts into exactly `count` pages like the page files above.
  void writeSource(int count) {
    // Each page takes exactly 64 source lines, most of them empty, so the page breaks fall where
    // the marks expect them. A second call replaces the file under the same name.
    std::string source;
    for (int page = 1; page <= count; ++page)
      for (int line = 1; line <= 64; ++line) source += pageLine(page, line) + "\r\n";
    temp.write("source.txt", source);
    settings.FileName = temp.file("source.txt");
  }
  // Pushes one Esc for each box the run should show. The count has to be exact: a key too many
  // stays in the script, where tests look for it with keysLeft.
  void answerPrompts(int count) {
    for (int i = 0; i < count; ++i) io.keyboard.push(keys::Esc);
  }
  // Reads from the first byte on, so it suits only reprints that send no setup; setup bytes would
  // become part of the first row and fail the check for empty rows.
  std::string sheetNumber(std::int16_t s) {
    runs.PrintSheet([this, s] { settings.SheetNumber = s; });
    return printed(0);
  }
  // Offsets in prompts refer to the printer's current bytes. A test that clears printer.taken
  // between runs must clear prompts too if it wants correct slashes.
  std::string printed(std::size_t offset) { return describe(readSides(printer.text(), offset), prompts); }
  std::vector<PrintedSide> sides(std::size_t offset = 0) { return readSides(printer.text(), offset); }
  bool startsWithSetup() const { return printer.text().starts_with(kPrinterSetupBytes); }
  std::string done() const { return io.text(55, 6, 10); }
  std::string screenText() const {
    std::string text;
    for (int row = 1; row <= TextScreen::kRows; ++row) text += io.screen.rowText(row) + "\n";
    return text;
  }

  std::vector<std::size_t> prompts;     // bytes sent when a key was read
  std::vector<std::string> promptRows;  // screen row 12 then
  std::vector<std::string> progressShown;
};

TEST(PageHeader, FramesThePageNumberRightAlignedInThree) {
  EXPECT_EQ(PageHeader(7), "--   7 --");
  EXPECT_EQ(PageHeader(12), "--  12 --");
  EXPECT_EQ(PageHeader(999), "-- 999 --");
  // Three is the least width, not a limit: a fourth digit widens the header instead of being cut
  // off.
  EXPECT_EQ(PageHeader(1000), "-- 1000 --");
}

// One whole-file run and its result. `sides` is in the notation of describe; firstSide and
// lastSide are the columns of the first and last side printed, which differ in the booklet modes
// because each pass has its own columns.
struct Job {
  char mode;
  int pages;
  const char* sides;
  SideColumns firstSide;
  SideColumns lastSide;
};

// Compares positions only; that the right pages stand there is checked through the describe text.
bool sameColumns(const PrintedSide& side, const SideColumns& columns) {
  return side.left.headerColumn == columns.left.header && side.left.lineColumn == columns.left.line &&
         side.right.headerColumn == columns.right.header && side.right.lineColumn == columns.right.line;
}

class WholeFileTest : public PrintRunsTest, public ::testing::WithParamInterface<Job> {};

TEST_P(WholeFileTest, PrintsTheSidesInTheOrderOfTheMode) {
  const Job& job = GetParam();
  settings.PrintMode = job.mode;
  writeSource(job.pages);
  answerPrompts(job.mode == print_mode::TwoUp ? 0 : 1);
  runs.PrintFile();

  ASSERT_TRUE(startsWithSetup());
  EXPECT_EQ(runs.formatted().pageCount, job.pages);
  EXPECT_EQ(printed(kPrinterSetupBytes.size()), job.sides);
  const std::vector<PrintedSide> printedSides = sides(kPrinterSetupBytes.size());
  ASSERT_FALSE(printedSides.empty());
  EXPECT_TRUE(sameColumns(printedSides.front(), job.firstSide));
  EXPECT_TRUE(sameColumns(printedSides.back(), job.lastSide));
  EXPECT_EQ(done(), "  fertig  ");
  EXPECT_EQ(io.keyboard.keysLeft(), 0u);
}

// Header column / line column of each half, as the sheets must come out.
constexpr SideColumns WholeFile{{65, 3}, {165, 100}};
// The left header starts in column 5 above text in column 1, the right one in column 100 above
// text in column 95. Only the first pass of the booklet modes uses these; their second pass uses
// the WholeFile columns.
constexpr SideColumns BookletFirstPass{{5, 1}, {100, 95}};
// A reprint puts its headers six columns further right than a whole file, 71 and 171 against 65
// and 165, over text in the same columns 3 and 100.
constexpr SideColumns SingleSheet{{71, 3}, {171, 100}};
constexpr SideColumns BookletSheetFirstSide{{1, 1}, {95, 95}};

// In the two-pass modes the second pass takes the sheets in the reverse order of the first,
// because the sheet printed last is fed first. With 8 pages, '4' prints [1 | 2] last and [3 | 4],
// its back, right after the prompt. 'B' pairs pages half the job apart: 2 with 6, 4 with 8, then 7
// with 3 and 5 with 1. 'H' pairs pages that add up to one more than the page count: 8 + 1, 6 + 3,
// 4 + 5 and 2 + 7 all give 9.
INSTANTIATE_TEST_SUITE_P(
    PrintRuns, WholeFileTest,
    ::testing::Values(
        Job{'2', 4, "[3 | 4], [1 | 2]", WholeFile, WholeFile},
        Job{'2', 8, "[7 | 8], [5 | 6], [3 | 4], [1 | 2]", WholeFile, WholeFile},
        Job{'2', 12, "[11 | 12], [9 | 10], [7 | 8], [5 | 6], [3 | 4], [1 | 2]", WholeFile, WholeFile},
        Job{'4', 4, "[1 | 2] / [3 | 4]", WholeFile, WholeFile},
        Job{'4', 8, "[5 | 6], [1 | 2] / [3 | 4], [7 | 8]", WholeFile, WholeFile},
        Job{'4', 12, "[9 | 10], [5 | 6], [1 | 2] / [3 | 4], [7 | 8], [11 | 12]", WholeFile, WholeFile},
        Job{'B', 4, "[2 | 4] / [3 | 1]", BookletFirstPass, WholeFile},
        Job{'B', 8, "[2 | 6], [4 | 8] / [7 | 3], [5 | 1]", BookletFirstPass, WholeFile},
        Job{'B', 12, "[2 | 8], [4 | 10], [6 | 12] / [11 | 5], [9 | 3], [7 | 1]", BookletFirstPass, WholeFile},
        Job{'H', 4, "[4 | 1] / [2 | 3]", BookletFirstPass, WholeFile},
        Job{'H', 8, "[8 | 1], [6 | 3] / [4 | 5], [2 | 7]", BookletFirstPass, WholeFile},
        Job{'H', 12, "[12 | 1], [10 | 3], [8 | 5] / [6 | 7], [4 | 9], [2 | 11]", BookletFirstPass, WholeFile},
        Job{'H', 16, "[16 | 1], [14 | 3], [12 | 5], [10 | 7] / [8 | 9], [6 | 11], [4 | 13], [2 | 15]",
            BookletFirstPass, WholeFile}),
    [](const ::testing::TestParamInfo<Job>& job) {
      return std::string(1, job.param.mode) + "_" + std::to_string(job.param.pages);
    });

struct Sheet {
  char mode;
  int pages;
  std::int16_t sheet;
  const char* sides;  // empty: refused
  SideColumns firstSide;
  SideColumns lastSide;
};

class SingleSheetTest : public PrintRunsTest, public ::testing::WithParamInterface<Sheet> {};

TEST_P(SingleSheetTest, PrintsTheSheetFromTheExistingPageFiles) {
  const Sheet& sheet = GetParam();
  settings.PrintMode = sheet.mode;
  writePageFiles(sheet.pages);
  runs.setFormatted(formattedPages(static_cast<std::int16_t>(sheet.pages)));
  const bool printsTwoSides = std::string(sheet.sides).find('/') != std::string::npos;
  const bool refused = std::string(sheet.sides).empty();
  answerPrompts(printsTwoSides || refused ? 1 : 0);  // the refusal's notice closes with a key too

  EXPECT_EQ(sheetNumber(sheet.sheet), sheet.sides);
  EXPECT_FALSE(startsWithSetup());
  EXPECT_EQ(done() == "  fertig  ", !refused);
  const std::vector<PrintedSide> printedSides = sides();
  if (printedSides.empty()) {
    EXPECT_TRUE(printer.taken.empty());
    EXPECT_TRUE(printer.jobEnds.empty());
    return;
  }
  EXPECT_TRUE(sameColumns(printedSides.front(), sheet.firstSide));
  EXPECT_TRUE(sameColumns(printedSides.back(), sheet.lastSide));
  EXPECT_EQ(printer.jobEnds.back(), printer.taken.size());
}

INSTANTIATE_TEST_SUITE_P(
    PrintRuns, SingleSheetTest,
    ::testing::Values(
        Sheet{'2', 8, 3, "[3 | 4]", SingleSheet, SingleSheet}, Sheet{'2', 8, 2, "", SingleSheet, SingleSheet},
        Sheet{'2', 8, 7, "[7 | 8]", SingleSheet, SingleSheet}, Sheet{'2', 8, 8, "", SingleSheet, SingleSheet},
        Sheet{'2', 12, 11, "[11 | 12]", SingleSheet, SingleSheet}, Sheet{'2', 12, 12, "", SingleSheet, SingleSheet},
        Sheet{'4', 8, 5, "[7 | 8] / [5 | 6]", SingleSheet, SingleSheet},
        Sheet{'4', 8, 6, "", SingleSheet, SingleSheet},
        Sheet{'4', 12, 9, "[11 | 12] / [9 | 10]", SingleSheet, SingleSheet},
        Sheet{'4', 12, 10, "", SingleSheet, SingleSheet},
        Sheet{'B', 8, 3, "[4 | 8] / [7 | 3]", BookletSheetFirstSide, SingleSheet},
        Sheet{'B', 8, 4, "", SingleSheet, SingleSheet},
        Sheet{'B', 12, 3, "[4 | 10] / [9 | 3]", BookletSheetFirstSide, SingleSheet},
        Sheet{'B', 12, 5, "[6 | 12] / [11 | 5]", BookletSheetFirstSide, SingleSheet},
        Sheet{'B', 12, 6, "", SingleSheet, SingleSheet},
        Sheet{'H', 8, 1, "[8 | 1] / [2 | 7]", BookletSheetFirstSide, SingleSheet},
        Sheet{'H', 8, 3, "[6 | 3] / [4 | 5]", BookletSheetFirstSide, SingleSheet},
        Sheet{'H', 16, 7, "[10 | 7] / [8 | 9]", BookletSheetFirstSide, SingleSheet},
        Sheet{'H', 8, 2, "", SingleSheet, SingleSheet}, Sheet{'H', 8, 5, "", SingleSheet, SingleSheet},
        Sheet{'H', 4, 3, "", SingleSheet, SingleSheet}),
    [](const ::testing::TestParamInfo<Sheet>& sheet) {
      return std::string(1, sheet.param.mode) + "_" + std::to_string(sheet.param.pages) + "_s" +
             std::to_string(sheet.param.sheet);
    });

TEST_F(PrintRunsTest, TwoPassJobIsOnPaperBeforeTheRefeedPromptAndEndsAsAJob) {
  settings.PrintMode = print_mode::FourUp;
  writeSource(8);
  // Only the third key closes the box; the first two show that it stays up.
  io.keyboard.push({keys::character('x'), keys::Enter, keys::Esc});
  runs.PrintFile();

  const std::vector<PrintedSide> printedSides = sides(kPrinterSetupBytes.size());
  ASSERT_EQ(printedSides.size(), 4u);
  // Eight pages in this mode make two sides per pass, so the third side printed opens the second
  // pass.
  const std::size_t firstPass = printedSides[2].start;
  // Three key reads at the same offset prove that nothing was sent while the box waited. The first
  // job end at that offset shows the first pass was closed as a job before the operator was asked;
  // without that, its sheets might not be out yet.
  EXPECT_EQ(prompts, (std::vector<std::size_t>{firstPass, firstPass, firstPass}));
  EXPECT_EQ(printer.jobEnds, (std::vector<std::size_t>{firstPass, printer.taken.size()}));
  // Keys other than Esc leave the box up; it stands on rows 10 to 14 until Esc.
  for (const std::string& row : promptRows)
    EXPECT_NE(row.find("bitte die bedruckten Blätter in den Einzugsschacht geben"), std::string::npos) << row;
  EXPECT_EQ(io.speaker.tones, (std::vector<Tone>{{550, 500}, {550, 500}, {550, 500}}));
  EXPECT_EQ(io.text(1, 12, 80).find("Einzugsschacht"), std::string::npos) << "the box is gone afterwards";
}

TEST_F(PrintRunsTest, SingleSheetPromptAsksForTheOneSheet) {
  settings.PrintMode = print_mode::Booklet;
  writePageFiles(8);
  runs.setFormatted(formattedPages(8));
  answerPrompts(1);
  sheetNumber(1);
  ASSERT_EQ(promptRows.size(), 1u);
  EXPECT_NE(promptRows[0].find("bitte das bedruckte Blatt in den Einzugsschacht geben"), std::string::npos)
      << promptRows[0];
  EXPECT_EQ(printer.jobEnds.size(), 2u);
}

TEST_F(PrintRunsTest, RightPageIsReadBeforeTheLeft) {
  settings.PrintMode = print_mode::TwoUp;
  writePageFiles(4);
  runs.setFormatted(formattedPages(4));
  runs.PrintTwoUp();
  EXPECT_EQ(progressShown, (std::vector<std::string>{"  4. Seite", "  3. Seite", "  2. Seite", "  1. Seite"}));
}

TEST_F(PrintRunsTest, ReprintAfterAWholeFileJobSendsNoSetupAndDoesNotFormat) {
  writeSource(4);
  runs.PrintFile();
  const std::size_t firstJob = printer.taken.size();
  std::filesystem::remove(temp.file("source.txt"));  // formatting again would end the program

  runs.PrintSheet([this] { settings.SheetNumber = 1; });
  EXPECT_EQ(describe(readSides(printer.text(), firstJob), {}), "[1 | 2]");
  EXPECT_EQ(runs.formatted().pageCount, 4);
}

TEST(JobTitle, IsTheSourceFilesOwnName) {
  // Blanks at the end are trimmed before the name is judged empty, so a name of blanks only
  // becomes "(stdin)", while a blank inside "a b.txt" stays. Directories are cut off, and a second
  // argument above zero is added as " + 2".
  const std::pair<const char*, const char*> cases[] = {
      {"bericht.txt", "bericht.txt"},
      {"/home/anna/texte/bericht.txt  ", "bericht.txt"},
      {"../a b.txt", "a b.txt"},
      {"", "(stdin)"},
      {"   ", "(stdin)"},
  };
  for (const auto& [fileName, title] : cases) EXPECT_EQ(jobTitle(fileName), title) << fileName;
  EXPECT_EQ(jobTitle("src/a.c", 2), "a.c + 2") << "a job of several files";
  EXPECT_EQ(jobTitle("", 1), "(stdin) + 1");
}

TEST_F(PrintRunsTest, EveryJobIsTitledWithTheSourceBeforeItsFirstByte) {
  writeSource(4);
  runs.PrintFile();
  const std::size_t firstJob = printer.taken.size();
  temp.write("zweite.txt", "x\r\n");
  settings.FileName = temp.file("zweite.txt");
  runs.PrintSheet([this] { settings.SheetNumber = 1; });
  using Title = testing::ScriptedPrinter::Title;
  // Each entry pairs the byte count at the time with the title. The first stands at 0, so it was
  // given even before the setup bytes; the second uses the file name set just before the reprint.
  EXPECT_EQ(printer.titles, (std::vector<Title>{{0, "source.txt"}, {firstJob, "zweite.txt"}}));
}

TEST_F(PrintRunsTest, SingleSheetAsTheFirstJobFormatsThenSendsTheSetup) {
  writeSource(4);
  runs.PrintSheet([this] { settings.SheetNumber = 3; });
  ASSERT_TRUE(startsWithSetup());
  EXPECT_EQ(runs.formatted().pageCount, 4);
  EXPECT_EQ(printed(kPrinterSetupBytes.size()), "[3 | 4]");
  EXPECT_EQ(done(), "  fertig  ");
}

TEST_F(PrintRunsTest, EveryWholeFileJobSendsTheSetupAgain) {
  writeSource(4);
  runs.PrintFile();
  const std::size_t firstJob = printer.taken.size();
  runs.PrintFile();
  EXPECT_EQ(printer.text().substr(firstJob, kPrinterSetupBytes.size()), kPrinterSetupBytes);
  // The second job must match the first byte for byte, so nothing left over from one run may
  // change the next.
  EXPECT_EQ(printer.text().substr(0, firstJob), printer.text().substr(firstJob));
}

TEST_F(PrintRunsTest, SheetNumberOfZeroOrLessSendsAndShowsNothing) {
  writeSource(4);
  for (std::int16_t s : {std::int16_t{0}, std::int16_t{-1}}) {
    const std::string before = screenText();
    runs.PrintSheet([this, s] { settings.SheetNumber = s; });
    EXPECT_TRUE(printer.taken.empty()) << "s = " << s;
    EXPECT_EQ(screenText(), before) << "s = " << s;
    EXPECT_EQ(runs.formatted().pageCount, 0);
  }
}

TEST_F(PrintRunsTest, EmptySourceSendsOnlyTheSetupAndFinishes) {
  for (char mode : {print_mode::TwoUp, print_mode::FourUp, print_mode::Booklet}) {
    printer.taken.clear();
    settings.PrintMode = mode;
    temp.write("empty.txt", "");
    settings.FileName = temp.file("empty.txt");
    runs.PrintFile();  // a prompt would run the key script dry
    EXPECT_EQ(printer.text(), kPrinterSetupBytes) << mode;
    EXPECT_EQ(runs.formatted().pageCount, 0);
    EXPECT_EQ(done(), "  fertig  ");
  }
  EXPECT_TRUE(printer.jobEnds.empty());
}

TEST_F(PrintRunsTest, SourceTheFormatterRefusesPrintsNothingAndIsNotReportedDone) {
  SystemSourceInput source(io.kit);
  Formatter limited(settings, pageFiles, io.kit, source, 4);
  PrintRuns limitedRuns(settings, pageFiles, limited, image, device, channel, io.kit);
  writeSource(8);
  io.keyboard.push(keys::Enter);  // closes the formatter's notice
  EXPECT_FALSE(limitedRuns.PrintFile());
  EXPECT_EQ(limitedRuns.refusal(), JobRefusal::Formatting);
  EXPECT_TRUE(printer.taken.empty()) << "not even the setup";
  EXPECT_EQ(limitedRuns.formatted().pageCount, 0);
  EXPECT_NE(done(), "  fertig  ");
}

// A mode that pairs its pages on the sides is refused for sheets of four pages a side
// before anything is formatted or sent, and told; the four-up in duplex prints them.
TEST_F(PrintRunsTest, AModeOfPairedPagesIsRefusedForFourASide) {
  settings.PagesASide = 4;
  settings.PrintMode = print_mode::Booklet;
  writeSource(8);
  std::string shown;
  io.keyboard.onRead([&](std::size_t) { shown = screenText(); });
  io.keyboard.push(keys::Enter);  // closes the notice
  EXPECT_FALSE(runs.PrintFile());
  EXPECT_EQ(runs.refusal(), JobRefusal::TwoASide);
  EXPECT_TRUE(printer.taken.empty()) << "not even the setup";
  EXPECT_EQ(runs.formatted().pageCount, 0) << "nothing formatted";
  EXPECT_NE(shown.find("Der Buchmodus legt zwei Seiten auf jede Blattseite, nicht 4 (--je-seite 2)."),
            std::string::npos)
      << shown;

  settings.PrintMode = print_mode::FourUp;
  runs.setPaperPath(PaperPath{true, SheetOrder::FirstSheetFirst});
  EXPECT_TRUE(runs.PrintFile());
  EXPECT_EQ(runs.refusal(), JobRefusal::None);
}

TEST_F(PrintRunsTest, PrinterSwitchedOffEndsTheJobBeforeAnythingIsSentOrFormatted) {
  printer.setSteady(0x00);
  writeSource(4);
  // The run is left by an exception that carries the exit status. FAIL covers a normal return, and
  // the checks after the block show that the printer was tested before the setup was sent and
  // before the first page file was written.
  try {
    runs.PrintFile();
    FAIL() << "PrintFile returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status(), 152);
  }
  EXPECT_TRUE(printer.taken.empty());
  EXPECT_FALSE(std::filesystem::exists(pageFiles.PageFileName(1)));
  EXPECT_NE(done(), "  fertig  ");
}

}  // namespace
}  // namespace seitwerk

namespace seitwerk {
namespace {

// One pass of a two-pass run, for the whole file or for one sheet. `sides` holds no slash, since
// the operator is not asked.
struct OnePass {
  char mode;
  std::int16_t sheet;  // 0: the whole file
  PassChoice passes;
  const char* sides;
};

class OnePassTest : public PrintRunsTest, public ::testing::WithParamInterface<OnePass> {};

// A pass printed alone asks nothing and is one job: the paper is turned between two
// calls of the program, not inside the run.
TEST_P(OnePassTest, PrintsOnlyThatPassAsOneJobWithoutAPrompt) {
  const OnePass& job = GetParam();
  settings.PrintMode = job.mode;
  writeSource(8);
  runs.setPasses(job.passes);
  if (job.sheet == 0)
    runs.PrintFile();
  else
    runs.PrintSheet([this, &job] { settings.SheetNumber = job.sheet; });

  EXPECT_TRUE(startsWithSetup());
  EXPECT_EQ(printed(kPrinterSetupBytes.size()), job.sides);
  EXPECT_EQ(io.keyboard.keysRead(), 0u);
  EXPECT_TRUE(io.speaker.tones.empty());
  EXPECT_EQ(printer.jobEnds, (std::vector<std::size_t>{printer.taken.size()}));
  EXPECT_EQ(done(), "  fertig  ");
}

// The two rows of each pair add up to the full run: for '4' with 8 pages, [5 | 6], [1 | 2] and
// then [3 | 4], [7 | 8], the same sides in the same order as with the prompt between them.
INSTANTIATE_TEST_SUITE_P(PrintRuns, OnePassTest,
                         ::testing::Values(OnePass{'4', 0, PassChoice::FirstOnly, "[5 | 6], [1 | 2]"},
                                           OnePass{'4', 0, PassChoice::SecondOnly, "[3 | 4], [7 | 8]"},
                                           OnePass{'B', 0, PassChoice::FirstOnly, "[2 | 6], [4 | 8]"},
                                           OnePass{'B', 0, PassChoice::SecondOnly, "[7 | 3], [5 | 1]"},
                                           OnePass{'4', 5, PassChoice::FirstOnly, "[7 | 8]"},
                                           OnePass{'4', 5, PassChoice::SecondOnly, "[5 | 6]"},
                                           OnePass{'B', 3, PassChoice::FirstOnly, "[4 | 8]"},
                                           OnePass{'B', 3, PassChoice::SecondOnly, "[7 | 3]"}),
                         [](const ::testing::TestParamInfo<OnePass>& job) {
                           return std::string(1, job.param.mode) + (job.param.sheet ? "_sheet" : "_file") +
                                  (job.param.passes == PassChoice::FirstOnly ? "_first" : "_second");
                         });

TEST_F(PrintRunsTest, AGivenRefeedPromptStandsInForTheMessageBox) {
  settings.PrintMode = print_mode::Booklet;
  writeSource(8);
  std::vector<std::pair<RefeedPaper, std::size_t>> asked;
  runs.setRefeedPrompt([&](RefeedPaper paper) { asked.emplace_back(paper, printer.taken.size()); });
  runs.PrintFile();
  runs.PrintSheet([this] { settings.SheetNumber = 1; });

  // The reprint after a whole-file run sends no setup, so both jobs can be read as one series:
  // four sides of the file, then two of the sheet. The second passes therefore begin at sides 3
  // and 6, where the prompt must have been called.
  const std::vector<PrintedSide> printedSides = sides(kPrinterSetupBytes.size());
  ASSERT_EQ(printedSides.size(), 6u);
  EXPECT_EQ(asked, (std::vector<std::pair<RefeedPaper, std::size_t>>{{RefeedPaper::Stack, printedSides[2].start},
                                                                     {RefeedPaper::Sheet, printedSides[5].start}}));
  EXPECT_EQ(io.keyboard.keysRead(), 0u);
  EXPECT_TRUE(io.speaker.tones.empty());
}

TEST_F(PrintRunsTest, RunsSayWhetherAnythingWentOut) {
  writeSource(8);
  EXPECT_TRUE(runs.PrintFile());
  io.keyboard.push(keys::Enter);  // closes the refusal's notice
  EXPECT_FALSE(runs.PrintSheet([this] { settings.SheetNumber = 8; })) << "two-up has no sheet 8 | 9";
  EXPECT_EQ(runs.refusal(), JobRefusal::NoSuchSheet);
  EXPECT_TRUE(runs.PrintSheet([this] { settings.SheetNumber = 7; }));
  EXPECT_EQ(runs.refusal(), JobRefusal::None);
  EXPECT_FALSE(runs.PrintSheet([this] { settings.SheetNumber = 0; }));
  EXPECT_EQ(runs.refusal(), JobRefusal::None) << "no sheet asked for";
}

}  // namespace
}  // namespace seitwerk

namespace seitwerk {
namespace {

// The first value says whether the printer turns the paper itself, the second in which order the
// sheets are sent. On a face-up stack each sheet covers the one before, so sending the last sheet
// first leaves sheet one on top.
constexpr PaperPath kFaceUp{false, SheetOrder::LastSheetFirst};
constexpr PaperPath kFaceDown{false, SheetOrder::FirstSheetFirst};
constexpr PaperPath kDuplex{true, SheetOrder::FirstSheetFirst};
constexpr PaperPath kDuplexFaceUp{true, SheetOrder::LastSheetFirst};

struct Delivery {
  const char* name;
  char mode;
  int textPages;  // the job is padded to a multiple of 4 after them
  PaperPath path;
  const char* sides;
};

class DeliveryTest : public PrintRunsTest, public ::testing::WithParamInterface<Delivery> {};

// One-sided and duplex runs leave out the sides of padding alone where the sheets stay
// as the layout has them; a run by hand keeps them for its stack.
TEST_P(DeliveryTest, PrintsTheLayoutsSheetsInTheOrderOfThePaperPath) {
  const Delivery& job = GetParam();
  settings.PrintMode = job.mode;
  writeSource(job.textPages);
  runs.setPaperPath(job.path);
  // The operator turns the paper only if the mode has two sides and the printer has no duplex.
  // That means one box and two jobs; otherwise there is no box and a single job.
  const bool byHand = job.mode != print_mode::TwoUp && !job.path.duplex;
  answerPrompts(byHand ? 1 : 0);
  runs.PrintFile();

  EXPECT_EQ(printed(kPrinterSetupBytes.size()), job.sides);
  EXPECT_EQ(io.keyboard.keysLeft(), 0u);
  EXPECT_EQ(printer.jobEnds.size(), byHand ? 2u : 1u);
  // Two-up stays one-sided even on a duplex printer. The single expected entry also means the
  // sides are requested once per run, including runs by hand that end two jobs.
  const JobSides sides = job.path.duplex && job.mode != print_mode::TwoUp ? JobSides::TwoSidedShortEdge
                                                                          : JobSides::OneSided;
  EXPECT_EQ(printer.sides, std::vector<JobSides>{sides});
}

// Five pages of text are padded to eight, so [7 | 8] is blank. Two-up drops it, and '4' under
// duplex drops it as the last back. It stays when other sheets follow, as in the face-up order,
// because leaving it out would put the next front on this sheet's back. For the same reason a
// one-page booklet keeps its blank front [2 | 4] ahead of [3 | 1]. With seven pages, [7 | 8] holds
// text and is printed.
INSTANTIATE_TEST_SUITE_P(
    PaperPaths, DeliveryTest,
    ::testing::Values(
        Delivery{"TwoUpOneLine", '2', 1, kFaceUp, "[1 | 2]"},
        Delivery{"TwoUpFaceUp", '2', 5, kFaceUp, "[5 | 6], [3 | 4], [1 | 2]"},
        Delivery{"TwoUpFaceDown", '2', 5, kFaceDown, "[1 | 2], [3 | 4], [5 | 6]"},
        Delivery{"TwoUpPaddingWithText", '2', 7, kFaceUp, "[7 | 8], [5 | 6], [3 | 4], [1 | 2]"},
        Delivery{"FourUpByHandKeepsPadding", '4', 5, kFaceDown, "[5 | 6], [1 | 2] / [3 | 4], [7 | 8]"},
        Delivery{"BookletByHandKeepsPadding", 'B', 1, kFaceDown, "[2 | 4] / [3 | 1]"},
        Delivery{"FourUpDuplex", '4', 8, kDuplex, "[1 | 2], [3 | 4], [5 | 6], [7 | 8]"},
        Delivery{"FourUpDuplexLastBackPadding", '4', 5, kDuplex, "[1 | 2], [3 | 4], [5 | 6]"},
        Delivery{"FourUpDuplexFaceUp", '4', 5, kDuplexFaceUp, "[5 | 6], [7 | 8], [1 | 2], [3 | 4]"},
        Delivery{"BookletDuplex", 'B', 8, kDuplex, "[2 | 6], [5 | 1], [4 | 8], [7 | 3]"},
        Delivery{"BookletDuplexTwelve", 'B', 12, kDuplex, "[2 | 8], [7 | 1], [4 | 10], [9 | 3], [6 | 12], [11 | 5]"},
        Delivery{"BookletDuplexKeepsAFrontOfPaddingBeforeItsBack", 'B', 1, kDuplex, "[2 | 4], [3 | 1]"},
        Delivery{"TwoUpUnderDuplex", '2', 3, kDuplex, "[1 | 2], [3 | 4]"},
        Delivery{"FoldedDuplex", 'H', 8, kDuplex, "[8 | 1], [2 | 7], [6 | 3], [4 | 5]"}),
    [](const ::testing::TestParamInfo<Delivery>& job) { return std::string(job.param.name); });

// A page line that goes on on the next one has an arrow beside it, in the column after
// the page's text, printed as its glyph; the line itself prints as it stands.
TEST_F(PrintRunsTest, AWrappedLineHasAnArrowBesideIt) {
  const std::string line = "<1>" + std::string(97, 'x');
  temp.write("source.txt", line + "\r\n");
  settings.FileName = temp.file("source.txt");
  runs.PrintFile();
  const std::vector<Row> rows = rowsOf(printer.text(), kPrinterSetupBytes.size());
  ASSERT_EQ(rows.size(), std::size_t{kSideRows}) << "[1 | 2] alone, [3 | 4] is padding";
  const std::vector<Row>& side = rows;
  EXPECT_EQ(side[3].text.substr(0, 82), "  " + line.substr(0, 80));
  EXPECT_EQ(side[3].text.substr(82, kTransparentByte.size() + 1), std::string(kTransparentByte) + "\x1A");
  EXPECT_EQ(side[3].text.size(), 183u + kTransparentByte.size()) << "a row with a command goes out whole";
  EXPECT_EQ(side[4].text, "  " + std::string(20, 'x')) << "the last part has no arrow";
  EXPECT_TRUE(runs.unprintable().empty()) << "the mark is no character of the text";
}

struct PagesASideCase {
  int pagesASide;
  int pages;
  int rowsASide;
  // Where page headers stand on the first side sent: row, column, page.
  std::vector<std::array<int, 3>> headers;
};

class PagesASideTest : public PrintRunsTest, public ::testing::WithParamInterface<PagesASideCase> {};

// A side of one page is the left half alone; a side of four two pairs, one over the
// other, each page's lines under its header.
TEST_P(PagesASideTest, PutsEachPageUnderItsHeader) {
  const PagesASideCase& c = GetParam();
  settings.PagesASide = c.pagesASide;
  writeSource(c.pages);
  runs.PrintFile();
  const std::vector<Row> rows = rowsOf(printer.text(), kPrinterSetupBytes.size());
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.rowsASide * c.pages / c.pagesASide));
  for (const auto& [row, column, page] : c.headers) {
    const std::string header = PageHeader(static_cast<std::int16_t>(page));
    const std::string& text = rows[static_cast<std::size_t>(row - 1)].text;
    EXPECT_EQ(text.find(header), static_cast<std::size_t>(column - 1)) << "page " << page << ": " << text;
    const std::size_t lineColumn = column == 65 ? 2 : 99;
    EXPECT_EQ(rows[static_cast<std::size_t>(row)].text.find(pageLine(page, 1)), lineColumn) << "page " << page;
    EXPECT_EQ(rows[static_cast<std::size_t>(row + 63)].text.find(pageLine(page, 64)), lineColumn) << "page " << page;
  }
}

INSTANTIATE_TEST_SUITE_P(
    OneTwoFour, PagesASideTest,
    ::testing::Values(PagesASideCase{1, 4, 67, {{3, 65, 4}}}, PagesASideCase{2, 4, 67, {{3, 65, 3}, {3, 165, 4}}},
                      PagesASideCase{4, 8, 134, {{3, 65, 5}, {3, 165, 6}, {70, 65, 7}, {70, 165, 8}}}),
    [](const auto& c) { return std::to_string(c.param.pagesASide) + "ASide"; });

TEST_F(PrintRunsTest, ADuplexSheetKeepsTheHalvesAndColumnsOfTheLayout) {
  settings.PrintMode = print_mode::Booklet;
  writeSource(4);
  runs.setPaperPath(kDuplex);
  runs.PrintFile();
  const std::vector<PrintedSide> printedSides = sides(kPrinterSetupBytes.size());
  ASSERT_EQ(printedSides.size(), 2u);
  // Duplex changes the order of the sides but not their place on the paper: the front keeps the
  // columns of the first pass, the back those of the second.
  EXPECT_TRUE(sameColumns(printedSides[0], BookletFirstPass));
  EXPECT_TRUE(sameColumns(printedSides[1], WholeFile));
}

struct DuplexSheet {
  char mode;
  std::int16_t sheet;
  const char* sides;
  SideColumns front;
};

class DuplexSheetTest : public PrintRunsTest, public ::testing::WithParamInterface<DuplexSheet> {};

// A reprinted sheet is one job of its front and back, in the reprint's columns.
TEST_P(DuplexSheetTest, IsOneJobOfItsFrontAndBack) {
  const DuplexSheet& sheet = GetParam();
  settings.PrintMode = sheet.mode;
  writeSource(8);
  runs.setPaperPath(kDuplex);
  runs.PrintSheet([&] { settings.SheetNumber = sheet.sheet; });

  EXPECT_EQ(printed(kPrinterSetupBytes.size()), sheet.sides);
  EXPECT_EQ(printer.jobEnds, (std::vector<std::size_t>{printer.taken.size()}));
  EXPECT_EQ(io.keyboard.keysRead(), 0u);
  const bool twoSided = sheet.mode != print_mode::TwoUp;
  EXPECT_EQ(printer.sides, std::vector<JobSides>{twoSided ? JobSides::TwoSidedShortEdge : JobSides::OneSided});
  const std::vector<PrintedSide> printedSides = sides(kPrinterSetupBytes.size());
  ASSERT_FALSE(printedSides.empty());
  EXPECT_TRUE(sameColumns(printedSides.front(), sheet.front));
  EXPECT_TRUE(sameColumns(printedSides.back(), SingleSheet));
}

INSTANTIATE_TEST_SUITE_P(PaperPaths, DuplexSheetTest,
                         ::testing::Values(DuplexSheet{'4', 5, "[5 | 6], [7 | 8]", SingleSheet},
                                           DuplexSheet{'B', 3, "[4 | 8], [7 | 3]", BookletSheetFirstSide},
                                           DuplexSheet{'H', 3, "[6 | 3], [4 | 5]", BookletSheetFirstSide},
                                           DuplexSheet{'2', 5, "[5 | 6]", SingleSheet}),
                         [](const ::testing::TestParamInfo<DuplexSheet>& sheet) {
                           return std::string(1, sheet.param.mode);
                         });

}  // namespace
}  // namespace seitwerk

namespace seitwerk {
namespace {

// The page count is that of the text and need not be a multiple of 4; the last rows of the suite
// depend on the padding this causes.
struct Listed {
  char mode;
  int pages;  // of text
  const char* list;
  const char* sides;  // in the order printed, "/" where the operator re-feeds
};

class PageListTest : public PrintRunsTest, public ::testing::WithParamInterface<Listed> {};

// Only the sheets that hold a listed page go out: the sides of two-up, whole sheets of
// the two-sided modes, each in the whole-file run's order, passes and columns.
TEST_P(PageListTest, PrintsTheSheetsThatHoldAListedPage) {
  const Listed& job = GetParam();
  settings.PrintMode = job.mode;
  settings.Pages = *PageList::parse(job.list);
  writeSource(job.pages);
  const bool twoPasses = std::string(job.sides).find('/') != std::string::npos;
  const bool refused = std::string(job.sides).empty();
  answerPrompts(twoPasses || refused ? 1 : 0);
  EXPECT_EQ(runs.PrintFile(), !refused);

  EXPECT_EQ(io.keyboard.keysLeft(), 0u);
  if (refused) {
    // Refused once it is formatted: nothing goes out, not even the setup.
    EXPECT_TRUE(printer.taken.empty());
    EXPECT_EQ(runs.refusal(), JobRefusal::NoListedPage);
    EXPECT_NE(done(), "  fertig  ");
    return;
  }
  EXPECT_EQ(printed(kPrinterSetupBytes.size()), job.sides);
  const std::vector<PrintedSide> printedSides = sides(kPrinterSetupBytes.size());
  ASSERT_FALSE(printedSides.empty());
  EXPECT_TRUE(sameColumns(printedSides.front(), job.mode == 'B' ? BookletFirstPass : WholeFile));
  EXPECT_EQ(done(), "  fertig  ");
}

// One listed page brings its whole sheet. For '2', "4-5" touches [3 | 4] and [5 | 6]. For 'B' with
// 16 pages, page 3 shares its sheet with 4, 11 and 12, so all four are printed. Ranges may be
// open: "11-" runs to the end, "-2" starts at page 1. A list that meets no page of the text prints
// nothing but still finishes.
INSTANTIATE_TEST_SUITE_P(
    PrintRuns, PageListTest,
    ::testing::Values(Listed{'2', 12, "3-6", "[5 | 6], [3 | 4]"}, Listed{'2', 12, "12,1", "[11 | 12], [1 | 2]"},
                      Listed{'2', 12, "4-5", "[5 | 6], [3 | 4]"}, Listed{'2', 12, "11-", "[11 | 12]"},
                      Listed{'4', 12, "6", "[5 | 6] / [7 | 8]"},
                      Listed{'4', 16, "1-4,13", "[13 | 14], [1 | 2] / [3 | 4], [15 | 16]"},
                      Listed{'4', 16, "-2,8", "[5 | 6], [1 | 2] / [3 | 4], [7 | 8]"},
                      Listed{'B', 16, "3", "[4 | 12] / [11 | 3]"},
                      Listed{'B', 16, "1,16", "[2 | 10], [8 | 16] / [15 | 7], [9 | 1]"},
                      Listed{'B', 16, "10-11", "[2 | 10], [4 | 12] / [11 | 3], [9 | 1]"}, Listed{'2', 12, "13-", ""},
                      Listed{'4', 12, "20", ""},
                      // Ten pages of text padded to twelve: a blank page is no page of the text.
                      Listed{'4', 10, "10-", "[9 | 10] / [11 | 12]"}, Listed{'4', 10, "11-", ""},
                      Listed{'H', 10, "11", ""}),
    [](const ::testing::TestParamInfo<Listed>& job) {
      std::string name = std::string(1, job.param.mode) + "_" + std::to_string(job.param.pages) + "_";
      // Test names may hold only letters, digits and underscores, so "3-6" on 12 pages becomes
      // "2_12_3_6". The cast is needed because isdigit is undefined for negative char values.
      for (const char c : std::string(job.param.list)) name += std::isdigit(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// Both passes of the chosen sheets are each one job, and a pass printed alone is the
// chosen sheets' side of that pass.
TEST_F(PrintRunsTest, ListedSheetsKeepThePassesOfTheRun) {
  settings.PrintMode = print_mode::FourUp;
  // Page 5 selects the sheet of pages 5 to 8 and page 13 that of 13 to 16, which makes two sides
  // in each pass.
  settings.Pages = *PageList::parse("5,13");
  writeSource(16);
  answerPrompts(1);
  runs.PrintFile();
  const std::vector<PrintedSide> both = sides(kPrinterSetupBytes.size());
  ASSERT_EQ(both.size(), 4u);
  EXPECT_EQ(printer.jobEnds, (std::vector<std::size_t>{both[2].start, printer.taken.size()}));

  // Emptying the printer makes offsets start at 0 again, so the old prompts have to go as well, or
  // one could match a side of the new run by chance.
  printer.taken.clear();
  prompts.clear();
  runs.setPasses(PassChoice::SecondOnly);
  runs.PrintFile();
  EXPECT_EQ(printed(kPrinterSetupBytes.size()), "[7 | 8], [15 | 16]");
}

}  // namespace
}  // namespace seitwerk

namespace seitwerk {
namespace {

// A sheet as it lies in the operator's hands: the side printed on it in each pass.
struct PaperSheet {
  PrintedSide front;
  PrintedSide back;
};

// The folded booklet as the operator makes it from a two-pass run: the first pass
// prints the fronts on fresh sheets, each laid on the stack; the stack goes back into
// the feeder as it lies, so the second pass prints its back on the sheet printed last
// first, turned at the short edge (the back's left half behind the front's right). The
// second pass lays its sheets face down, each on the last; the stack is folded in the
// middle, its top sheet outermost. The pages in reading order: the right halves' leaves
// from the outside in (front, then the back's left half behind it), the middle, then the
// left halves' leaves from the inside out.
std::vector<int> readFoldedStack(const std::vector<PrintedSide>& sides, std::size_t prompt) {
  std::vector<PaperSheet> feeder;
  std::size_t i = 0;
  // The prompt's offset divides the run: sides that start before it are fronts, and the side
  // starting exactly there is the first back.
  for (; i < sides.size() && sides[i].start < prompt; ++i) feeder.push_back({sides[i], {}});
  std::vector<PaperSheet> tray;
  for (; i < sides.size(); ++i) {
    if (feeder.empty()) {
      ADD_FAILURE() << "more backs than fronts";
      return {};
    }
    // Takes the sheet printed last. With 8 pages the fronts are [8 | 1] and [6 | 3], so the first
    // back [4 | 5] lands on [6 | 3] and then [2 | 7] on [8 | 1].
    tray.push_back(feeder.back());
    feeder.pop_back();
    tray.back().back = sides[i];
  }
  EXPECT_TRUE(feeder.empty()) << feeder.size() << " sheets without a back";
  std::vector<int> pages;
  // Continuing with 8 pages, [8 | 1] lies on top of the tray. Going down the right-hand leaves
  // gives 1, 2, 3, 4; going back up the left-hand leaves in the next loop gives 5, 6, 7, 8.
  for (auto sheet = tray.rbegin(); sheet != tray.rend(); ++sheet) {
    pages.push_back(sheet->front.right.page);
    pages.push_back(sheet->back.left.page);
  }
  for (const PaperSheet& sheet : tray) {
    pages.push_back(sheet.back.right.page);
    pages.push_back(sheet.front.left.page);
  }
  return pages;
}

TEST_F(PrintRunsTest, TheFoldedBookletReadsOneToNOnceItsStackIsFolded) {
  settings.PrintMode = print_mode::Folded;
  for (int n : {4, 8, 12, 16}) {
    printer.taken.clear();
    prompts.clear();
    writeSource(n);
    answerPrompts(1);
    runs.PrintFile();
    // Has to stop the test on failure, because prompts[0] is used below to divide fronts from
    // backs.
    ASSERT_EQ(prompts.size(), 1u) << n;
    std::vector<int> inOrder(static_cast<std::size_t>(n));
    for (int page = 1; page <= n; ++page) inOrder[static_cast<std::size_t>(page - 1)] = page;
    EXPECT_EQ(readFoldedStack(sides(kPrinterSetupBytes.size()), prompts[0]), inOrder) << "n = " << n;
  }
}

}  // namespace
}  // namespace seitwerk

namespace seitwerk {
namespace {

// One run with two copies requested; `making` says who produces them, and `sides` shows how often
// the sides are then sent.
struct Copies {
  char mode;
  const char* list;    // empty: the whole file
  std::int16_t sheet;  // 0: the whole file
  CopyMaking making;
  const char* sides;
};

class CopiesTest : public PrintRunsTest, public ::testing::WithParamInterface<Copies> {};

// Two copies of a run of one pass: a printer that makes no copies of its own gets the
// sides twice, copy after copy, in one job; a spooler, or a PDF file, gets them once.
// Either way the jobs ask for the copies before their first byte.
TEST_P(CopiesTest, ARunOfOnePassGoesOutOnceForEveryCopyUnlessThePrinterMakesThem) {
  const Copies& job = GetParam();
  settings.PrintMode = job.mode;
  settings.Copies = 2;
  // An empty list is not parsed, which leaves the page choice in the settings as it was.
  if (*job.list) settings.Pages = *PageList::parse(job.list);
  printer.copies = job.making;
  writeSource(8);
  if (job.sheet == 0)
    runs.PrintFile();
  else
    runs.PrintSheet([this, &job] { settings.SheetNumber = job.sheet; });

  EXPECT_EQ(printed(kPrinterSetupBytes.size()), job.sides);
  // Repeated copies still form a single job, with its only end at the last byte. The request for
  // two copies is recorded at byte 0 however the copies are made.
  EXPECT_EQ(printer.jobEnds, (std::vector<std::size_t>{printer.taken.size()}));
  using Request = testing::ScriptedPrinter::Request;
  EXPECT_EQ(printer.requests, (std::vector<Request>{{0, 2}}));
  device.PrinterReset();
  EXPECT_EQ(printer.requests.back().copies, 1) << "the reset is one job of its own";
}

// The copies after the first are its bytes sent again: each page is read once (the
// progress shows each once, as for one copy), and in duplex a copy of an odd number of
// sides still ends on a blank back.
struct CopiesOnce {
  char mode;
  int pages;
  PaperPath path;
  const char* sides;              // of the three copies
  std::vector<std::string> read;  // the pages as the progress shows them
};

class CopiesOnceTest : public PrintRunsTest, public ::testing::WithParamInterface<CopiesOnce> {};

TEST_P(CopiesOnceTest, CopiesReadEachSidesPagesOnce) {
  const CopiesOnce& job = GetParam();
  settings.PrintMode = job.mode;
  settings.Copies = 3;
  runs.setPaperPath(job.path);
  writeSource(job.pages);
  runs.PrintFile();
  EXPECT_EQ(printed(kPrinterSetupBytes.size()), job.sides);
  std::vector<std::string> read = job.read;
  read.push_back("  fertig  ");
  EXPECT_EQ(progressShown, read);
}

std::vector<std::string> pagesShown(std::initializer_list<int> pages) {
  std::vector<std::string> shown;
  for (const int page : pages) shown.push_back((page < 10 ? "  " : " ") + std::to_string(page) + ". Seite");
  return shown;
}

INSTANTIATE_TEST_SUITE_P(
    PrintRuns, CopiesOnceTest,
    ::testing::Values(CopiesOnce{'2',
                                 4,
                                 {false, SheetOrder::LastSheetFirst},
                                 "[3 | 4], [1 | 2], [3 | 4], [1 | 2], [3 | 4], [1 | 2]",
                                 pagesShown({4, 3, 2, 1})},
                      CopiesOnce{'4',
                                 8,
                                 {true, SheetOrder::FirstSheetFirst},
                                 "[1 | 2], [3 | 4], [5 | 6], [7 | 8], [1 | 2], [3 | 4], [5 | 6], [7 | 8], "
                                 "[1 | 2], [3 | 4], [5 | 6], [7 | 8]",
                                 pagesShown({2, 1, 4, 3, 6, 5, 8, 7})}),
    [](const ::testing::TestParamInfo<CopiesOnce>& job) {
      return std::string(job.param.path.duplex ? "duplex" : "oneSided");
    });

// Copies sent by the run follow each other as complete sets: "3-5" gives [5 | 6], [3 | 4] and then
// both again, not each side twice in a row. With Spooled and OneOnly the sides go out once,
// although two copies were requested.
INSTANTIATE_TEST_SUITE_P(
    PrintRuns, CopiesTest,
    ::testing::Values(Copies{'2', "", 0, CopyMaking::Sent,
                             "[7 | 8], [5 | 6], [3 | 4], [1 | 2], [7 | 8], [5 | 6], [3 | 4], [1 | 2]"},
                      Copies{'2', "", 0, CopyMaking::Spooled, "[7 | 8], [5 | 6], [3 | 4], [1 | 2]"},
                      Copies{'2', "3-5", 0, CopyMaking::Sent, "[5 | 6], [3 | 4], [5 | 6], [3 | 4]"},
                      Copies{'2', "", 3, CopyMaking::Sent, "[3 | 4], [3 | 4]"},
                      Copies{'2', "", 3, CopyMaking::OneOnly, "[3 | 4]"}),
    [](const ::testing::TestParamInfo<Copies>& job) {
      return std::string(*job.param.list   ? "listed"
                         : job.param.sheet ? "sheet"
                                           : "file") +
             (job.param.making == CopyMaking::Sent      ? "_sent"
              : job.param.making == CopyMaking::Spooled ? "_spooled"
                                                        : "_oneOnly");
    });

}  // namespace
}  // namespace seitwerk

namespace seitwerk {
namespace {

struct Reprints {
  char mode;
  // The sheets of eleven pages of text (padded to twelve), by their smallest page.
  std::map<int, std::string> sheets;
  const char* firstPages;  // as the refusal names them
};

class ReprintTest : public PrintRunsTest, public ::testing::WithParamInterface<Reprints> {};

// Only the smallest page of a sheet of the job names a sheet: every other number, up to
// one past the last page and at the top of the range, is refused with a message that
// names the sheets, before the setup, and nothing at all goes out.
TEST_P(ReprintTest, TakesOnlyTheSmallestPageOfASheet) {
  const Reprints& job = GetParam();
  settings.PrintMode = job.mode;
  writeSource(11);
  std::vector<int> numbers;
  for (int s = 1; s <= 13; ++s) numbers.push_back(s);
  numbers.push_back(32767);
  for (const int s : numbers) {
    SCOPED_TRACE("s = " + std::to_string(s));
    printer.taken.clear();
    prompts.clear();
    runs.dropFormatting();  // formatted afresh, behind the setup
    std::string notice;
    io.keyboard.onRead([this, &notice](std::size_t) {
      prompts.push_back(printer.taken.size());
      notice += screenText();
    });
    const auto sheet = job.sheets.find(s);
    const bool exists = sheet != job.sheets.end();
    if (!exists || job.mode != print_mode::TwoUp) io.keyboard.push(keys::Esc);  // the refeed prompt, or the notice
    EXPECT_EQ(runs.PrintSheet([this, s] { settings.SheetNumber = static_cast<std::int16_t>(s); }), exists);
    EXPECT_EQ(io.keyboard.keysLeft(), 0u);
    if (exists) {
      EXPECT_EQ(runs.refusal(), JobRefusal::None);
      ASSERT_TRUE(startsWithSetup());
      EXPECT_EQ(printed(kPrinterSetupBytes.size()), sheet->second);
      continue;
    }
    EXPECT_EQ(runs.refusal(), JobRefusal::NoSuchSheet);
    EXPECT_TRUE(printer.taken.empty());
    EXPECT_NE(notice.find(cp437("Kein Blatt beginnt mit der Seite " + std::to_string(s) + ".")), std::string::npos)
        << notice;
    EXPECT_NE(notice.find(cp437(job.firstPages)), std::string::npos) << notice;
    EXPECT_NE(notice.find("Es wird nichts gedruckt."), std::string::npos) << notice;
  }
}

INSTANTIATE_TEST_SUITE_P(
    PrintRuns, ReprintTest,
    ::testing::Values(
        Reprints{
            '2',
            {{1, "[1 | 2]"}, {3, "[3 | 4]"}, {5, "[5 | 6]"}, {7, "[7 | 8]"}, {9, "[9 | 10]"}, {11, "[11 | 12]"}},
            "Die Blätter beginnen mit den Seiten 1, 3, 5, 7, 9 und 11."},
        Reprints{'4',
                 {{1, "[3 | 4] / [1 | 2]"}, {5, "[7 | 8] / [5 | 6]"}, {9, "[11 | 12] / [9 | 10]"}},
                 "Die Blätter beginnen mit den Seiten 1, 5 und 9."},
        Reprints{'B',
                 {{1, "[2 | 8] / [7 | 1]"}, {3, "[4 | 10] / [9 | 3]"}, {5, "[6 | 12] / [11 | 5]"}},
                 "Die Blätter beginnen mit den Seiten 1, 3 und 5."},
        Reprints{'H',
                 {{1, "[12 | 1] / [2 | 11]"}, {3, "[10 | 3] / [4 | 9]"}, {5, "[8 | 5] / [6 | 7]"}},
                 "Die Blätter beginnen mit den Seiten 1, 3 und 5."}),
    [](const ::testing::TestParamInfo<Reprints>& job) { return std::string(1, job.param.mode); });

// A refused reprint formatted the job but sent no setup: the next reprint of the same
// job sends it in front of its sheet.
TEST_F(PrintRunsTest, AReprintAfterARefusedOneSendsTheSetupTheRefusedOneDidNot) {
  writeSource(4);
  io.keyboard.push(keys::Enter);  // closes the refusal's notice
  EXPECT_FALSE(runs.PrintSheet([this] { settings.SheetNumber = 2; }));
  EXPECT_EQ(runs.formatted().pageCount, 4);
  EXPECT_TRUE(printer.taken.empty());
  EXPECT_TRUE(runs.PrintSheet([this] { settings.SheetNumber = 3; }));
  ASSERT_TRUE(startsWithSetup());
  EXPECT_EQ(printed(kPrinterSetupBytes.size()), "[3 | 4]");
}

TEST(SheetFirstPages, NamesEverySheetOrAShortRunOfThem) {
  JobRequest settings;
  settings.PrintMode = print_mode::FourUp;
  EXPECT_EQ(sheetFirstPagesPhrase(settings, formattedPages(4)), "das Blatt beginnt mit der Seite 1");
  EXPECT_EQ(sheetFirstPagesPhrase(settings, formattedPages(32764)),
            "die Blätter beginnen mit den Seiten 1, 5, 9 und so weiter bis 32761");
  settings.PrintMode = print_mode::Booklet;
  EXPECT_EQ(sheetFirstPagesPhrase(settings, formattedPages(32764)),
            "die Blätter beginnen mit den Seiten 1, 3, 5 und so weiter bis 16381");
  EXPECT_EQ(sheetFirstPagesPhrase(settings, formattedPages(0)), "");
}

}  // namespace
}  // namespace seitwerk
