// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/print_summary.h"

#include <gtest/gtest.h>

#include "engine/sheet_layouts.h"

namespace seitwerk {
namespace {

struct Job {
  char mode;
  std::int16_t textPages;
  // Set for a print of one sheet by its number; empty for the whole file.
  std::optional<std::int16_t> sheet = std::nullopt;
  const char* pages = "";  // as --seiten lists them
  // Describes the printer, not the request: it reaches the delivery through PaperPath and is not
  // part of the settings.
  bool duplex = false;
};

JobRequest settingsOf(const Job& job) {
  JobRequest settings;
  // A full path, so that the test can see the summary keep only the last part.
  settings.FileName = "/home/a/bericht.txt";
  settings.PrintMode = job.mode;
  // An empty list leaves Pages at its default. Any other has to be one that parse accepts, as the
  // result is dereferenced directly.
  if (*job.pages) settings.Pages = *PageList::parse(job.pages);
  return settings;
}

FormattedJob formattedOf(const Job& job) {
  FormattedJob formatted;
  // Rounds up to a multiple of four: 5 text pages give (5 + 3) / 4 * 4 = 8 pages, 3 of them
  // padding; 8 stay 8 with none.
  formatted.pageCount = static_cast<std::int16_t>((job.textPages + 3) / 4 * 4);
  formatted.paddingPages = static_cast<std::int16_t>(formatted.pageCount - job.textPages);
  return formatted;
}

// The delivery of the job as the run makes it.
Delivery deliveryOf(const Job& job, const JobRequest& settings, const FormattedJob& formatted) {
  const SheetLayout* layout = sheetLayout(job.mode);
  // A numbered sheet is planned by itself, and the page list and the padding do not thin it out;
  // the whole file goes through both steps below.
  std::optional<SheetPlan> plan = job.sheet ? layout->oneSheet(SheetGeometry{}, formatted.pageCount, *job.sheet)
                                            : layout->wholeFile(SheetGeometry{}, formatted.pageCount);
  if (!job.sheet) {
    // With one text page in two-up the plan has [1 | 2] and [3 | 4]. Pages 2 to 4 are padding, so
    // the second sheet holds no text and drops out.
    plan->markPadding(formatted.lastTextPage());
    plan->keepSheetsHolding(settings.Pages, formatted.lastTextPage());
  }
  return deliver(*plan, PaperPath{job.duplex, SheetOrder::FirstSheetFirst});
}

// The text's pages that went out (the listed ones), the delivery's sheets and passes.
TEST(PrintSummary, CountsThePagesOfTheTextAndTheSheetsThatWentOut) {
  struct Case {
    Job job;
    PassChoice passes;
    int pages;
    int sheets;
    int passCount;
  };
  // The counts differ on purpose. For "4-" of five pages, 4 and 5 lie on [3 | 4] and [5 | 6]: two
  // pages on two sheets. Four-up with 8 pages needs two passes when the paper is fed again, but
  // one when the printer does both sides.
  const Case cases[] = {
      {{print_mode::TwoUp, 1}, PassChoice::Both, 1, 1, 1},  // a one-line file: [3 | 4] is not printed
      {{print_mode::TwoUp, 8}, PassChoice::Both, 8, 4, 1},
      {{print_mode::TwoUp, 5}, PassChoice::Both, 5, 3, 1},
      {{print_mode::FourUp, 8}, PassChoice::Both, 8, 2, 2},
      {{print_mode::Booklet, 12}, PassChoice::Both, 12, 3, 2},
      {{print_mode::FourUp, 8}, PassChoice::SecondOnly, 4, 2, 1},  // [3 | 4] and [7 | 8]
      {{print_mode::TwoUp, 8, std::int16_t{3}}, PassChoice::Both, 2, 1, 1},
      {{print_mode::Booklet, 8, std::int16_t{1}}, PassChoice::Both, 4, 1, 2},
      {{print_mode::FourUp, 5, std::nullopt, "", true}, PassChoice::Both, 5, 2, 1},
      {{print_mode::Booklet, 8, std::int16_t{1}, "", true}, PassChoice::Both, 4, 1, 1},
      {{print_mode::TwoUp, 12, std::nullopt, "5"}, PassChoice::Both, 1, 1, 1},
      {{print_mode::TwoUp, 20, std::nullopt, "9-16"}, PassChoice::Both, 8, 4, 1},
      {{print_mode::FourUp, 20, std::nullopt, "9-16", true}, PassChoice::Both, 8, 2, 1},
      {{print_mode::Folded, 20, std::nullopt, "9-16", true}, PassChoice::Both, 8, 3, 1},
      {{print_mode::TwoUp, 5, std::nullopt, "4-"}, PassChoice::Both, 2, 2, 1},  // the padding counts for none
  };
  for (const Case& c : cases) {
    const JobRequest settings = settingsOf(c.job);
    const FormattedJob formatted = formattedOf(c.job);
    const PrintSummary summary = summaryOfJob(settings, formatted, deliveryOf(c.job, settings, formatted), c.passes);
    const std::string job = std::string(1, c.job.mode) + " " + std::to_string(c.job.textPages) + " " + c.job.pages;
    EXPECT_EQ(summary.source, "bericht.txt");
    EXPECT_EQ(summary.pages, c.pages) << job;
    EXPECT_EQ(summary.sheets, c.sheets) << job;
    EXPECT_EQ(summary.passes, c.passCount) << job;
    // Two-up sheets go out in a single pass even without duplex, so the summary has no second side
    // to mention for them.
    const bool saysDuplex = c.job.duplex && c.job.mode != print_mode::TwoUp;
    EXPECT_EQ(summary.duplex, saysDuplex ? "beidseitig, kurze Kante" : "") << job;
  }
}

TEST(PrintSummary, NothingDeliveredIsAnEmptyJob) {
  JobRequest settings;
  // Copies of nothing are still nothing: the line must not mention them.
  settings.Copies = 3;
  // No delivery stands for a job without any sheet; with no file name set either, the source is
  // given as (stdin).
  const PrintSummary summary = summaryOfJob(settings, FormattedJob{}, std::nullopt, PassChoice::Both);
  EXPECT_EQ(summary.sheets, 0);
  EXPECT_EQ(summaryLine(summary), "seitwerk: (stdin): leer, nichts gedruckt\n");
}

// PCL is named with its printer profile; a PDF has none.
TEST(PrintSummary, TheLineNamesTheJobThePrinterAndTheLanguage) {
  // copies and unprintable are not given here, and the line stays silent about both.
  PrintSummary summary{"bericht.txt", 8, 2, 2, "cups:Q", JobLanguage::Pcl, PclProfile::Laser, ""};
  EXPECT_EQ(summaryLine(summary),
            "seitwerk: bericht.txt: 8 Seiten auf 2 Blättern in 2 Durchgängen an \"cups:Q\" (PCL, Profil laser)\n");
  // Counts of one take the singular. The DeskJet profile is set although the language is PDF, to
  // show that the line leaves it out.
  summary = {"(stdin)", 1, 1, 1, "pdf:x.pdf", JobLanguage::Pdf, PclProfile::DeskJet, "beidseitig"};
  EXPECT_EQ(summaryLine(summary),
            "seitwerk: (stdin): 1 Seite auf 1 Blatt in 1 Durchgang an \"pdf:x.pdf\" (PDF, beidseitig)\n");
  // From here on one summary is changed step by step, so each expected line builds on the one
  // before.
  summary.copies = 2;
  summary.duplex = "";
  EXPECT_EQ(summaryLine(summary),
            "seitwerk: (stdin): 1 Seite auf 1 Blatt in 1 Durchgang, 2 Kopien, an \"pdf:x.pdf\" (PDF)\n");
  // Brings out the profile that was there all along: "Profil deskjet" now follows the language.
  summary.language = JobLanguage::Pcl;
  EXPECT_EQ(
      summaryLine(summary),
      "seitwerk: (stdin): 1 Seite auf 1 Blatt in 1 Durchgang, 2 Kopien, an \"pdf:x.pdf\" (PCL, Profil deskjet)\n");
  // Characters that could not be printed are added after the bracket, at the very end of the line.
  summary.unprintable = 3;
  EXPECT_EQ(
      summaryLine(summary),
      "seitwerk: (stdin): 1 Seite auf 1 Blatt in 1 Durchgang, 2 Kopien, an \"pdf:x.pdf\" (PCL, Profil deskjet), 3 "
      "Zeichen nicht druckbar\n");
}

}  // namespace
}  // namespace seitwerk
