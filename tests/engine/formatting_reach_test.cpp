// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/formatting_reach.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/formatter.h"
#include "engine/print_runs.h"
#include "engine/source_input.h"
#include "platform/screen/keys.h"
#include "printer/pcl/command_sender.h"
#include "support/print_job.h"
#include "support/scripted_printer.h"

namespace seitwerk {
namespace {

struct Reach {
  const char* list;  // a whole-file run's pages; empty: a reprint of `sheet`
  int sheet;
  HeaderStyle header;
  int lastPage;  // 0: the whole job
  char mode;
  bool countsSourceToEnd;
};

TEST(FormattingReach, IsTheLastPageOfTheLastSheetWhereTheLayoutDoesNotHangOnTheCount) {
  const Reach cases[] = {
      {"", 0, HeaderStyle::Number, 0, '2', false},  // every page
      {"100-200", 0, HeaderStyle::Number, 200, '2', false},
      {"7,3", 0, HeaderStyle::Number, 8, '2', false},
      {"100-201", 0, HeaderStyle::Number, 204, '4', false},
      {"5", 0, HeaderStyle::File, 8, '4', true},
      {"30-", 0, HeaderStyle::Number, 0, '2', false},    // open to the end
      {"1,30-", 0, HeaderStyle::Number, 0, '2', false},  // one item open
      {"3", 0, HeaderStyle::Number, 0, 'B', false},      // the count places the sheets
      {"3", 0, HeaderStyle::Number, 0, 'H', false},
      {"32767", 0, HeaderStyle::Number, 0, '2', false},  // its sheet ends past the numbers
      {"32764", 0, HeaderStyle::Number, 32764, '4', false},
      {"", 7, HeaderStyle::Number, 8, '2', false},
      {"", 5, HeaderStyle::File, 8, '4', true},
      {"", 8, HeaderStyle::Number, 0, '2', false},  // begins no sheet: the refusal names them all
      {"", 3, HeaderStyle::Number, 0, '4', false},
      {"", 1, HeaderStyle::Number, 0, 'B', false},
      {"", 32767, HeaderStyle::Number, 0, '2', false},
  };
  for (const Reach& c : cases) {
    JobRequest settings;
    settings.PrintMode = c.mode;
    settings.Listing.Header = c.header;
    FormattingReach reach;
    if (*c.list != '\0' || c.sheet == 0) {
      settings.Pages = *c.list == '\0' ? PageList{} : *PageList::parse(c.list);
      reach = reachOfWholeFile(settings);
    } else {
      settings.SheetNumber = static_cast<std::int16_t>(c.sheet);
      reach = reachOfSheet(settings);
    }
    const std::string name = std::string(1, c.mode) + " " + c.list + " sheet " + std::to_string(c.sheet);
    EXPECT_EQ(reach.lastPage, c.lastPage) << name;
    EXPECT_EQ(reach.countsSourceToEnd, c.countsSourceToEnd) << name;
  }
}

// Lines of 0 to 150 characters, a tab now and then, so that lines split across the
// edge of a page line and the pages' text differs from page to page.
std::string sourceOfLines(int lines, char tag) {
  std::string text;
  for (int line = 1; line <= lines; ++line) {
    const bool tabs = line % 5 == 0;
    const auto length = static_cast<std::size_t>(tabs ? line % 30 : line * 37 % 151);
    std::string content = std::string(1, tag) + std::to_string(line);
    while (content.size() < length) content += tabs ? "\tx" : " word";
    text += content + "\r\n";
  }
  return text;
}

struct ScriptedPrinterOf {
  testing::ScriptedPrinter printer;
};

class PartFormattingTest : public ::testing::Test,
                           protected testing::FormatterWorld,
                           protected ScriptedPrinterOf,
                           protected testing::PrintJob {
 protected:
  PartFormattingTest() : PrintJob(*this, printer) {
    image.AtPrintSize(183, 67);
    runs.setRefeedPrompt([](RefeedPaper) {});
    pageFiles.setPageNamed([this](std::string_view, std::string_view, int page) { written.push_back(page); });
    sources.write("a.txt", sourceOfLines(900, 'a'));  // 16 pages
    sources.write("b.txt", sourceOfLines(500, 'b'));
    settings.FileName = sources.file("a.txt");
    settings.FurtherFiles = {sources.file("b.txt")};
    // Split at the edge as they were: the run of the whole job sends no setup, so the
    // wrapped lines' arrows would print there as raw bytes.
    settings.Listing.Wrap = LineWrap::Off;
  }

  // What the run of the print mode sends of the whole job, formatted whole.
  std::string fromTheWholeJob(const std::function<void()>& run) {
    std::optional<FormattedJob> whole = formatter.FormatPages();
    EXPECT_TRUE(whole && whole->whole);
    wholePages = whole ? whole->pageCount : 0;
    runs.setFormatted(*whole);
    printer.taken.clear();
    run();
    return printer.text();
  }
  // What a run sent after its setup.
  std::string afterSetup() const {
    const std::string sent = printer.text();
    EXPECT_TRUE(sent.starts_with(kPrinterSetupBytes));
    return sent.substr(std::min(sent.size(), kPrinterSetupBytes.size()));
  }
  std::vector<int> pagesUpTo(int last) const {
    std::vector<int> pages;
    for (int page = 1; page <= last; ++page) pages.push_back(page);
    return pages;
  }

  std::vector<int> written;  // the pages whose files were written, in order
  int wholePages = 0;
};

struct ListedRun {
  char mode;
  const char* list;
  HeaderStyle header;
  int lastPage;  // of the files written
};

class ListedRunTest : public PartFormattingTest, public ::testing::WithParamInterface<ListedRun> {};

// A run of listed pages writes the page files up to its last sheet alone and sends the
// very bytes the whole job's run of that list sends; a header of "Seite p/q" counts the
// rest of its source without page files.
TEST_P(ListedRunTest, WritesThePagesUpToItsLastSheetAndSendsWhatTheWholeJobWould) {
  const ListedRun& c = GetParam();
  settings.PrintMode = c.mode;
  settings.Listing.Header = c.header;
  settings.Pages = *PageList::parse(c.list);
  const std::string whole = fromTheWholeJob([&] { c.mode == '2' ? runs.PrintTwoUp() : runs.PrintFourUp(); });
  ASSERT_GT(wholePages, c.lastPage + 4);

  printer.taken.clear();
  written.clear();
  ASSERT_TRUE(runs.PrintFile());
  EXPECT_EQ(afterSetup(), whole);
  EXPECT_EQ(written, pagesUpTo(c.lastPage));
  EXPECT_FALSE(runs.formatted().whole);
}

INSTANTIATE_TEST_SUITE_P(PrintRuns, ListedRunTest,
                         ::testing::Values(ListedRun{'2', "5-8", HeaderStyle::Number, 8},
                                           ListedRun{'2', "3,11", HeaderStyle::Number, 12},
                                           ListedRun{'4', "6,9", HeaderStyle::Number, 12},
                                           ListedRun{'2', "3", HeaderStyle::File, 4},
                                           ListedRun{'4', "2-5", HeaderStyle::File, 8},
                                           // The second source's first pages, under the first's count.
                                           ListedRun{'2', "17-18", HeaderStyle::File, 18}),
                         [](const ::testing::TestParamInfo<ListedRun>& run) {
                           std::string name = std::string(1, run.param.mode) + "_";
                           for (const char c : std::string(run.param.list)) name += std::isdigit(c) ? c : '_';
                           return name + (run.param.header == HeaderStyle::File ? "_file" : "");
                         });

// A reprint of a print without the menu formats up to its sheet; the menu's reprint
// formats the whole job, which the reprints after it print from.
TEST_F(PartFormattingTest, AReprintFormatsUpToItsSheetOnlyWhereNoOtherRunFollows) {
  settings.SheetNumber = 5;
  const std::string whole = fromTheWholeJob([&] { runs.PrintFourUpSheet(); });
  settings.PrintMode = print_mode::FourUp;

  printer.taken.clear();
  written.clear();
  runs.dropFormatting();
  runs.setReprintKept(false);
  ASSERT_TRUE(runs.PrintSheet([] {}));
  EXPECT_EQ(afterSetup(), whole);
  EXPECT_EQ(written, pagesUpTo(8));

  printer.taken.clear();
  written.clear();
  runs.dropFormatting();
  runs.setReprintKept(true);
  ASSERT_TRUE(runs.PrintSheet([] {}));
  EXPECT_EQ(afterSetup(), whole);
  EXPECT_EQ(written, pagesUpTo(wholePages));
}

// A job formatted only as far as its run printed serves no reprint after it: the
// reprint formats again and sends the setup, as for a job not formatted.
TEST_F(PartFormattingTest, AJobFormattedInPartIsFormattedAgainForTheNextReprint) {
  settings.SheetNumber = 13;
  const std::string whole = fromTheWholeJob([&] { runs.PrintTwoUpSheet(); });

  runs.dropFormatting();
  settings.Pages = *PageList::parse("1-2");
  ASSERT_TRUE(runs.PrintFile());
  ASSERT_FALSE(runs.formatted().whole);
  printer.taken.clear();
  written.clear();
  ASSERT_TRUE(runs.PrintSheet([] {}));
  EXPECT_EQ(afterSetup(), whole);
  EXPECT_EQ(written, pagesUpTo(wholePages));
  EXPECT_TRUE(runs.formatted().whole);
}

// The page limit counts the pages formatted: a reach within it formats up to there
// from a source of more, and one past it, or a count to the end past it, is refused.
TEST_F(PartFormattingTest, ThePageLimitHoldsForThePagesFormatted) {
  SystemSourceInput input(io.kit);
  Formatter limited(settings, pageFiles, io.kit, input, 8);
  settings.FurtherFiles.clear();
  std::string twelvePages;
  for (int line = 0; line < 64 * 12; ++line) twelvePages += "x\r\n";
  useSource(twelvePages);

  std::optional<FormattedJob> limitedJob = limited.FormatPages({8, false});
  ASSERT_TRUE(limitedJob);
  EXPECT_EQ(limitedJob->pageCount, 8);
  EXPECT_FALSE(limitedJob->whole);
  EXPECT_EQ(written, pagesUpTo(8));
  pageFiles.DeletePageFiles();

  io.keyboard.push(keys::Enter);  // closes each refusal's notice
  io.keyboard.push(keys::Enter);
  written.clear();
  EXPECT_FALSE(limited.FormatPages({4, true}));
  EXPECT_EQ(written, pagesUpTo(4));
  EXPECT_FALSE(limited.FormatPages({12, false}));
  EXPECT_EQ(pageFilesLeft(), 0u);
  EXPECT_EQ(io.keyboard.keysLeft(), 0u);

  // A source that ends at the reach is the whole job, padded as ever.
  std::string sixPages;
  for (int line = 0; line < 64 * 6; ++line) sixPages += "x\r\n";
  useSource(sixPages);
  limitedJob = limited.FormatPages({6, false});
  ASSERT_TRUE(limitedJob);
  EXPECT_TRUE(limitedJob->whole);
  EXPECT_EQ(limitedJob->pageCount, 8);
  EXPECT_EQ(limitedJob->paddingPages, 2);
}

}  // namespace
}  // namespace seitwerk
