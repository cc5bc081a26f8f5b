// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/page_header.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/formatter.h"
#include "engine/print_runs.h"
#include "engine/source_input.h"
#include "platform/screen/keys.h"
#include "support/print_job.h"
#include "support/scripted_printer.h"
#include "support/temporary_directory.h"

namespace seitwerk {
namespace {

constexpr int kSideRows = 67;

// 14.03.2026 09:05 local time.
std::time_t aFixedTime() {
  std::tm local{};
  local.tm_year = 2026 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 14;
  local.tm_hour = 9;
  local.tm_min = 5;
  local.tm_isdst = -1;
  return std::mktime(&local);
}
const std::string kTime = "14.03.2026 09:05";

// The 80 columns of a File header: the name, blanks, and the right block.
std::string header(const std::string& name, const std::string& right) {
  return name + std::string(80 - name.size() - right.size(), ' ') + right;
}

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int k = 0; k < times; ++k) all += text;
  return all;
}

TEST(FileHeader, NamesTheFileItsTimeAndThePageWithinIt) {
  const std::string long50 = "src/" + std::string(40, 'x') + "/lang.c";
  struct Case {
    const char* what;
    std::string name;
    int page;
    int pages;
    std::string text;
  };
  const Case cases[] = {
      {"a short name", "a.c", 3, 17, header("a.c", kTime + "  Seite 3/17")},
      {"trailing blanks of the menu's name go", "a.c" + std::string(77, ' '), 1, 1,
       header("a.c", kTime + "  Seite 1/1")},
      {"a name that fits just so", std::string(51, 'n'), 9, 9, header(std::string(51, 'n'), kTime + "  Seite 9/9")},
      {"a longer name is cut at the front", "/home/anna/" + long50, 12, 345,
       header("..." + long50.substr(long50.size() - 45) + "  ", kTime + "  Seite 12/345")},
      {"the standard input", "", 1, 2, header("(Standardeingabe)", kTime + "  Seite 1/2")},
      {"a name as the console shows it, in its own characters",
       "gr\xC3\xBC\xC3\x9F"
       "e\x1b.txt",
       1, 1,
       "gr\xC3\xBC\xC3\x9F"
       "e\\x1B.txt" +
           std::string(80 - 13 - 27, ' ') + kTime + "  Seite 1/1"},
      {"a wide character takes two columns, and the cut leaves none in halves", "/home/" + repeated("\u65E5", 40), 3,
       17, "..." + repeated("\u65E5", 23) + "   " + kTime + "  Seite 3/17"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = fileHeader(c.name, headerTime(aFixedTime()), c.page, c.pages);
    EXPECT_EQ(text, c.text);
  }
}

struct ScriptedPrinterOf {
  testing::ScriptedPrinter printer;
};

// Several sources in one run, each with its own File headers.
class ListingRunTest : public ::testing::Test,
                       protected testing::PageFilesWorld,
                       protected ScriptedPrinterOf,
                       protected testing::PrintJob {
 protected:
  ListingRunTest() : PrintJob(*this, printer) {
    image.AtPrintSize(183, 67);
    std::filesystem::current_path(sources.path());
    settings.Listing.Header = HeaderStyle::File;
    io.keyboard.onRead([this](std::size_t) { prompts.push_back(printer.taken.size()); });
  }

  void writeSource(const std::string& name, const std::string& bytes) {
    sources.write(name, bytes);
    const timespec times[2] = {{aFixedTime(), 0}, {aFixedTime(), 0}};
    ::utimensat(AT_FDCWD, sources.file(name).c_str(), times, 0);
  }
  // Row `row` (1 to 67) of every side from `offset` on, in the order printed.
  std::vector<std::string> rowOfEverySide(int row, std::size_t offset) const {
    std::vector<std::string> rows;
    const std::string bytes = printer.text();
    std::size_t at = offset;
    for (int k = 0; at < bytes.size(); ++k) {
      const std::size_t end = bytes.find("\r\n", at);
      if (end == std::string::npos) break;
      if (k % kSideRows == row - 1) rows.push_back(bytes.substr(at, end - at));
      at = end + 2;
    }
    return rows;
  }
  // Row 3 of a side: each half's header (or none) in its 80 line columns.
  static std::string headers(int leftColumn, const std::string& left, int rightColumn, const std::string& right) {
    std::string row(static_cast<std::size_t>(leftColumn - 1), ' ');
    row += left.empty() ? std::string(80, ' ') : left;
    row.resize(static_cast<std::size_t>(rightColumn - 1), ' ');
    row += right;
    return row.substr(0, row.find_last_not_of(' ') + 1);
  }

  testing::TemporaryDirectory sources;
  testing::CurrentDirectoryGuard cwdGuard;
  std::vector<std::size_t> prompts;
};

std::string lines(const std::string& text, int count) {
  std::string bytes;
  for (int k = 1; k <= count; ++k) bytes += text + std::to_string(k) + "\r\n";
  return bytes;
}

// Three files, UTF-8, CP437 and plain, in one 4-up run: each from a new page, the
// page numbers running through, one re-feed, each page's header naming its file.
TEST_F(ListingRunTest, ThreeFilesInOneFourUpRun) {
  writeSource("a.txt", lines("Gr\xC3\xBC\xC3\x9F"
                             "e ",
                             70));
  writeSource("b.txt", lines("M\x81nchen ", 10));
  writeSource("c.txt", lines("c ", 130));
  settings.FileName = "a.txt";
  settings.FurtherFiles = {"b.txt", "c.txt"};
  settings.PrintMode = print_mode::FourUp;
  io.keyboard.push(keys::Esc);
  ASSERT_TRUE(runs.PrintFile());

  EXPECT_EQ(runs.formatted().pageCount, 8);
  EXPECT_EQ(prompts.size(), 1u) << "one re-feed";
  ASSERT_EQ(printer.titles.size(), 1u);
  EXPECT_EQ(printer.titles[0].title, "a.txt + 2");
  const auto head = [](const std::string& name, int p, int q) { return fileHeader(name, kTime, p, q); };
  const std::size_t sides = kPrinterSetupBytes.size();
  // [5 | 6], [1 | 2] / [3 | 4], [7 | 8]
  EXPECT_EQ(rowOfEverySide(3, sides),
            (std::vector<std::string>{headers(3, head("c.txt", 2, 3), 100, head("c.txt", 3, 3)),
                                      headers(3, head("a.txt", 1, 2), 100, head("a.txt", 2, 2)),
                                      headers(3, head("b.txt", 1, 1), 100, head("c.txt", 1, 3)), ""}));
  // Each file begins on a page of its own, and each is decoded on its own.
  const std::vector<std::string> firstLines = rowOfEverySide(4, sides);
  EXPECT_EQ(firstLines[1],
            "  Gr\x81\xE1"
            "e 1" +
                std::string(90, ' ') +
                "Gr\x81\xE1"
                "e 65");
  EXPECT_EQ(firstLines[2], "  M\x81nchen 1" + std::string(88, ' ') + "c 1");
  EXPECT_EQ(rowOfEverySide(9, sides)[1],
            "  Gr\x81\xE1"
            "e 6" +
                std::string(90, ' ') +
                "Gr\x81\xE1"
                "e 70");
  EXPECT_EQ(rowOfEverySide(10, sides)[1],
            "  Gr\x81\xE1"
            "e 7");

  // Under the number header the page numbers run through the files.
  settings.Listing.Header = HeaderStyle::Number;
  const std::size_t before = printer.taken.size();
  io.keyboard.push(keys::Esc);
  ASSERT_TRUE(runs.PrintFile());
  const std::vector<std::string> numbers = rowOfEverySide(3, before + kPrinterSetupBytes.size());
  ASSERT_EQ(numbers.size(), 4u);
  EXPECT_EQ(numbers[2], std::string(64, ' ') + "--   3 --" + std::string(91, ' ') + "--   4 --");
  EXPECT_EQ(rowOfEverySide(4, before + kPrinterSetupBytes.size())[2],
            "  M\x81nchen 1" + std::string(88, ' ') + "c 1");
}

// The booklet's first pass and a reprinted sheet put the File headers over their own
// line columns, from the pages of the run before.
TEST_F(ListingRunTest, BookletColumnsAndAReprintedSheet) {
  writeSource("eins.txt", lines("e", 200));
  writeSource("zwei.txt", lines("z", 10));
  settings.FileName = "eins.txt";
  settings.FurtherFiles = {"zwei.txt"};
  settings.PrintMode = print_mode::Booklet;
  io.keyboard.push(keys::Esc);
  ASSERT_TRUE(runs.PrintFile());
  ASSERT_EQ(runs.formatted().pageCount, 8);
  const auto head = [](const std::string& name, int p, int q) { return fileHeader(name, kTime, p, q); };
  // [2 | 6], [4 | 8] / [7 | 3], [5 | 1]
  EXPECT_EQ(rowOfEverySide(3, kPrinterSetupBytes.size()),
            (std::vector<std::string>{headers(1, head("eins.txt", 2, 4), 95, ""),
                                      headers(1, head("eins.txt", 4, 4), 95, ""),
                                      headers(3, "", 100, head("eins.txt", 3, 4)),
                                      headers(3, head("zwei.txt", 1, 1), 100, head("eins.txt", 1, 4))}));

  const std::size_t before = printer.taken.size();
  io.keyboard.push(keys::Esc);
  ASSERT_TRUE(runs.PrintSheet([this] { settings.SheetNumber = 1; }));
  // [2 | 6] / [5 | 1], reprinted without formatting again.
  EXPECT_EQ(rowOfEverySide(3, before),
            (std::vector<std::string>{headers(1, head("eins.txt", 2, 4), 95, ""),
                                      headers(3, head("zwei.txt", 1, 1), 100, head("eins.txt", 1, 4))}));
}

// The standard input has no time of its own: its header gives the time the run began.
TEST_F(ListingRunTest, TheStandardInputShowsTheTimeTheRunBegan) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const std::string text = "piped\n";
  ASSERT_EQ(::write(pipeEnds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(pipeEnds[1]);
  SystemSourceInput input(io.kit, pipeEnds[0]);
  Formatter piped(settings, pageFiles, io.kit, input);
  PrintRuns pipedRuns{settings, pageFiles, piped, image, device, channel, io.kit};
  settings.FileName = "";
  settings.RunStarted = aFixedTime();
  ASSERT_TRUE(pipedRuns.PrintFile());
  ::close(pipeEnds[0]);
  EXPECT_EQ(printer.titles.back().title, "(stdin)");
  EXPECT_EQ(rowOfEverySide(3, kPrinterSetupBytes.size()).back(), headers(3, fileHeader("", kTime, 1, 1), 100, ""));
}

// A name's character that a printer would take for a command (the heart is CP437 3)
// goes out as transparent print data, as it does in the text.
TEST_F(ListingRunTest, ANamesCommandByteIsPrintedAsItsCharacter) {
  writeSource(
      "\xE2\x99\xA5"
      "1.txt",
      "x\r\n");
  settings.FileName =
      "\xE2\x99\xA5"
      "1.txt";
  ASSERT_TRUE(runs.PrintFile());
  const std::string row = rowOfEverySide(3, kPrinterSetupBytes.size()).back();
  EXPECT_EQ(row.substr(0, 14),
            "  \x1B&p1X\x03"
            "1.txt ")
      << row;
}

// A name's character that the printer cannot print is a '?' in its columns, counted
// and named as the text's own are.
TEST_F(ListingRunTest, ANamesCharacterThePrinterLacksIsCounted) {
  writeSource("\u65E5\u672C.txt", "x\r\n");
  settings.FileName = "\u65E5\u672C.txt";
  ASSERT_TRUE(runs.PrintFile());
  const std::string row = rowOfEverySide(3, kPrinterSetupBytes.size()).back();
  EXPECT_EQ(row.substr(0, 11), "  ? ? .txt ") << row;
  EXPECT_EQ(runs.unprintable(), U"\u65E5\u672C");
}

}  // namespace
}  // namespace seitwerk
