// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/print_summary.h"

#include <gtest/gtest.h>

namespace seitwerk {
namespace {

// Checks the figures in a print job's summary and the German console line made from them. The
// first two tests pass job settings to summaryOfJob and compare its sheet and pass counts across
// the print modes. The last one fills summaries by hand and gives them to summaryLine, so the
// wording is tested apart from the counting.
TEST(PrintSummary, CountsTheSheetsAndPassesOfEachMode) {
  struct Case {
    char mode;
    std::int16_t pages;
    std::optional<std::int16_t> sheet;
    PassChoice passes;
    int sheets;
    int passCount;
    bool duplex = false;
    std::int16_t padding = 0;
  };
  // Two-up puts 8 pages on 4 sheets, four-up on 2, and a booklet of 12 pages takes 3. Two-up needs
  // one pass; the others need two, or one when duplex or a single pass is chosen. Padding saves a
  // sheet just when it fills it: with 3 of 8 pages padding, page 6 still shares a sheet with page
  // 5.
  const Case cases[] = {
      {print_mode::TwoUp, 8, std::nullopt, PassChoice::Both, 4, 1},
      {print_mode::FourUp, 8, std::nullopt, PassChoice::Both, 2, 2},
      {print_mode::Booklet, 12, std::nullopt, PassChoice::Both, 3, 2},
      {print_mode::FourUp, 8, std::nullopt, PassChoice::SecondOnly, 2, 1},
      {print_mode::TwoUp, 8, std::int16_t{3}, PassChoice::Both, 1, 1},
      {print_mode::Booklet, 8, std::int16_t{1}, PassChoice::Both, 1, 2},
      {print_mode::TwoUp, 8, std::nullopt, PassChoice::Both, 3, 1, false, 3},  // [7 | 8] is not printed
      {print_mode::TwoUp, 8, std::nullopt, PassChoice::Both, 4, 1, true, 1},
      {print_mode::FourUp, 8, std::nullopt, PassChoice::Both, 2, 1, true, 3},
      {print_mode::Booklet, 8, std::int16_t{1}, PassChoice::Both, 1, 1, true},
  };
  for (const Case& c : cases) {
    JobSettings settings;
    settings.FileName = "/home/a/bericht.txt";
    settings.PrintMode = c.mode;
    settings.PageCount = c.pages;
    settings.PaddingPages = c.padding;
    const PrintSummary summary = summaryOfJob(settings, c.sheet, c.passes, PaperPath{c.duplex});
    EXPECT_EQ(summary.source, "bericht.txt");
    // Padding pages stay in this count even where they save a sheet.
    EXPECT_EQ(summary.pages, c.pages);
    EXPECT_EQ(summary.sheets, c.sheets) << c.mode << " " << c.pages;
    EXPECT_EQ(summary.passes, c.passCount) << c.mode << " " << c.pages;
    // Two-up prints a single side, so its summary leaves duplex out even if the paper path has it.
    const bool saysDuplex = c.duplex && c.mode != print_mode::TwoUp;
    EXPECT_EQ(summary.duplex, saysDuplex ? "beidseitig, kurze Kante" : "") << c.mode << " " << c.pages;
  }
}

// Listed pages leave the sheets that hold them, in every mode.
TEST(PrintSummary, CountsTheSheetsThatHoldAListedPage) {
  // Pages 9-16 fill 4 two-up sheets and 2 four-up sheets. The 3 for the folded mode is what nested
  // sheets of 20 pages give: 5, 6, 15, 16, then 7, 8, 13, 14, then 9 to 12.
  const std::pair<char, int> cases[] = {{print_mode::TwoUp, 4}, {print_mode::FourUp, 2}, {print_mode::Folded, 3}};
  for (const auto& [mode, sheets] : cases) {
    JobSettings settings;
    settings.PrintMode = mode;
    settings.PageCount = 20;
    settings.Pages = *PageList::parse("9-16");
    settings.Copies = 3;
    const PrintSummary summary = summaryOfJob(settings, std::nullopt, PassChoice::Both);
    // The page count is the whole text's, not the 8 listed, and the sheet count is for one copy.
    EXPECT_EQ(summary.pages, 20);
    EXPECT_EQ(summary.sheets, sheets) << mode;
    EXPECT_EQ(summary.copies, 3);
  }
}

TEST(PrintSummary, TheLineNamesTheJobThePrinterTheLanguageAndTheProfile) {
  PrintSummary summary{"bericht.txt", 8, 2, 2, "cups:Q", false, PclProfile::Laser, ""};
  EXPECT_EQ(summaryLine(summary),
            "seitwerk: bericht.txt: 8 Seiten auf 2 Blättern in 2 Durchgängen an \"cups:Q\" (PCL, Profil laser)\n");
  summary = {"(stdin)", 4, 1, 1, "pdf:x.pdf", true, PclProfile::DeskJet, "beidseitig"};
  EXPECT_EQ(
      summaryLine(summary),
      "seitwerk: (stdin): 4 Seiten auf 1 Blatt in 1 Durchgang an \"pdf:x.pdf\" (PDF, Profil deskjet, beidseitig)\n");
  summary.copies = 2;
  EXPECT_EQ(summaryLine(summary),
            "seitwerk: (stdin): 4 Seiten auf 1 Blatt in 1 Durchgang, 2 Kopien, an \"pdf:x.pdf\" "
            "(PDF, Profil deskjet, beidseitig)\n");
  // Zero pages replace the whole line, although sheets, passes and copies still hold their earlier
  // values.
  summary.pages = 0;
  EXPECT_EQ(summaryLine(summary), "seitwerk: (stdin): leer, nichts gedruckt\n");
}

}  // namespace
}  // namespace seitwerk
