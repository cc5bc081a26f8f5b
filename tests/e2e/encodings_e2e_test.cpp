// SPDX-License-Identifier: GPL-3.0-or-later
// A UTF-8 text file with a UTF-8 name, through the real program: its name in the file
// dialog and on row 3, its text's own characters in "Lesen", and the CP437 bytes of its
// print.

#include <gtest/gtest.h>

#include "support/seitwerk_pane.h"

namespace seitwerk::testing {
namespace {

TEST(EncodingsE2e, AUtf8FileShowsAndPrintsItsUmlautsOneColumnEach) {
  SeitwerkPane pane{SEITWERK_BINARY};
  std::string umlauts;
  for (int k = 0; k < 80; ++k) umlauts += "ä";
  pane.writeFile("Grüße.txt", "Grüße aus Köln – „Straße“ …\n" + umlauts + "\nN\bNA\bAM\bME\bE\n");
  pane.start();
  pane.awaitMainMenu();
  pane.session().type("D");
  pane.awaitText(3, 4, " Grüße.txt ");
  pane.session().sendKeys({"Enter"});
  pane.awaitText(2, 3, "Grüße.txt ");

  pane.session().type("L");
  const CapturedScreen viewer =
      pane.awaitSteady([](const CapturedScreen& s) { return s.text(2, 2, 5) == "Grüße"; }, "the text in the viewer");
  EXPECT_EQ(viewer.text(35, 1, 13), "─ Grüße.txt ─");  // centred by cells
  EXPECT_EQ(viewer.text(2, 2, 40), "Grüße aus Köln – „Straße“ …             ");
  std::string shown;
  for (int k = 0; k < 78; ++k) shown += "ä";
  EXPECT_EQ(viewer.text(2, 3, 78), shown);
  EXPECT_EQ(viewer.text(2, 4, 5), "NAME ");
  pane.session().sendKeys({"Escape"});
  pane.awaitMainMenu(47);

  pane.session().type("P");
  pane.awaitText(55, 6, "  fertig  ");
  // The DeskJet's PC-8 has no ellipsis.
  pane.awaitText(14, 13, " 1 Zeichen ist auf diesem Drucker nicht druckbar (…) ");
  pane.session().sendKeys({"Enter"});
  pane.awaitSteady([](const CapturedScreen& s) { return s.text(14, 13, 10) != " 1 Zeichen"; }, "the box closed");
  pane.session().type("E");
  pane.awaitExit();
  EXPECT_EQ(pane.session().exitStatus(), 0);
  const std::string output = pane.printerOutput();
  EXPECT_NE(output.find("Gr\x81\xE1"
                        "e aus K\x94ln - \"Stra\xE1"
                        "e\" ?\r\n"),
            std::string::npos);
  EXPECT_NE(output.find(std::string(80, '\x84') + "\r\n"), std::string::npos) << "80 umlauts on one line";
  EXPECT_NE(output.find("\x1B(s3BNAME\x1B(s0B"), std::string::npos) << "the overstrike bold";
  EXPECT_EQ(output.find('\xC3'), std::string::npos) << "no UTF-8 byte reaches the printer";
}

}  // namespace
}  // namespace seitwerk::testing
