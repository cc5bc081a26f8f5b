// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/start_up.h"

#include "platform/text/cp437.h"
#include "platform/text/translation.h"
#include "printer/page_image.h"

namespace seitwerk {

JobRequest defaultJobRequest(const std::string& startDirectory) {
  JobRequest settings;
  settings.TabWidth = 8;
  settings.FormFeed = false;
  settings.PrintMode = print_mode::TwoUp;
  settings.LinesPerPage = 64;
  // Eighty blanks mean that no file is chosen: Viewers::ShowFile looks for a character other than
  // a blank before it takes this as a name.
  settings.FileName = std::string(80, ' ');
  settings.MarginTrim = 0;
  settings.SheetNumber = 0;
  settings.StartDirectory = startDirectory;
  return settings;
}

namespace {

void configureKit(Kit& kit, PageImage& pageImage) {
  kit.SetFieldBell();
  kit.SetEscape();
  kit.SetBell(550, 3, 500);
  kit.SetColors(14, 1, 0, 7);
  kit.SetMessageBoxColors(7, 5, 15, 5);
  pageImage.AtPrintSize(183, 67);
  kit.SetPickSearch();
  kit.SetPickColors(0, 3, 14, 0);
}

void showStartUpBox(Kit& kit) {
  // Built on the first call and kept, so the text that tr() gives then stays for the whole run.
  static const std::string kSubtitle = cp437(tr("Druckroutinen in Querformat für HP-DeskJet"));
  // Paired with PopColors below, so the kit leaves with the colours 14 on 1 that configureKit set.
  kit.PushColors();
  kit.SetColors(0, 2, 0, 7);
  kit.DrawBox(15, 19, 62, 23, 194, "");
  kit.Say(18, 20, "Seitwerk");
  kit.Say(18, 21, kSubtitle);
  kit.Say(18, 22, tr("  Version 2.0"));
  kit.PopColors();
}

}  // namespace

// The order matters: the fill covers the whole screen and would wipe out a box drawn before it.
void StartUp(Kit& kit, PageImage& pageImage) {
  configureKit(kit, pageImage);
  kit.screen().fill(1, 1, TextScreen::kColumns, TextScreen::kRows, Cell{' ', makeAttr(14, 1)});
  kit.CursorOff();
  showStartUpBox(kit);
}

void Shutdown(Kit& kit, const FormattedJob& job, const ShutdownSteps& steps) {
  // Runs once on either path below: deletePageFiles has to call it, otherwise Shutdown does. A
  // deletePageFiles that forgets it leaves the cursor off and the old picture standing.
  const auto closingScreen = [&kit] {
    kit.CursorOn();
    kit.SetColors(7, 0, 0, 7);
    kit.DrawBox(1, 1, 80, 25, 64, "");
  };
  // A job without pages skips the steps and only closes the screen. Each step may be left empty,
  // hence the tests: calling an empty std::function throws.
  if (job.pageCount > 0) {
    if (steps.releasePageBuffer) steps.releasePageBuffer();
    if (steps.printerReset) steps.printerReset();
  }
  // The page files go while the screen closes; a file that cannot be deleted still
  // ends the program before the cursor is put home.
  if (job.pageCount > 0 && steps.deletePageFiles)
    steps.deletePageFiles(closingScreen);
  else
    closingScreen();
  kit.screen().setCursor(1, 1);
  kit.screen().presentNow();
}

}  // namespace seitwerk
