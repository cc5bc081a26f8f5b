// SPDX-License-Identifier: GPL-3.0-or-later
// The real program in a real terminal (tmux): what the tty shows, how the program
// ends, and that the terminal is given back however it ends.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "platform/screen/text_screen.h"
#include "support/temporary_directory.h"
#include "support/tmux_session.h"

namespace seitwerk::testing {
namespace {

using namespace std::chrono_literals;

// Runs commands in tmux panes and checks the cells, colours and tty state they leave. The first
// two tests check the harness itself with small shell scripts; the others start the program
// through ProgramInPane, which sends the printer output and the page files to a temporary
// directory. Tests wait for a condition on the screen, often startUpBoxShown, before they send
// keys or signals, since the program draws in its own time. Two tests wrap the program in a shell
// that outlives it, so that the exit status and the tty modes can be read from the pane
// afterwards. The last one needs no tmux and runs the program without a terminal.
constexpr std::uint8_t kBlue = makeAttr(14, 1);
// makeAttr takes the foreground first and then the background, in DOS colour numbers: this is
// black on green.
constexpr std::uint8_t kStartUpBox = makeAttr(0, 2);
constexpr std::uint8_t kShadow = makeAttr(8, 0);
constexpr std::uint8_t kBar = makeAttr(0, 7);

TmuxSession::Options shellCommand(const std::string& script) {
  TmuxSession::Options options;
  options.command = {"sh", "-c", script};
  return options;
}

// The program in its pane, printing into a file, with its page files in a
// directory of its own.
struct ProgramInPane {
  // Tests declare the ProgramInPane before the session. Locals are destroyed in reverse order, so
  // the directory outlives the pane that works in it.
  TemporaryDirectory directory;
  TmuxSession::Options options() const {
    TmuxSession::Options options;
    options.command = {SEITWERK_BINARY};
    options.environment = {{"SEITWERK_PRINTER", "file:" + directory.file("printer.out")},
                           {"TEMP", directory.path().string()}};
    options.workingDirectory = directory.path();
    return options;
  }
};

// Asks for the text and for the colour of the box's top left corner together. It is handed to
// waitFor as the sign that the program is up.
bool startUpBoxShown(const CapturedScreen& screen) {
  return screen.text(18, 20, 8) == "Seitwerk" && screen.attr(15, 19) == kStartUpBox;
}

// Tokens of `stty -a`, so that "echo" is not found inside "-echo".
bool hasSetting(const std::string& sttyOutput, const std::string& setting) {
  // Splits at white space and compares whole words, so "echo" does not match "echoe" or "echok"
  // either.
  std::istringstream words(sttyOutput);
  for (std::string word; words >> word;)
    if (word == setting) return true;
  return false;
}

TEST(TmuxHarness, ReadsCellsWithTheirDosColoursAcrossLines) {
  // The octal bytes are UTF-8 for ╔ and ä. Row 2 ends up as C, D, ╔, ä and x in columns 1 to 5,
  // each with the colours set just before it; C still has those of row 1. The sleep keeps the pane
  // open while it is read.
  TmuxSession session(shellCommand(
      "printf '\\033[93;44mAB\\nC\\033[0mD\\033[30;42m\\342\\225\\224\\033[90;40m\\303\\244\\033[34;107mx'; sleep 30"));
  ASSERT_TRUE(session.waitForText(1, 2, "CD╔ä")) << session.capture().dump();
  const CapturedScreen screen = session.capture();
  EXPECT_EQ(screen.text(1, 1, 2), "AB");
  EXPECT_EQ(screen.attr(1, 1), kBlue);
  EXPECT_EQ(screen.attr(1, 2), kBlue) << "the colour carries over to the next line";
  // Light grey on black, the terminal's default after the reset \033[0m.
  EXPECT_EQ(screen.attr(2, 2), 0x07);
  // `ch` is the code page 437 byte: 0xC9 is ╔, and 0x84 below is ä.
  EXPECT_EQ(screen.at(3, 2).ch, 0xC9);
  EXPECT_EQ(screen.attr(3, 2), kStartUpBox);
  EXPECT_EQ(screen.at(4, 2).ch, 0x84);
  EXPECT_EQ(screen.attr(4, 2), kShadow);
  // Background 107 is bright white, so the upper eight colours must survive as backgrounds too.
  EXPECT_EQ(screen.attr(5, 2), makeAttr(1, 15));
  EXPECT_EQ(screen.text(1, 25, 80), std::string(80, ' '));
}

TEST(TmuxHarness, ReportsHowTheCommandEnded) {
  TmuxSession exits(shellCommand("exit 3"));
  ASSERT_TRUE(exits.waitForExit());
  EXPECT_EQ(exits.exitStatus(), 3);
  EXPECT_EQ(exits.exitSignal(), std::nullopt);

  // $$ is the shell's own process number, so the shell ends itself by the signal. Status and
  // signal exclude each other: the one that does not apply is nullopt.
  TmuxSession killed(shellCommand("kill -TERM $$; sleep 30"));
  ASSERT_TRUE(killed.waitForExit());
  EXPECT_EQ(killed.exitStatus(), std::nullopt);
  EXPECT_EQ(killed.exitSignal(), SIGTERM);
}

TEST(TerminalE2e, ShowsTheBlueScreenWithTheStartUpBoxAndItsShadow) {
  ProgramInPane program;
  TmuxSession session(program.options());
  ASSERT_TRUE(session.waitFor(startUpBoxShown)) << session.capture().dump();
  EXPECT_TRUE(session.alternateScreenOn());
  const CapturedScreen screen = session.capture();

  // The box covers columns 15 to 62 and rows 19 to 23; its last three cells in row 23 are
  // therefore columns 60 to 62.
  EXPECT_EQ(screen.text(15, 19, 3), "╔══");
  EXPECT_EQ(screen.text(60, 23, 3), "══╝");
  EXPECT_EQ(screen.text(18, 21, 42), "Druckroutinen in Querformat für HP-DeskJet");
  EXPECT_EQ(screen.text(18, 22, 13), "  Version 2.0");
  for (int row = 19; row <= 23; ++row)
    for (int column = 15; column <= 62; ++column)
      ASSERT_EQ(screen.attr(column, row), kStartUpBox) << column << "," << row;

  // The shadow: two columns right of the box from its second row to one row below
  // it, and the row below it from its third column on; the characters stay.
  for (int row = 20; row <= 24; ++row)
    for (int column : {63, 64}) EXPECT_EQ(screen.attr(column, row), kShadow) << column << "," << row;
  for (int column = 17; column <= 64; ++column) EXPECT_EQ(screen.attr(column, 24), kShadow) << column;
  // The three cells that just miss the shadow: right of the box's first row, below its second
  // column, and one column beyond the shadow's right edge.
  EXPECT_EQ(screen.attr(63, 19), kBlue);
  EXPECT_EQ(screen.attr(16, 24), kBlue);
  EXPECT_EQ(screen.attr(65, 20), kBlue);

  // Everything else is blue.
  for (int row : {2, 4, 10, 18, 25})
    for (int column = 1; column <= 80; ++column) ASSERT_EQ(screen.attr(column, row), kBlue) << column << "," << row;
  EXPECT_EQ(screen.text(5, 1, 5), "Datei");
  EXPECT_EQ(screen.attr(5, 1), kBar);
}

TEST(TerminalE2e, CursorKeysFromTheTerminalMoveTheMenuBar) {
  ProgramInPane program;
  TmuxSession session(program.options());
  ASSERT_TRUE(session.waitFor(startUpBoxShown)) << session.capture().dump();
  // Each key is followed by a wait for the bar, so the next key starts from a known item. Columns
  // 5, 18 and 74 of row 1 lie on Datei, Modus and Hilfe.
  session.sendKeys({"Right"});
  EXPECT_TRUE(session.waitFor([](const CapturedScreen& s) { return s.attr(18, 1) == kBar; }))
      << "Right arrow: the bar on Modus";
  // BTab is tmux's name for Shift+Tab.
  session.sendKeys({"BTab"});
  EXPECT_TRUE(session.waitFor([](const CapturedScreen& s) { return s.attr(5, 1) == kBar; }))
      << "Shift+Tab: the bar back on Datei";
  session.sendKeys({"Left"});
  EXPECT_TRUE(session.waitFor([](const CapturedScreen& s) { return s.attr(74, 1) == kBar; }))
      << "Left arrow from the first item: the bar on Hilfe";
}

TEST(TerminalE2e, ATooSmallTerminalShowsANoticeUntilItIsLargeEnough) {
  ProgramInPane program;
  TmuxSession session(program.options());
  ASSERT_TRUE(session.waitFor(startUpBoxShown)) << session.capture().dump();
  // One column short of 80, with enough rows; the next resize has the columns but is one row short
  // of 24.
  session.resize(79, 25);
  EXPECT_TRUE(session.waitFor([](const CapturedScreen& screen) {
    return screen.text(1, 1, 27) == "Das Terminal ist zu klein: " && screen.text(1, 2, 11) == "Esc, q oder";
  })) << session.capture().dump();
  session.resize(80, 23);
  session.resize(80, 25);
  EXPECT_TRUE(session.waitFor(startUpBoxShown)) << session.capture().dump();
  EXPECT_EQ(session.capture().text(5, 1, 5), "Datei");
}

// A terminal below 80 x 24: the notice says what is needed and how to leave, and q
// leaves with status 1 and the terminal given back.
TEST(TerminalE2e, ATerminalOfTwentyThreeRowsIsLeftWithQ) {
  ProgramInPane program;
  TmuxSession::Options options = program.options();
  options.rows = 23;
  // With sh -c, the argument after the script becomes $0, so the binary's path needs no quoting
  // inside the script. The status is echoed directly after the program, before another command can
  // replace $?.
  options.command = {"sh", "-c", "\"$0\"; echo \"status=$?\"; stty -a; echo stty-done; exec sleep 60",
                     SEITWERK_BINARY};
  TmuxSession session(options);
  ASSERT_TRUE(session.waitFor([](const CapturedScreen& screen) {
    return screen.text(1, 1, 27) == "Das Terminal ist zu klein: ";
  })) << session.capture().dump();
  const std::string notice = session.plainText();
  EXPECT_NE(notice.find("80 x 24"), std::string::npos) << notice;
  EXPECT_NE(notice.find("q oder"), std::string::npos) << notice;
  session.sendKeys({"Enter", "E", "F10"});
  // That nothing happens cannot be waited for, so the keys get a fixed time in which to end the
  // program if they wrongly could.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(session.plainText().find("status="), std::string::npos) << "other keys are swallowed";
  session.sendKeys({"q"});
  // The script prints "stty-done" last, so once it shows, the status and the tty modes are there
  // too.
  ASSERT_TRUE(session.waitFor([&](const CapturedScreen&) {
    return session.plainText().find("stty-done") != std::string::npos;
  })) << session.capture().dump();
  const std::string after = session.plainText();
  EXPECT_NE(after.find("status=1"), std::string::npos) << after;
  EXPECT_NE(after.find("das Terminal war kleiner als 80 x 24"), std::string::npos) << after;
  EXPECT_TRUE(hasSetting(after, "echo") && hasSetting(after, "icanon")) << after;
  EXPECT_FALSE(session.alternateScreenOn());
}

TEST(TerminalE2e, EndeEndsWithStatusZeroAndTheNormalScreenBack) {
  // The third way goes through the menu: Left from Datei wraps round to Hilfe, the second Left
  // goes to the item before it, and Enter chooses that.
  const std::vector<std::vector<std::string>> ways = {{"E"}, {"e"}, {"Left", "Left", "Enter"}};
  for (const auto& keys : ways) {
    ProgramInPane program;
    TmuxSession session(program.options());
    ASSERT_TRUE(session.waitFor(startUpBoxShown)) << session.capture().dump();
    session.sendKeys(keys);
    ASSERT_TRUE(session.waitForExit()) << keys.front() << "\n" << session.capture().dump();
    EXPECT_EQ(session.exitStatus(), 0) << keys.front();
    EXPECT_FALSE(session.alternateScreenOn()) << keys.front();
  }
}

TEST(TerminalE2e, SigtermGivesTheTerminalBack) {
  ProgramInPane program;
  TmuxSession::Options options = program.options();
  // A shell around the program reports, once it has ended, how it ended and the tty's
  // modes, and keeps the pane alive so that its cursor can be asked for.
  options.command = {"sh", "-c", "\"$0\"; echo \"status=$?\"; stty -a; echo stty-done; exec sleep 60",
                     SEITWERK_BINARY};
  TmuxSession session(options);
  ASSERT_TRUE(session.waitFor(startUpBoxShown)) << session.capture().dump();
  const std::vector<int> children = childProcesses(session.pid());
  // The pane's own process is the shell. The signal must go to the program alone, so there has to
  // be exactly one child; otherwise front() could be another process.
  ASSERT_EQ(children.size(), 1u);
  ASSERT_EQ(::kill(children.front(), SIGTERM), 0);

  ASSERT_TRUE(session.waitFor([&](const CapturedScreen&) {
    return session.plainText().find("stty-done") != std::string::npos;
  })) << session.capture().dump();
  const std::string text = session.plainText();
  // A shell reports death by a signal as 128 plus its number: 128 + 15 for SIGTERM.
  EXPECT_NE(text.find("status=143"), std::string::npos) << text;
  EXPECT_FALSE(session.alternateScreenOn());
  EXPECT_TRUE(session.cursorVisible());
  // Modes a full-screen program commonly switches off for raw input and output; each must be on
  // again.
  for (const char* setting : {"icanon", "echo", "isig", "ixon", "icrnl", "opost"})
    EXPECT_TRUE(hasSetting(text, setting)) << setting << " is off after the program:\n" << text;
  EXPECT_EQ(session.capture().attr(1, 1), 0x07) << "no colour left behind";
}

TEST(TerminalE2e, WithoutATerminalEndsWithStatusOneAndSaysWhy) {
  TemporaryDirectory directory;
  // Filled beforehand, so that the last check can tell an untouched file from one opened and
  // emptied.
  directory.write("printer.out", "the last run's output");
  // A session of its own has no controlling terminal; input and output are no tty.
  const std::string command = "cd '" + directory.path().string() +
                              "' && SEITWERK_PRINTER='file:" + directory.file("printer.out") +
                              "' TEMP=. setsid -w '" SEITWERK_BINARY "' </dev/null >output.txt 2>&1";
  // setsid -w waits for the program and passes on its exit status, which the shell then returns
  // through system().
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  // rfind with position 0 can match only at the start, so this asks whether the output begins with
  // the message.
  EXPECT_EQ(directory.read("output.txt").rfind("seitwerk: kein Terminal", 0), 0u) << directory.read("output.txt");
  EXPECT_EQ(directory.read("printer.out"), "the last run's output") << "a run that never started empties nothing";
}

}  // namespace
}  // namespace seitwerk::testing
