// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/channel/printer_channel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/program_end.h"
#include "platform/screen/keys.h"
#include "platform/text/cp437.h"
#include "support/kit_fixture.h"
#include "support/scripted_printer.h"

namespace seitwerk {
namespace {

using testing::KitWorld;
using testing::ScriptedPrinter;

// Exercises the channel's byte loop: query the status, send one byte, and hold with a prompt in
// the top line while the printer reports a fault. A scripted printer supplies the answers to
// queries and sends in order, beside a simulated screen, keyboard, speaker and clock. Two ways
// lead out of the hold: the printer turns ready, which gives the top line back and sends the held
// byte, or Esc, which ends in ProgramEnd with code 160. Further tests cover the status classes,
// the error halt and a hold prompt supplied by the caller.
constexpr std::uint8_t kReady = printer_status::Ready;
constexpr std::uint8_t kOutOfPaper = 0x38;  // selected, I/O error, out of paper
constexpr std::uint8_t kOffline = 0x08;     // I/O error, not selected

// A top-line text filled with blanks to the 80 columns (measured in screen cells).
std::string padded(const std::string& utf8) { return utf8 + std::string(80 - cp437(utf8).size(), ' '); }

class PrinterChannelTest : public ::testing::Test {
 protected:
  // Gives the screen a recognisable state before each test, so that a prompt which fails to
  // restore text, colours or cursor shows up. Printing must be switched on here, because a channel
  // with printing off drops what is written.
  PrinterChannelTest() {
    world.kit.SetColors(14, 1, 0, 7);
    world.kit.Say(1, 1, "Top line of the menu");
    // One cell in other colours makes the saved-row comparison catch a restore that brings back
    // the characters but repaints the row evenly.
    world.screen.setAttr(3, 1, makeAttr(15, 4));
    world.kit.Say(1, 2, "second row");
    world.screen.setCursor(33, 12);
    channel.setPrintingOn(true);
  }

  // Row 1 as it is at every printer query, for a look at the prompt while waiting.
  void watchTopLine() {
    printer.onEvent([this] { topLines.push_back(world.text(1, 1, 80)); });
  }
  // Compares whole 80-cell rows, so leftovers behind the prompt count as a mismatch. Without
  // watchTopLine before the write there are no rows to search and the answer is false.
  bool promptShown(const std::string& line) const {
    for (const std::string& seen : topLines)
      if (seen == padded(line)) return true;
    return false;
  }

  KitWorld world;
  ScriptedPrinter printer;
  // Stands below the printer and the world because members are built in declaration order, and
  // both must exist when the channel is constructed with them.
  PrinterChannel channel{printer, world.kit};
  std::vector<std::string> topLines;
};

TEST_F(PrinterChannelTest, ReadyPrinterCostsOneQueryAndOneSendPerByte) {
  const auto before = world.screen.saveRow(1);
  channel.write("AB");
  channel.write(std::uint8_t{0xE4});
  channel.writeLineEnd();

  EXPECT_EQ(printer.taken, (std::vector<std::uint8_t>{'A', 'B', 0xE4, '\r', '\n'}));
  EXPECT_EQ(printer.statusQueries, 5);
  EXPECT_EQ(printer.sends, 5);
  EXPECT_EQ(printer.runs, 3);     // one delivery a write operation
  EXPECT_EQ(printer.flushes, 0);  // a delivery is handed over, not forced out
  EXPECT_EQ(world.screen.saveRow(1), before);
  EXPECT_EQ(world.clock.sleptMs(), 0);
}

TEST_F(PrinterChannelTest, DeliversWhenTheBufferIsFullAndAtTheEndOfEachWrite) {
  struct Case {
    std::size_t length;
    int deliveries;
  };
  // The buffer holds 128 bytes: 129 go out as 128 + 1 and 300 as 128 + 128 + 44. Exactly 128 make
  // one delivery, with no empty one after it.
  for (const Case c : {Case{127, 1}, Case{128, 1}, Case{129, 2}, Case{300, 3}}) {
    ScriptedPrinter fresh;
    PrinterChannel output(fresh, world.kit);
    output.setPrintingOn(true);
    std::string bytes;
    for (std::size_t i = 0; i < c.length; ++i) bytes.push_back(static_cast<char>(i));
    output.write(bytes);
    EXPECT_EQ(fresh.text(), bytes) << c.length;
    EXPECT_EQ(fresh.runs, c.deliveries) << c.length;
  }
}

TEST_F(PrinterChannelTest, BytesWrittenWhilePrintingIsOffReachNoPrinter) {
  channel.setPrintingOn(false);
  // An offline printer would raise the prompt at the first query, so the untouched top line shows
  // that dropped bytes skip the status check too.
  printer.setSteady(kOffline);
  channel.write("dropped\r\n");
  EXPECT_TRUE(printer.taken.empty());
  EXPECT_EQ(printer.statusQueries, 0);
  EXPECT_EQ(world.text(1, 1, 20), "Top line of the menu");

  channel.setPrintingOn(true);
  printer.setSteady(kReady);
  channel.write("kept");
  EXPECT_EQ(printer.text(), "kept");  // nothing of the dropped bytes comes later
}

TEST_F(PrinterChannelTest, PaperRunningOutHoldsTheByteAndRestoresTheTopLine) {
  const auto topBefore = world.screen.saveRow(1);
  const auto rowTwoBefore = world.screen.saveRow(2);
  watchTopLine();
  // A and B go out; before C the paper is out for three polls.
  printer.script({kReady, kReady, kReady, kReady, kOutOfPaper, kOutOfPaper, kOutOfPaper, kOutOfPaper});
  int presented = 0;
  world.screen.setChangeListener([&](bool now) { presented += now ? 1 : 0; });

  channel.write("ABCDE");

  EXPECT_EQ(printer.text(), "ABCDE");
  EXPECT_TRUE(promptShown("KEIN Papier im Drucker. Druckerbereitstellung erwartet.  <Esc> =Verlassen."));
  EXPECT_EQ(world.screen.saveRow(1), topBefore);
  EXPECT_EQ(world.screen.saveRow(2), rowTwoBefore);
  EXPECT_EQ(world.screen.cursorColumn(), 33);
  EXPECT_EQ(world.screen.cursorRow(), 12);
  EXPECT_GT(world.clock.sleptMs(), 0);  // the wait polls at an interval
  EXPECT_EQ(presented, 1);              // the prompt is on the terminal while it waits
}

TEST_F(PrinterChannelTest, ASendThatReportsAFaultSendsTheSameByteAgain) {
  watchTopLine();
  // Status before A ready, its send reports an I/O error; the wait finds it ready.
  printer.script({kReady, 0x18});
  channel.write("AB");
  // The scripted printer records a byte even when its send reports a fault, hence the two A's: one
  // from the failed send, one from the repeat after the wait.
  EXPECT_EQ(printer.text(), "AAB");
  // Ready again by the wait's own query: the prompt shows its second part only.
  EXPECT_TRUE(promptShown(" Druckerbereitstellung erwartet.  <Esc> =Verlassen."));
  EXPECT_EQ(world.text(1, 1, 20), "Top line of the menu");
}

TEST_F(PrinterChannelTest, PromptNamesTheFaultInTheStandardColours) {
  struct Case {
    std::uint8_t status;
    const char* prompt;
  };
  const Case cases[] = {
      {0x08, "Drucker nicht ausgewählt. Druckerbereitstellung erwartet.  <Esc> =Verlassen."},
      {0x18, "Drucker nicht ausgewählt. Druckerbereitstellung erwartet.  <Esc> =Verlassen."},
      {0x28, "KEIN Papier im Drucker. Druckerbereitstellung erwartet.  <Esc> =Verlassen."},
      {0x00, "Drucker nicht ausgewählt oder ohne Papier.  <Esc> =Verlassen."},
      {0x30, "Drucker nicht ausgewählt oder ohne Papier.  <Esc> =Verlassen."},
  };
  for (const Case& c : cases) {
    ScriptedPrinter faulty;
    PrinterChannel output(faulty, world.kit);
    output.setPrintingOn(true);
    // Three faulty answers keep the wait going until the third look at the screen, which finds the
    // complete prompt. After them the printer is ready and the byte goes out.
    faulty.script({c.status, c.status, c.status});
    std::vector<std::string> seen;
    std::vector<std::uint8_t> attrs;
    std::string rowTwo;
    faulty.onEvent([&] {
      seen.push_back(world.text(1, 1, 80));
      attrs.push_back(world.attr(80, 1));
      rowTwo = world.text(1, 2, 10);
    });
    output.write("x");
    // Must be an ASSERT: the next lines index element 2, which would be out of bounds after too
    // few events.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[2], padded(c.prompt)) << int(c.status);
    // Column 80 lies in the blanks behind the text, so this shows that the prompt colours the full
    // row and not just its words.
    EXPECT_EQ(attrs[2], makeAttr(14, 1)) << int(c.status);
    EXPECT_EQ(rowTwo, "second row");
    EXPECT_EQ(faulty.text(), "x");
  }
}

TEST_F(PrinterChannelTest, KeysOtherThanEscAreSwallowedDuringTheWait) {
  world.keyboard.push({keys::character('x'), keys::Space, keys::Enter});
  // Enough offline answers for the wait to read all three keys before the printer turns ready.
  printer.script({kOffline, kOffline, kOffline, kOffline, kOffline, kOffline});
  channel.write("AB");
  EXPECT_EQ(world.keyboard.keysLeft(), 0u);
  EXPECT_EQ(printer.text(), "AB");
  EXPECT_EQ(world.text(1, 1, 20), "Top line of the menu");
}

// Expects the halt window for a message of one line: six rows in colours 14 on 0, with the cursor
// left on row 7 below it. A longer message moves the dashes and the cursor down, so it needs
// checks of its own.
void expectHaltScreen(const KitWorld& world, const std::string& errorLine, const std::string& message) {
  EXPECT_EQ(world.text(1, 1, 80), padded(""));
  EXPECT_EQ(world.text(1, 2, 80), padded("Programmhalt."));
  EXPECT_EQ(world.text(1, 3, 80), padded(errorLine));
  EXPECT_EQ(world.text(1, 4, 80), padded(message));
  EXPECT_EQ(world.text(1, 5, 80), std::string(80, '-'));
  EXPECT_EQ(world.text(1, 6, 80), padded(""));
  for (int row = 1; row <= 6; ++row) EXPECT_EQ(world.attr(40, row), makeAttr(14, 0)) << row;
  EXPECT_EQ(world.screen.cursorColumn(), 1);
  EXPECT_EQ(world.screen.cursorRow(), 7);
}

TEST_F(PrinterChannelTest, EscGivesUpWithTheErrorHaltAndNothingMoreIsSent) {
  world.keyboard.push({keys::character('a'), keys::Esc});
  // The first two answers let A through, its query and its send; the third stops B. The wait then
  // swallows the 'a' key and gives up at Esc, so B is not sent.
  printer.script({kReady, kReady, kOffline, kOffline, kOffline});
  try {
    channel.write("AB");
    FAIL() << "Esc must end the program";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status(), 160);
    EXPECT_NE(end.consoleText().find("Programmabbruch durch Benutzer wegen Druckerfehlers."), std::string::npos);
  }
  expectHaltScreen(world, "Fehler Nr. 160 (Schreibfehler bei Zugriff auf Peripheriegerät)",
                   "Programmabbruch durch Benutzer wegen Druckerfehlers.");
  EXPECT_EQ(world.kit.error().code, 160);
  EXPECT_EQ(world.speaker.tones.size(), 1u);
  EXPECT_EQ(printer.text(), "A");

  // Taken after the abort, because the polls of the wait have raised the count; from here neither
  // a write nor the close may query again.
  const int queries = printer.statusQueries;
  channel.write("after the abort");
  channel.close();
  EXPECT_EQ(printer.text(), "A");
  EXPECT_EQ(printer.statusQueries, queries);
  EXPECT_FALSE(channel.isOpen());
}

TEST_F(PrinterChannelTest, EscWinsEvenWhenThePrinterTurnsReadyInTheSamePoll) {
  world.keyboard.push(keys::Esc);
  printer.script({kOffline, kOffline});  // the poll after the Esc finds it ready
  // The key has to be honoured before the good status is acted on, or the operator's Esc would be
  // lost and A printed.
  EXPECT_THROW(channel.write("A"), ProgramEnd);
  EXPECT_TRUE(printer.taken.empty());
  EXPECT_EQ(world.kit.error().code, 160);
}

TEST_F(PrinterChannelTest, ClosingEndsTheOutput) {
  channel.write("open");
  channel.close();
  EXPECT_FALSE(channel.isOpen());
  channel.write("closed");
  EXPECT_EQ(printer.text(), "open");
}

TEST_F(PrinterChannelTest, PrinterReadyLooksAtSelectedAndPaperOnly) {
  struct Case {
    std::uint8_t number;
    std::uint8_t status;
    bool ready;
  };
  // Ready means bit 4 set and bit 5 clear: 0x18 passes in spite of its error bit, 0x30 fails for
  // paper, 0x08 for selection. Numbers 0, 4 and 255 reach the same printer as 1.
  const Case cases[] = {{1, 0x18, true},  {0, 0x18, true},  {4, 0x90, true},  {255, 0x10, true},
                        {1, 0x30, false}, {1, 0x08, false}, {1, 0x00, false}, {1, 0x98, true}};
  for (const Case& c : cases) {
    ScriptedPrinter first(c.status);
    PrinterChannel output(first, world.kit);
    EXPECT_EQ(output.PrinterReady(c.number), c.ready) << int(c.number) << " " << int(c.status);
    EXPECT_EQ(first.statusQueries, 1) << int(c.number);
  }
  // The same 0x18 that PrinterReady accepts is NotSelected here, since the status class also heeds
  // the error bit.
  printer.setSteady(0x18);
  EXPECT_EQ(channel.PrinterStatus(), printer_class::NotSelected);
}

// Numbers 2 and 3 are refused without a query; the channel's own printer must not answer for them.
TEST_F(PrinterChannelTest, TheSecondAndThirdPrinterAreNotThere) {
  for (std::uint8_t number : std::initializer_list<std::uint8_t>{2, 3}) {
    EXPECT_FALSE(channel.PrinterReady(number));
  }
  EXPECT_EQ(printer.statusQueries, 0);
}

TEST(PrinterStatusClass, ClassifiesByBitsThreeFourAndFive) {
  struct Case {
    std::uint8_t status;
    int statusClass;
  };
  // With bit 3 set, bit 5 decides between 32 and 0, whatever bit 4 says: 0x38 gives 32, 0x18 gives
  // 0. With bit 3 clear, bit 4 alone gives 16 and the rest is 64. Other bits do not count, so 0xD1
  // is 16 like 0x10.
  const Case cases[] = {{0x10, 16}, {0x90, 16}, {0xD1, 16}, {0x08, 0},  {0x18, 0},  {0x88, 0},
                        {0x28, 32}, {0x38, 32}, {0x00, 64}, {0x20, 64}, {0x30, 64}, {0x80, 64}};
  for (const Case& c : cases) EXPECT_EQ(classifyPrinterStatus(c.status), c.statusClass) << int(c.status);
}

TEST(PrintError, StoresTheErrorAndHaltsWithItsCode) {
  KitWorld world;
  try {
    PrintError(world.kit, 217, "[AtPrint]");
    FAIL() << "PrintError must not return";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status(), 217);
  }
  EXPECT_EQ(world.kit.error().code, 217);
  EXPECT_EQ(world.kit.error().message, "[AtPrint]");
  expectHaltScreen(world, "Fehler Nr. 217 (Zu wenig Platz im Arbeitsspeicher)", "[AtPrint]");
}

TEST(PrintError, AMessageOfTwoLinesGrowsTheWindow) {
  KitWorld world;
  // Marks a row under the enlarged window, to show that the window grows by just the one row the
  // second line needs.
  world.kit.Say(1, 9, "below");
  EXPECT_THROW(PrintError(world.kit, 217, "[AtPrint]\n[AtPrintControl]"), ProgramEnd);
  EXPECT_EQ(world.text(1, 4, 9), "[AtPrint]");
  EXPECT_EQ(world.text(1, 5, 16), "[AtPrintControl]");
  EXPECT_EQ(world.text(1, 6, 80), std::string(80, '-'));
  EXPECT_EQ(world.text(1, 7, 80), padded(""));
  EXPECT_EQ(world.text(1, 9, 5), "below");
  EXPECT_EQ(world.screen.cursorRow(), 8);
}

}  // namespace
}  // namespace seitwerk

namespace seitwerk {
namespace {

// A given hold prompt replaces the top line: asked with the fault's class, it says
// whether to try again; the screen is not touched.
TEST_F(PrinterChannelTest, AGivenHoldPromptDecidesBetweenRetryAndGivingUp) {
  std::vector<int> asked;
  channel.setHoldPrompt([&](int statusClass, bool) {
    asked.push_back(statusClass);
    // The size is taken after the push: 1 at the first question means try again, 2 at the second
    // gives up.
    return asked.size() < 2;
  });
  printer.script({kReady, kOutOfPaper, kOutOfPaper, kOffline, kOffline, kOffline});
  try {
    channel.write("AB");
    FAIL() << "the second answer gives up";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status(), PrinterChannel::kOperatorAbort);
  }
  EXPECT_EQ(asked, (std::vector<int>{printer_class::OutOfPaper, printer_class::NotSelected}));
  EXPECT_EQ(printer.text(), "AA") << "the held byte is sent again after the first answer";
  // With a prompt of the caller's, the keyboard is left to that prompt; the channel does not look
  // for Esc itself.
  EXPECT_EQ(world.keyboard.keysRead(), 0u);
}

TEST_F(PrinterChannelTest, WaitUntilReadyAsksWhileThePrinterIsNotReady) {
  int asked = 0;
  // The count is raised before the comparison, so the answer is to try again each time and only
  // the printer's turning ready can end the wait.
  channel.setHoldPrompt([&](int, bool) { return ++asked > 0; });
  printer.script({kOffline, kOffline, kOffline, kOffline, kReady});
  channel.waitUntilReady();
  // Four offline answers lead to two questions, not four: the status is read more than once on the
  // way to a question.
  EXPECT_EQ(asked, 2);
  channel.waitUntilReady();
  EXPECT_EQ(asked, 2) << "a ready printer is not asked about";
  EXPECT_TRUE(printer.taken.empty());
}

}  // namespace
}  // namespace seitwerk
