// SPDX-License-Identifier: GPL-3.0-or-later
// "Lesen" shows a text's own characters, read from its character set as the printing
// reads it: a wide character in two cells, never cut in two by the window's edge, a
// combining mark over its character's cell; in a terminal of a smaller set what it has,
// '?' for the rest. Its printout keeps to what the printer's PC-8 has.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "support/seitwerk_pane.h"

namespace seitwerk::testing {
namespace {

const std::string kFirstLine = "Preis: 12 € – Привет – Ωμέγα – 日本語 – Cafe\u0301";
// The wide character after 77 letters would stand in the last column inside the frame.
const std::string kSecondLine = std::string(77, 'a') + "日本";

CapturedScreen openViewer(SeitwerkPane& pane, const std::string& bytes,
                          const std::map<std::string, std::string>& environment = {}) {
  pane.writeFile("text.txt", bytes);
  pane.start(environment);
  pane.awaitMainMenu();
  pane.chooseFile("text.txt");
  pane.session().type("L");
  return pane.awaitSteady(
      [](const CapturedScreen& s) { return s.text(2, 2, 6) == "Preis:" || s.text(2, 2, 2) == "€ "; },
      "the text in the viewer");
}

int cursorColumn(TmuxSession& session) { return std::stoi(session.query("#{cursor_x}")) + 1; }

TEST(ViewerCharactersE2e, AUtf8TerminalShowsEachCharacterInItsCells) {
  SeitwerkPane pane{SEITWERK_BINARY};
  const CapturedScreen viewer = openViewer(pane, kFirstLine + "\n" + kSecondLine + "\n");
  EXPECT_EQ(viewer.text(2, 2, 44), kFirstLine);
  EXPECT_EQ(viewer.at(33, 2).text, "日");
  EXPECT_EQ(viewer.at(34, 2).text, "") << "its right half";
  EXPECT_EQ(viewer.text(35, 2, 7), "本語 – ");
  EXPECT_EQ(viewer.at(45, 2).text, "e\u0301");
  EXPECT_EQ(viewer.at(46, 2).text, " ");
  EXPECT_EQ(viewer.text(2, 3, 79), std::string(77, 'a') + " │") << "日 would be cut by the frame";
  for (int column = 2; column <= 79; ++column) EXPECT_EQ(viewer.attr(column, 2), 0x1E) << column;

  // At the line's end the window has scrolled by columns: 日本 whole, the cursor after it.
  pane.session().sendKeys({"Down", "End"});
  const CapturedScreen end =
      pane.awaitSteady([](const CapturedScreen& s) { return s.text(75, 3, 4) == "日本"; }, "the line's end");
  EXPECT_EQ(end.text(2, 3, 79), std::string(73, 'a') + "日本 │");
  EXPECT_EQ(cursorColumn(pane.session()), 79);
  // Left goes from character to character: onto 本, then onto 日.
  pane.session().sendKeys({"Left"});
  EXPECT_TRUE(pane.session().waitFor([&](const CapturedScreen&) { return cursorColumn(pane.session()) == 77; }));
  pane.session().sendKeys({"Left"});
  EXPECT_TRUE(pane.session().waitFor([&](const CapturedScreen&) { return cursorColumn(pane.session()) == 75; }));
  pane.session().sendKeys({"Home"});
  pane.awaitSteady([](const CapturedScreen& s) { return s.text(2, 3, 79) == std::string(77, 'a') + " │"; },
                   "the line from its start again");

  // The printout in PC-8, as the page text prints on the DeskJet: what PC-8 lacks is
  // '?' in its columns, the dash its look-alike, the accent left out.
  pane.session().sendKeys({"F1"});
  pane.await([](const CapturedScreen& s) { return s.rowText(13).find("Drucken ?") != std::string::npos; },
             "the print question");
  pane.session().type("j");
  pane.await([&](const CapturedScreen&) { return pane.printerOutput().find('\f') != std::string::npos; },
             "the printout");
  EXPECT_NE(pane.printerOutput().find("          Preis: 12 ? - ?????? - \xEA???\xE0 - ? ? ?  - Cafe\r\n" +
                                      std::string(10, ' ') + std::string(77, 'a') + "? ?\r\n"),
            std::string::npos)
      << pane.printerOutput();
}

TEST(ViewerCharactersE2e, AnAsciiTerminalShowsQuestionMarksForTheRestInTheSameCells) {
  const std::string text = kFirstLine + "\n" + kSecondLine + "\n";
  SeitwerkPane utf8Pane{SEITWERK_BINARY};
  const CapturedScreen utf8 = openViewer(utf8Pane, text);
  SeitwerkPane asciiPane{SEITWERK_BINARY};
  const CapturedScreen ascii = openViewer(asciiPane, text, {{"LANG", "C"}});
  EXPECT_EQ(ascii.text(2, 2, 44), "Preis: 12 ? ? ?????? ? ????? ? ? ? ?  ? Caf?");
  EXPECT_EQ(differencesFromAscii(utf8, ascii), "");
}

TEST(ViewerCharactersE2e, ALatin9TerminalGetsWhatItsSetHas) {
  SeitwerkPane pane{SEITWERK_BINARY};
  const std::string locales = (pane.root() / "locales").string();
  const std::string compile = "localedef -i de_DE -f ISO-8859-15 " + locales + "/de_DE.ISO-8859-15 >/dev/null 2>&1";
  if (std::system(("mkdir -p " + locales + " && " + compile).c_str()) != 0)
    GTEST_SKIP() << "no locale sources to compile de_DE.ISO-8859-15 from";
  pane.writeFile("text.txt", "Grüße € Привет 日本\n");
  pane.start({{"LOCPATH", locales}, {"LANG", "de_DE.ISO-8859-15"}});
  pane.awaitMainMenu();
  pane.chooseFile("text.txt");
  pane.startRecording();
  pane.session().type("L");
  EXPECT_TRUE(
      pane.awaitRecorded("Gr\xFC\xDF"
                         "e \xA4 ?????? ? ? "))
      << pane.recorded();
}

// Each character set the printing reads, by --zeichen or found by auto.
TEST(ViewerCharactersE2e, EveryCharacterSetOfThePrintingShowsItsCharacters) {
  std::string utf16 = "\xFF\xFE";
  for (const char16_t unit : std::u16string(u"€ Привет Ωμέγα 日本語\n")) {
    utf16 += static_cast<char>(unit & 0xFF);
    utf16 += static_cast<char>(unit >> 8);
  }
  const struct {
    const char* encoding;
    std::string bytes;
    std::string shown;
    int cells;
  } cases[] = {
      {"auto", "€ Привет Ωμέγα 日本語\n", "€ Привет Ωμέγα 日本語 ", 22},
      {"auto", utf16, "€ Привет Ωμέγα 日本語 ", 22},
      {"latin9", "\xA4 \xBC\xBD \xFC\n", "€ Œœ ü ", 7},
      {"cp1252", "\x80 \x84\x93 \x96\n", "€ „“ – ", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding);
    SeitwerkPane pane{SEITWERK_BINARY};
    pane.writeFile("text.txt", c.bytes);
    pane.start({{"SEITWERK_ZEICHEN", c.encoding}});
    pane.awaitMainMenu();
    pane.chooseFile("text.txt");
    pane.session().type("L");
    const CapturedScreen viewer =
        pane.awaitSteady([](const CapturedScreen& s) { return s.text(2, 2, 2) == "€ "; }, "the text in the viewer");
    EXPECT_EQ(viewer.text(2, 2, c.cells), c.shown);
  }
}

}  // namespace
}  // namespace seitwerk::testing
