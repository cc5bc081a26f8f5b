// SPDX-License-Identifier: GPL-3.0-or-later
// The PDF module as the program loads it: found in the build tree, drawing real pages;
// missing or broken, refused with a message that says what is missing.

#include "printer/output/pdf_module_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/program_end.h"
#include "support/english_messages.h"
#include "support/poppler.h"
#include "support/temporary_directory.h"

namespace seitwerk {
namespace {

// Gets a rendering from loadPdfRendering(), first from its default places and then from lists of
// paths that hold no usable module. The drawn side goes through a renderer whose sink gathers the
// bytes in a string; these are written to a file and read back with the poppler tools for page
// count, size and text. The refusals are compared by the text of the ProgramEnd, in German and in
// English.
TEST(PdfModule, TheBuiltModuleDrawsASideAsOnePage) {
  if (const std::string missing = testing::popplerMissing(); !missing.empty()) GTEST_SKIP() << missing;
  testing::TemporaryDirectory dir;
  // Outlives the block because the sink appends to it by reference. Inside, the renderer is
  // declared after the rendering it came from and is therefore destroyed first.
  std::string pdf;
  {
    const std::shared_ptr<PdfRendering> rendering = loadPdfRendering();
    const std::unique_ptr<PdfRenderer> renderer =
        rendering->renderer(PaperSize::Letter, [&](std::string_view bytes) { pdf.append(bytes); });
    CellGrid side(183, 67);
    side.put(0, 2, U"      --   1 --");
    side.put(0, 3, U"Grüße");
    renderer->drawSide(side);
    renderer->endPass();
    EXPECT_EQ(renderer->pages(), 1);
    EXPECT_TRUE(renderer->finish());
    EXPECT_FALSE(renderer->finish()) << "no page since: no document";
  }
  dir.write("out.pdf", pdf);
  const testing::PdfInfo info = testing::pdfInfo(dir.file("out.pdf"));
  EXPECT_EQ(info.pages, 1);
  // Letter lies on its side: 11 inches at 72 points make 792 across, 8.5 inches make 612 down.
  EXPECT_EQ(info.width, 792);
  EXPECT_EQ(info.height, 612);
  // With -layout the run of blanks inside "--   1 --" survives the extraction; the blanks before
  // it are left out of the search.
  const std::string text = testing::commandOutput("pdftotext -layout '" + dir.file("out.pdf") + "' -");
  EXPECT_NE(text.find("--   1 --"), std::string::npos) << text;
  EXPECT_NE(text.find("Grüße"), std::string::npos) << text;
}

TEST(PdfModule, AMissingOrBrokenModuleIsRefusedWithWhatIsMissing) {
  testing::TemporaryDirectory dir;
  std::filesystem::create_directory(dir.path() / "broken");
  // This file exists but is no shared object, so finding it succeeds and loading it fails.
  dir.write("broken/seitwerk-pdf.so", "no library");
  const std::string none = dir.file("none/seitwerk-pdf.so");
  const std::string broken = dir.file("broken/seitwerk-pdf.so");
  struct Case {
    std::vector<std::string> places;
    std::string message;
  };
  // When no place has the module, the message lists the places in the order given. When a later
  // one has a file, the missing one before it is passed over and the message names the file that
  // failed to load.
  const Case cases[] = {
      {{none, dir.file("other/seitwerk-pdf.so")},
       "seitwerk: Für die PDF-Ausgabe fehlt das Modul seitwerk-pdf.so (gesucht: " + none + ", " +
           dir.file("other/seitwerk-pdf.so") + "). Ein Drucker als Datei (file:PFAD) geht ohne es.\n"},
      {{none, broken}, "seitwerk: Das PDF-Modul \"" + broken + "\" kann nicht geladen werden: "},
  };
  for (const Case& c : cases) {
    try {
      loadPdfRendering(c.places);
      ADD_FAILURE() << "loaded from " << c.places.back();
    } catch (const ProgramEnd& refused) {
      EXPECT_EQ(refused.status(), 2);
      // Only the beginning is compared, because the broken module's message goes on with a cause
      // that the expected text leaves out.
      EXPECT_EQ(refused.consoleText().substr(0, c.message.size()), c.message);
      // The package hint has to close the message, after that cause.
      if (c.places.back() == broken) {
        EXPECT_NE(refused.consoleText().find("(Debian-Pakete libcairo2, libfontconfig1).\n"), std::string::npos)
            << refused.consoleText();
      }
    }
  }
}

TEST(PdfModule, InEnglishAMissingModuleIsRefusedInEnglish) {
  // Created before the load, so that it is in force when the refusal is worded.
  const testing::EnglishMessages english;
  testing::TemporaryDirectory dir;
  const std::string none = dir.file("none/seitwerk-pdf.so");
  try {
    loadPdfRendering({none});
    ADD_FAILURE() << "loaded from " << none;
  } catch (const ProgramEnd& refused) {
    EXPECT_EQ(refused.consoleText(), "seitwerk: The PDF output lacks the module seitwerk-pdf.so (looked for: " +
                                         none + "). A printer as a file (file:PATH) works without it.\n");
  }
}

}  // namespace
}  // namespace seitwerk
