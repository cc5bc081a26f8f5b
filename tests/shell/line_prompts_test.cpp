// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/line_prompts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/os/program_end.h"
#include "printer/channel/printer_channel.h"
#include "shell/progress_line.h"
#include "support/doubles/manual_clock.h"

namespace seitwerk {
namespace {

// Pipes stand in for the terminal: the test types into one and reads what the prompt
// wrote from the other.
struct Pipe {
  // -1 marks an end that is not open; closeWriteEnd and the destructor check for it before they
  // close.
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(::pipe(fds), 0); }
  ~Pipe() {
    // Goes through closeWriteEnd because drain or a test may have closed this end already; closing
    // the same number twice could hit a descriptor opened since.
    closeWriteEnd();
    if (fds[0] >= 0) ::close(fds[0]);
  }
  int readEnd() const { return fds[0]; }
  int writeEnd() const { return fds[1]; }
  void write(const std::string& text) const {
    // Nobody reads while this writes, so the text has to fit the pipe's buffer or the test would
    // block here. The count check catches a short write.
    EXPECT_EQ(::write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void closeWriteEnd() {
    if (fds[1] >= 0) ::close(fds[1]);
    // Makes a second call do nothing. For the reader, a closed write end means end of input once
    // the bytes still in the pipe are read.
    fds[1] = -1;
  }
  std::string drain() {
    // read reports the end only when no write end is open; without this the loop below would block
    // after the last byte. So a pipe takes no more text once drained, and the tests drain at their
    // end.
    closeWriteEnd();
    std::string text;
    char buffer[512];
    for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;)
      text.append(buffer, static_cast<std::size_t>(got));
    return text;
  }
};

class LinePromptsTest : public ::testing::Test {
 protected:
  ManualClock clock;
  Pipe keys;
  Pipe terminal;
  Pipe messages;
  // Declared last, since members are built in order and this one takes descriptors from the pipes
  // above. The prompts get the read end of the keys and the write ends of the other two; the test
  // uses the opposite ends.
  LinePrompts prompts{clock, keys.readEnd(), terminal.writeEnd(), messages.writeEnd()};
};

TEST_F(LinePromptsTest, RefeedRingsAsksForTheStackAndWaitsForEnter) {
  int ended = 0;
  prompts.setBeforePrompt([&] { ++ended; });
  // Typed before the call: refeed blocks this one thread until a line comes, so the answer must
  // already lie in the pipe.
  keys.write("\n");
  prompts.refeed(RefeedPaper::Stack);
  // Other text before the Enter does not matter; the line as a whole confirms.
  keys.write("egal\n");
  prompts.refeed(RefeedPaper::Sheet);
  EXPECT_EQ(ended, 2) << "a progress line is ended before each prompt";
  const std::string shown = terminal.drain();
  // Each prompt begins with the bell, \a, and the noun follows the paper: Stack asks for
  // "Blätter", Sheet for "Blatt".
  EXPECT_EQ(shown,
            "\aWenn der Drucker fertig ist, bitte die bedruckten Blätter in den Einzugsschacht geben und "
            "die Eingabetaste drücken. "
            "\aWenn der Drucker fertig ist, bitte das bedruckte Blatt in den Einzugsschacht geben und die "
            "Eingabetaste drücken. ");
}

TEST_F(LinePromptsTest, RefeedWithTheInputEndedGivesUpWithTheOperatorStatus) {
  // Nothing was typed, so the first read meets the end of input instead of blocking.
  keys.closeWriteEnd();
  try {
    prompts.refeed(RefeedPaper::Stack);
    // Reached only if refeed returns; without it a missing exception would go unnoticed.
    FAIL() << "an ended input cannot confirm the re-feed";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status(), PrinterChannel::kOperatorAbort);
  }
}

TEST_F(LinePromptsTest, HoldRetriesOnEnterAndGivesUpOnQ) {
  // The printer never turns ready here, so the key alone decides: Enter returns true for another
  // try, q returns false.
  const auto notReady = [] { return printer_class::OutOfPaper; };
  keys.write("\n");
  EXPECT_TRUE(prompts.holdPrinter(printer_class::OutOfPaper, notReady));
  keys.write("q\n");
  EXPECT_FALSE(prompts.holdPrinter(printer_class::NotSelected, notReady));
  const std::string shown = terminal.drain();
  EXPECT_NE(shown.find("KEIN Papier im Drucker. Druckerbereitstellung erwartet. <Eingabetaste> = erneut "
                       "versuchen, q = aufgeben."),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("Drucker nicht ausgewählt."), std::string::npos) << shown;
  // With a terminal the prompts go there, and the message descriptor stays silent.
  EXPECT_TRUE(messages.drain().empty());
}

TEST_F(LinePromptsTest, HoldGoesOnByItselfWhenThePrinterTurnsReady) {
  int looks = 0;
  // No key is typed and the key pipe stays open, so only the second look, which reports Ready, can
  // end the hold.
  EXPECT_TRUE(prompts.holdPrinter(printer_class::NotSelected,
                                  [&] { return ++looks < 2 ? printer_class::NotSelected : printer_class::Ready; }));
  EXPECT_EQ(looks, 2);
  EXPECT_NE(terminal.drain().find("Der Drucker ist bereit."), std::string::npos);
}

TEST(LinePromptsWithoutTerminal, HoldWaitsForThePrinterWithAMessageAndSleepsBetweenLooks) {
  ManualClock clock;
  Pipe messages;
  // -1 for both keys and terminal means there is nobody to ask; only the message descriptor is
  // left.
  LinePrompts prompts(clock, -1, -1, messages.writeEnd());
  EXPECT_FALSE(prompts.hasTerminal());
  int looks = 0;
  EXPECT_TRUE(prompts.holdPrinter(printer_class::NotSelected,
                                  [&] { return ++looks < 4 ? printer_class::NotSelected : printer_class::Ready; }));
  // Looks 1 to 3 find the printer not selected and cost one sleep each; look 4 finds it ready and
  // returns without another.
  EXPECT_EQ(clock.sleptMs(), 3 * LinePrompts::kUnwatchedPollMs) << "never spun on";
  EXPECT_EQ(messages.drain(),
            "seitwerk: Drucker nicht ausgewählt. Warte auf den Drucker ...\n"
            "seitwerk: Der Drucker ist bereit.\n");
}

TEST_F(LinePromptsTest, PageFilesHeldByAnotherRunAreWaitedForUntilFreeOrQ) {
  int looks = 0;
  // The callback tries to take the page files and returns true once it has them, here on the
  // second look.
  EXPECT_TRUE(prompts.waitForPageFiles("/tmp/t", [&](int) { return ++looks == 2; }));
  // Typed only after the first wait has returned, or the q could have ended that one.
  keys.write("q\n");
  try {
    prompts.waitForPageFiles("/tmp/t", [](int) { return false; });
    FAIL() << "q gives the wait up";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status(), PrinterChannel::kOperatorAbort);
    // The reason for the abort travels in the exception; the terminal text checked below does not
    // contain it.
    EXPECT_EQ(end.consoleText(),
              "seitwerk: Programmabbruch durch Benutzer: Ein anderer Lauf hält die Seitendateien in TEMP=/tmp/t. "
              "Es wird nichts gedruckt.\n");
  }
  EXPECT_EQ(terminal.drain(),
            "Ein anderer Lauf hält die Seitendateien in TEMP=/tmp/t. Warte ... q = aufgeben. \n"
            "Die Seitendateien sind frei.\n"
            "Ein anderer Lauf hält die Seitendateien in TEMP=/tmp/t. Warte ... q = aufgeben. \n");
}

TEST(LinePromptsWithoutTerminal, PageFilesHeldByAnotherRunAreWaitedForWithAMessageAndABound) {
  ManualClock clock;
  Pipe messages;
  LinePrompts prompts(clock, -1, -1, messages.writeEnd());
  int looks = 0;
  // A take that waits its time out while the page files stay held.
  const auto heldFor = [&clock](int heldLooks, int& looked) {
    // heldLooks is copied because it is gone once heldFor returns; the clock and the counter are
    // references and must outlive the callback.
    return [&clock, heldLooks, &looked](int waitMs) {
      if (++looked > heldLooks) return true;
      // The callback itself spends the time. A further sleep by the caller for the same look would
      // show in the sums checked below.
      clock.sleep(waitMs);
      return false;
    };
  };
  EXPECT_TRUE(prompts.waitForPageFiles("/tmp/t", heldFor(3, looks)));
  EXPECT_EQ(clock.sleptMs(), 3 * LinePrompts::kUnwatchedPollMs);
  try {
    int never = 0;
    // More looks than the bound allows: even at one millisecond each, a million make 1000 seconds,
    // past the ten minutes the message names.
    prompts.waitForPageFiles("/tmp/t", heldFor(1'000'000, never));
    FAIL() << "the wait without a terminal is bounded";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status(), 152);
    EXPECT_EQ(end.consoleText(),
              "seitwerk: Ein anderer Lauf hält die Seitendateien in TEMP=/tmp/t. Nach 10 Minuten wird nicht "
              "länger gewartet; es wird nichts gedruckt.\n");
  }
  // The clock runs on over both calls: three looks of the first wait, then the whole bound of the
  // second. The 3 counts as seconds, so this sum depends on kUnwatchedPollMs being 1000.
  EXPECT_EQ(clock.sleptMs(), (3 + LinePrompts::kPageFilesWaitSeconds) * 1000);
  EXPECT_EQ(messages.drain(),
            "seitwerk: Ein anderer Lauf hält die Seitendateien in TEMP=/tmp/t. Warte bis zu 10 Minuten ...\n"
            "seitwerk: Die Seitendateien sind frei.\n"
            "seitwerk: Ein anderer Lauf hält die Seitendateien in TEMP=/tmp/t. Warte bis zu 10 Minuten ...\n");
}

TEST(LinePromptsWithoutTerminal, HoldSaysTheCauseThePrinterKnows) {
  ManualClock clock;
  Pipe messages;
  LinePrompts prompts(clock, -1, -1, messages.writeEnd());
  int looks = 0;
  EXPECT_TRUE(prompts.holdPrinter(
      printer_class::NotSelected, [&] { return ++looks < 2 ? printer_class::NotSelected : printer_class::Ready; },
      false, "der CUPS-Dienst unter \"/run/cups/cups.sock\" verlangt eine Anmeldung"));
  // The cause is passed in lower case without a full stop and comes out as a sentence of its own,
  // between the state and the waiting text.
  EXPECT_EQ(messages.drain(),
            "seitwerk: Drucker nicht ausgew\xC3\xA4hlt. Der CUPS-Dienst unter \"/run/cups/cups.sock\" verlangt eine "
            "Anmeldung. Warte auf den Drucker ...\n"
            "seitwerk: Der Drucker ist bereit.\n");
}

TEST_F(LinePromptsTest, HoldSaysTheCauseThePrinterKnows) {
  keys.write("q\n");
  EXPECT_FALSE(prompts.holdPrinter(
      printer_class::NotSelected, [] { return printer_class::NotSelected; }, false,
      "kein CUPS-Dienst unter \"/run/cups/cups.sock\" erreichbar"));
  // Compares the whole output, so it also shows that a hold, unlike refeed, rings no bell.
  EXPECT_EQ(terminal.drain(),
            "Drucker nicht ausgew\xC3\xA4hlt. Kein CUPS-Dienst unter \"/run/cups/cups.sock\" erreichbar. "
            "Druckerbereitstellung erwartet. <Eingabetaste> = erneut versuchen, q = aufgeben. ");
}

TEST(ProgressLine, ShowsTheProgressRowsInPlaceAndKeepsTheLastAtTheEnd) {
  TextScreen screen;
  Pipe out;
  ProgressLine line(screen, out.writeEnd());
  line.update();  // blank rows: nothing to show
  const auto say = [&](int column, int row, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) screen.setChar(column + static_cast<int>(i), row, text[i]);
  };
  // Progress is read from rows 5 and 6: one activity from column 2, the other from column 55.
  say(2, 5, "Formatieren");
  say(2, 6, " 12. Seite");
  line.update();
  line.update();  // unchanged: not written again
  say(55, 5, "Zum Drucker");
  say(55, 6, "  3. Seite");
  // The padding in " 12. Seite" shrinks to one space, and " | " parts the two activities.
  EXPECT_EQ(progressText(screen), "Formatieren 12. Seite | Zum Drucker 3. Seite");
  line.update();
  screen.fill(1, 1, 80, 25, Cell{});
  line.update();  // the cleared screen leaves the line as it was
  line.finish();
  line.finish();
  // \r goes back to the start of the line and \x1b[K clears what a longer text would leave. Five
  // updates wrote twice, and two calls of finish gave one line end.
  EXPECT_EQ(out.drain(),
            "\rFormatieren 12. Seite\x1b[K"
            "\rFormatieren 12. Seite | Zum Drucker 3. Seite\x1b[K\n");
}

TEST(ProgressLine, ALeadStandsInFrontOfTheProgress) {
  TextScreen screen;
  Pipe out;
  ProgressLine line(screen, out.writeEnd(), "Duplex");
  // The lead alone is not worth a line: it appears only together with some progress.
  line.update();  // nothing to show yet
  const std::string word = "Formatieren";
  for (std::size_t i = 0; i < word.size(); ++i) screen.setChar(2 + static_cast<int>(i), 5, word[i]);
  line.update();
  line.finish();
  EXPECT_EQ(out.drain(), "\rDuplex | Formatieren\x1b[K\n");
}

}  // namespace
}  // namespace seitwerk
