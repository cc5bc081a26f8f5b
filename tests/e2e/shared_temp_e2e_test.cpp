// SPDX-License-Identifier: GPL-3.0-or-later
// The real program with its page files in a directory that others share: a sticky
// one of another user (as /tmp is), where what that user put under a page file's name
// is left alone and the job ends with a message that says what to do; and one TEMP for
// two runs at once, where the second waits for the first's page files and neither
// prints, reads or deletes a page of the other.

#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/other_user.h"
#include "support/seitwerk_pane.h"
#include "support/temporary_directory.h"
#include "support/tmux_session.h"

namespace seitwerk::testing {
namespace {

std::string contentOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(SharedTempE2e, APageFileNameHeldByAnotherUserEndsTheJobWithAMessageAndStaysTheirs) {
  const std::optional<OtherUser> other = OtherUser::other();
  if (!other) GTEST_SKIP() << "only root can act as another user";
  SeitwerkPane pane{SEITWERK_BINARY};
  pane.writeFile("brief.txt", "geheim\r\n");
  std::filesystem::create_directories(pane.temp());
  ::chmod(pane.root().c_str(), 0755);
  OtherUser::makeShared(pane.temp());
  const std::filesystem::path planted = pane.temp() / "hf1.pge";
  ASSERT_EQ(other->run("umask 0; echo theirs > " + shellQuoted(planted.string())), 0);

  pane.start();
  pane.awaitMainMenu();
  pane.chooseFile("brief.txt");
  pane.session().type("P");
  pane.awaitExit();

  EXPECT_EQ(pane.session().exitStatus(), 5);
  EXPECT_FALSE(pane.session().alternateScreenOn());
  const std::string console = pane.consoleText();
  const std::string says[] = {"Laufzeitfehler 5", planted.string(), "gehört einem anderen Benutzer",
                              "TEMP auf ein eigenes Verzeichnis setzen"};
  for (const std::string& text : says)
    EXPECT_NE(console.find(text), std::string::npos) << console << "\nlacks " << text;
  EXPECT_EQ(contentOf(planted), "theirs\n");
  struct stat info {};
  ASSERT_EQ(::stat(planted.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, other->uid());
  EXPECT_EQ(pane.printerOutput().find("geheim"), std::string::npos);
}

// A text of `lines` numbered lines, each naming its run.
std::string runText(const std::string& run, int lines) {
  std::string text;
  for (int line = 1; line <= lines; ++line) text += "Lauf " + run + " Zeile " + std::to_string(line) + "\r\n";
  return text;
}

bool screenShows(const CapturedScreen& screen, const std::string& text) {
  for (int row = 1; row <= CapturedScreen::kRows; ++row)
    if (screen.rowText(row).find(text) != std::string::npos) return true;
  return false;
}

// Waits up to ten seconds for the condition.
bool eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 200; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

// Run A: a four-up print at a terminal, on TEMP of its pane, held at the question
// between its passes with its page files in TEMP.
struct HeldRun {
  SeitwerkPane pane{SEITWERK_BINARY};
  std::unique_ptr<TmuxSession> session;

  HeldRun() {
    pane.writeFile("a.txt", runText("A", 200));
    TmuxSession::Options options;
    options.command = {SEITWERK_BINARY, "-p", "-m", "4", "a.txt"};
    options.environment = {{"SEITWERK_PRINTER", "file:" + pane.printerFile().string()},
                           {"TEMP", pane.temp().string()}};
    options.workingDirectory = pane.work();
    session = std::make_unique<TmuxSession>(options);
    if (!session->waitFor([](const CapturedScreen& s) { return screenShows(s, "Eingabetaste drücken."); }))
      throw std::runtime_error("run A never asked for the refeed:\n" + session->capture().dump());
  }
  std::string firstPage() const { return contentOf(pane.temp() / "hf1.pge"); }
  // Answers the question; run A prints its second pass and ends.
  void finish() {
    session->sendKeys({"Enter"});
    ASSERT_TRUE(session->waitForExit());
    EXPECT_EQ(session->exitStatus(), 0);
  }
};

// A print without a terminal (a script's) of run `name`'s text, in a session of its own,
// on the given TEMP; it starts at once and runs on a thread of the test.
struct ScriptRun {
  std::filesystem::path root;
  std::filesystem::path printer;
  std::filesystem::path err;
  int status = -1;
  std::thread thread;

  ScriptRun(const std::filesystem::path& at, const std::filesystem::path& temp, const std::string& name = "B",
            int lines = 200)
      : root(at) {
    printer = root / (name + ".out");
    err = root / (name + ".err");
    const std::string source = name + ".txt";
    std::ofstream(root / source, std::ios::binary) << runText(name, lines);
    const std::string command =
        "cd " + shellQuoted(root.string()) + " && env SEITWERK_PRINTER=" + shellQuoted("file:" + printer.string()) +
        " TEMP=" + shellQuoted(temp.string()) + " setsid -w " + shellQuoted(SEITWERK_BINARY) + " -p " + source +
        " < /dev/null > /dev/null 2> " + shellQuoted(err.string());
    thread = std::thread([this, command] {
      const int raw = std::system(command.c_str());
      status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    });
  }
  ~ScriptRun() {
    if (thread.joinable()) thread.join();
  }
  std::string messages() const { return contentOf(err); }
  void await() { thread.join(); }
};

TEST(SharedTempE2e, TwoPrintsAtOnceOnOneTempEachPrintOnlyTheirOwnPages) {
  HeldRun a;
  const std::string pageOfA = a.firstPage();
  ASSERT_NE(pageOfA.find("Lauf A Zeile 1 "), std::string::npos);
  ScriptRun b(a.pane.root(), a.pane.temp());
  ASSERT_TRUE(eventually([&] { return b.messages().find("Ein anderer Lauf") != std::string::npos; }))
      << b.messages();
  EXPECT_EQ(b.messages(), "seitwerk: Ein anderer Lauf hält die Seitendateien in TEMP=" + a.pane.temp().string() +
                              ". Warte bis zu 10 Minuten ...\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(a.firstPage(), pageOfA) << "run B wrote into run A's pages";
  EXPECT_EQ(contentOf(b.printer).find("Lauf"), std::string::npos) << "run B printed while run A held the page files";

  a.finish();
  b.await();
  EXPECT_EQ(b.status, 0) << b.messages();
  EXPECT_NE(b.messages().find("seitwerk: Die Seitendateien sind frei.\n"), std::string::npos) << b.messages();
  const std::string printedA = a.pane.printerOutput(), printedB = contentOf(b.printer);
  EXPECT_NE(printedA.find("Lauf A Zeile 200"), std::string::npos);
  EXPECT_NE(printedB.find("Lauf B Zeile 200"), std::string::npos);
  EXPECT_EQ(printedA.find("Lauf B"), std::string::npos);
  EXPECT_EQ(printedB.find("Lauf A"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(a.pane.temp()));
}

// Two scripts started at the same moment: one of them waits for the other, and each
// prints its own text whole and nothing of the other's.
TEST(SharedTempE2e, TwoScriptsStartedTogetherOnOneTempPrintOnlyTheirOwnText) {
  TemporaryDirectory root;
  const std::filesystem::path temp = root.path() / "temp";
  std::filesystem::create_directory(temp);
  {
    ScriptRun a(root.path(), temp, "A", 30000), b(root.path(), temp, "B", 30000);
    a.await();
    b.await();
    EXPECT_EQ(a.status, 0) << a.messages();
    EXPECT_EQ(b.status, 0) << b.messages();
    const std::string printedA = contentOf(a.printer), printedB = contentOf(b.printer);
    EXPECT_NE(printedA.find("Lauf A Zeile 30000"), std::string::npos);
    EXPECT_NE(printedB.find("Lauf B Zeile 30000"), std::string::npos);
    EXPECT_EQ(printedA.find("Lauf B"), std::string::npos);
    EXPECT_EQ(printedB.find("Lauf A"), std::string::npos);
  }
  EXPECT_TRUE(std::filesystem::is_empty(temp));
}

// Runs that wait for one TEMP wait on its lock itself: each starts as soon as the one
// before lets go, so twelve at once take about as long as twelve one after the other.
TEST(SharedTempE2e, TwelveScriptsAtOnceOnOneTempTakeAboutAsLongAsOneAfterTheOther) {
  TemporaryDirectory root;
  const std::filesystem::path temp = root.path() / "temp";
  std::filesystem::create_directory(temp);
  const auto timed = [&](bool atOnce) {
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<ScriptRun>> runs;
    for (int i = 0; i < 12; ++i) {
      runs.push_back(std::make_unique<ScriptRun>(root.path(), temp, "R" + std::to_string(i)));
      if (!atOnce) runs.back()->await();
    }
    for (auto& run : runs)
      if (atOnce) run->await();
    for (auto& run : runs) EXPECT_EQ(run->status, 0) << run->messages();
    return std::chrono::steady_clock::now() - started;
  };
  const auto oneAfterTheOther = timed(false);
  const auto atOnce = timed(true);
  EXPECT_LT(atOnce, oneAfterTheOther * 2 + std::chrono::seconds(1))
      << std::chrono::duration_cast<std::chrono::milliseconds>(atOnce).count() << " ms at once against "
      << std::chrono::duration_cast<std::chrono::milliseconds>(oneAfterTheOther).count()
      << " ms one after the other";
  EXPECT_TRUE(std::filesystem::is_empty(temp));
}

// At a terminal the second run may give up ("q"), and in the menu with Esc, which
// cancels the formatting; either way the first run's pages stay as they are.
TEST(SharedTempE2e, ASecondRunAtATerminalOrInTheMenuMayGiveUpTheWait) {
  HeldRun a;
  const std::string pageOfA = a.firstPage();

  a.pane.writeFile("b.txt", runText("B", 10));
  const std::filesystem::path printerB = a.pane.root() / "b.out";
  TmuxSession::Options options;
  options.command = {SEITWERK_BINARY, "-p", "b.txt"};
  options.environment = {{"SEITWERK_PRINTER", "file:" + printerB.string()}, {"TEMP", a.pane.temp().string()}};
  options.workingDirectory = a.pane.work();
  {
    TmuxSession b(options);
    ASSERT_TRUE(b.waitFor([](const CapturedScreen& s) { return screenShows(s, "q = aufgeben."); }))
        << b.capture().dump();
    b.type("q");
    b.sendKeys({"Enter"});
    ASSERT_TRUE(b.waitForExit());
    EXPECT_EQ(b.exitStatus(), 160);
    EXPECT_NE(b.plainText().find("Programmabbruch durch Benutzer: Ein anderer Lauf"), std::string::npos)
        << b.plainText();
  }

  SeitwerkPane menu{SEITWERK_BINARY};
  menu.writeFile("b.txt", runText("B", 10));
  menu.start({{"TEMP", a.pane.temp().string()}, {"SEITWERK_PRINTER", "file:" + printerB.string()}});
  menu.awaitMainMenu();
  menu.chooseFile("b.txt");
  menu.session().type("P");
  menu.awaitText(1, 1, "Ein anderer Lauf hält die Seitendateien in TEMP. Warte ...  <Esc> =Verlassen.");
  menu.session().sendKeys({"Escape"});
  menu.await([](const CapturedScreen& s) { return screenShows(s, "Formatieren abgebrochen."); },
             "the cancelled formatting");
  menu.session().sendKeys({"Escape"});
  menu.await([](const CapturedScreen& s) { return !screenShows(s, "Formatieren abgebrochen."); }, "the box closed");
  EXPECT_EQ(menu.quit(), 0);

  EXPECT_EQ(a.firstPage(), pageOfA);
  EXPECT_EQ(contentOf(printerB).find("Lauf"), std::string::npos);
  a.finish();
  EXPECT_EQ(a.pane.printerOutput().find("Lauf B"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(a.pane.temp()));
}

}  // namespace
}  // namespace seitwerk::testing
