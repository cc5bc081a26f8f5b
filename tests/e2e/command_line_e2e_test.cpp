// SPDX-License-Identifier: GPL-3.0-or-later
// The program called with options: printing without the menu, from a script with no
// terminal and at a terminal, compared byte for byte with what the menu prints; bad
// calls that open nothing; the help; standard input chosen at start-up.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "support/golden_job.h"
#include "support/other_user.h"
#include "support/poppler.h"
#include "support/private_cupsd.h"
#include "support/seitwerk_pane.h"
#include "support/shell_text.h"
#include "support/small_disk.h"
#include "support/temporary_directory.h"
#include "support/tmux_session.h"

namespace seitwerk::testing {
namespace {

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// A working directory with the report, a page-file directory and a printer file, and
// the program run in it as a script would run it: in a session of its own, with no
// terminal at all.
class CommandLineE2e : public ::testing::Test {
 protected:
  CommandLineE2e() {
    std::filesystem::create_directory(work());
    std::filesystem::create_directory(temp());
    std::ofstream(work() / "bericht.txt", std::ios::binary) << reportText();
  }

  std::filesystem::path work() const { return root.path() / "work"; }
  std::filesystem::path temp() const { return root.path() / "temp"; }
  std::filesystem::path printerFile() const { return root.path() / "printer.out"; }
  std::string printed() const { return fileText(printerFile()); }
  bool tempIsEmpty() const { return std::filesystem::is_empty(temp()); }

  // `input` is a shell redirection or pipe for standard input ("< /dev/null" unless given);
  // the variables named in `unset` are not passed on. Long lines are split and cut as the
  // golden files have them unless the environment says otherwise.
  Outcome run(const std::vector<std::string>& arguments, const std::string& input = "< /dev/null",
              const std::map<std::string, std::string>& environment = {},
              const std::vector<std::string>& unset = {}) {
    std::map<std::string, std::string> variables{{"SEITWERK_PRINTER", "file:" + printerFile().string()},
                                                 {"SEITWERK_UMBRUCH", "aus"},
                                                 {"TEMP", temp().string()}};
    for (const auto& [name, value] : environment) variables[name] = value;
    for (const std::string& name : unset) variables.erase(name);
    std::string command = "cd " + quoted(work().string()) + " && ";
    std::string program = "env";
    for (const std::string& name : unset) program += " -u " + name;
    // NOLINTNEXTLINE(performance-inefficient-string-concatenation): once a variable
    for (const auto& [name, value] : variables) program += " " + quoted(name + "=" + value);
    program += " setsid -w " + quoted(SEITWERK_BINARY);
    for (const std::string& argument : arguments) program += " " + quoted(argument);
    const std::string out = (root.path() / "stdout.txt").string();
    const std::string err = (root.path() / "stderr.txt").string();
    if (input.starts_with("|"))
      command += input.substr(1) + " | " + program;
    else
      command += program + " " + input;
    command += " >" + quoted(out) + " 2>" + quoted(err);
    const int raw = std::system(command.c_str());
    Outcome result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = fileText(out);
    result.err = fileText(err);
    return result;
  }

  // Runs `then` on a thread of its own once the run's standard error tells that it waits
  // for the printer (or after ten seconds, so that the test ends anyway).
  std::thread onceWaiting(std::function<void()> then) {
    return std::thread([this, then = std::move(then)] {
      const std::string err = (root.path() / "stderr.txt").string();
      for (int i = 0; i < 200 && fileText(err).find("Warte auf den Drucker") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      then();
    });
  }

  TemporaryDirectory root;
};

TEST_F(CommandLineE2e, TwoUpPrintsTheMenusBytesAndCleansUp) {
  const Outcome result = run({"-p", "bericht.txt"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "seitwerk: bericht.txt: 3 Seiten auf 2 Blättern in 1 Durchgang an \"file:" +
                            printerFile().string() + "\" (PCL, Profil deskjet)\n")
      << "no progress when standard error is no terminal: the summary alone";
  EXPECT_EQ(result.out, "");
  expectGolden(printed(), "two_up.pcl");
  EXPECT_TRUE(tempIsEmpty()) << "the page files are deleted as after \"Ende\"";
}

TEST_F(CommandLineE2e, StandardInputIsPrintedAsTheFileWouldBe) {
  for (const std::string input : {"< bericht.txt", "| cat bericht.txt"}) {
    const Outcome result = run({"--drucken"}, input);
    EXPECT_EQ(result.status, 0) << input << ": " << result.err;
    expectGolden(printed(), "two_up.pcl");
    const Outcome dash = run({"-p", "-"}, input);
    EXPECT_EQ(dash.status, 0) << input << ": " << dash.err;
    expectGolden(printed(), "two_up.pcl");
  }
}

struct TwoPassMode {
  std::string option;
  std::string golden;
};

class PassesE2e : public CommandLineE2e, public ::testing::WithParamInterface<TwoPassMode> {};

// Each pass printed alone stands at the printer by itself: the setup, its sides, the
// reset; together the two runs carry the menu's sides in the menu's order.
TEST_P(PassesE2e, EachPassAloneIsTheMenusPassBetweenSetupAndReset) {
  const std::string golden = readGolden(GetParam().golden);
  ASSERT_FALSE(golden.empty());
  const std::size_t firstPassEnd = afterSides(golden, kGoldenSetup.size(), 1);
  const std::string menuReset = golden.substr(golden.size() - kGoldenReset.size());
  ASSERT_EQ(menuReset, kGoldenReset);

  Outcome result = run({"-p", "-m", GetParam().option, "--durchgang", "1", "bericht.txt"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(printed(), golden.substr(0, firstPassEnd) + kGoldenReset);
  EXPECT_TRUE(tempIsEmpty());

  result = run({"-m", GetParam().option, "--durchgang=2", "-p", "bericht.txt"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(printed(), kGoldenSetup + golden.substr(firstPassEnd));
}

TEST_P(PassesE2e, WithoutATerminalBothPassesAreRefusedNamingTheOption) {
  std::ofstream(printerFile()) << "voriger Auftrag";
  const Outcome result = run({"-p", "-m", GetParam().option, "bericht.txt"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("--durchgang"), std::string::npos) << result.err;
  EXPECT_EQ(printed(), "voriger Auftrag") << "the printer file is not emptied";
  EXPECT_TRUE(tempIsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Modes, PassesE2e,
                         ::testing::Values(TwoPassMode{"4", "four_up.pcl"}, TwoPassMode{"buch", "booklet.pcl"},
                                           TwoPassMode{"heft", "folded.pcl"}),
                         [](const auto& mode) {
                           return mode.param.option == "4"      ? "FourUp"
                                  : mode.param.option == "buch" ? "Booklet"
                                                                : "Folded";
                         });

// Character 26 is the DOS end of file: it ends a CP437 text, and the print says so in
// front of its summary when more of the file follows; in a UTF-8 text it is a control
// code, printed as its glyph.
TEST_F(CommandLineE2e, CharacterTwentySixEndsOnlyADosTextAndThePrintSaysSo) {
  const std::string endedEarly =
      "seitwerk: der Text endet beim Zeichen 26 (Strg+Z, dem DOS-Dateiende) vor dem Ende der Datei; der Rest "
      "wird nicht gedruckt.\n";
  std::ofstream(work() / "utf8.txt", std::ios::binary) << "Gr\xC3\xBC\xC3\x9F"
                                                          "e\x1A mitten\r\nweiter\r\n";
  Outcome result = run({"-p", "utf8.txt"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err.find("Zeichen 26"), std::string::npos) << result.err;
  EXPECT_NE(printed().find("  Gr\x81\xE1"
                           "e\x1B&p1X\x1A mitten"),
            std::string::npos);
  EXPECT_NE(printed().find("\r\n  weiter\r\n"), std::string::npos);

  std::ofstream(work() / "dos.txt", std::ios::binary) << "Zeile\r\n\x1A"
                                                         "Rest\r\n";
  result = run({"-p", "dos.txt"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(result.err.starts_with(endedEarly + "seitwerk: dos.txt: 1 Seite ")) << result.err;
  EXPECT_EQ(printed().find("Rest"), std::string::npos);

  std::ofstream(work() / "dos.txt", std::ios::binary) << "Zeile\r\n\x1A";
  result = run({"-p", "--zeichen", "cp437", "dos.txt"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err.find("Zeichen 26"), std::string::npos) << "the end mark where the file ends is no early end";
}

// "Blatt" on a fresh start formats first, behind the setup, then prints the sheet as
// the menu prints it after a whole-file job.
TEST_F(CommandLineE2e, ASheetIsTheMenusSheet) {
  const std::string golden = readGolden("two_up_then_sheet_1.pcl");
  ASSERT_FALSE(golden.empty());
  const Outcome result = run({"-b", "1", "bericht.txt"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(printed(), kGoldenSetup + golden.substr(afterSides(golden, kGoldenSetup.size(), 2)));
  EXPECT_TRUE(tempIsEmpty());

  const Outcome missing = run({"--blatt=5", "bericht.txt"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("4 Seiten und kein Blatt mit der kleinsten Seite 5"), std::string::npos) << missing.err;
}

// A list of pages prints the menu's sheets that hold one of them, between the setup and
// the reset; a list that holds no page of the text prints nothing and says so.
TEST_F(CommandLineE2e, PagesListedPrintTheMenusSheetsThatHoldThem) {
  const std::string golden = readGolden("two_up.pcl");
  ASSERT_FALSE(golden.empty());
  const std::size_t firstSideEnd = afterSides(golden, kGoldenSetup.size(), 1);
  Outcome result = run({"-p", "--seiten", "3", "bericht.txt"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(printed(), golden.substr(0, firstSideEnd) + kGoldenReset);
  EXPECT_TRUE(tempIsEmpty());

  // Page 4 is the blank page that pads the text's three.
  result = run({"-p", "--seiten", "4-9", "bericht.txt"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err,
            "seitwerk: der Text hat 3 Seiten, und keine davon steht in der Liste von --seiten; "
            "es wird nichts gedruckt.\n");
  EXPECT_TRUE(tempIsEmpty());
}

// Copies into a printer file are one job: the setup, the sides once for every copy,
// the reset.
TEST_F(CommandLineE2e, CopiesIntoAPrinterFileAreTheSidesCopyAfterCopy) {
  const std::string golden = readGolden("two_up.pcl");
  ASSERT_FALSE(golden.empty());
  const std::string sides =
      golden.substr(kGoldenSetup.size(), golden.size() - kGoldenSetup.size() - kGoldenReset.size());
  Outcome result = run({"-p", "-n", "3", "bericht.txt"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(printed(), kGoldenSetup + sides + sides + sides + kGoldenReset);

  const std::string sheet = readGolden("two_up_then_sheet_1.pcl");
  ASSERT_FALSE(sheet.empty());
  const std::size_t sheetStart = afterSides(sheet, kGoldenSetup.size(), 2);
  const std::string sheetSide = sheet.substr(sheetStart, afterSides(sheet, sheetStart, 1) - sheetStart);
  result = run({"--kopien=2", "-b", "1", "bericht.txt"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(printed(), kGoldenSetup + sheetSide + sheetSide + kGoldenReset);
}

// A PDF file holds one copy of the run, however many are asked.
TEST_F(CommandLineE2e, APdfFileHoldsOneCopy) {
  if (const std::string missing = popplerMissing(); !missing.empty()) GTEST_SKIP() << missing;
  const std::string pdf = (root.path() / "out.pdf").string();
  const Outcome result = run({"-p", "-n", "5", "-d", "pdf:" + pdf, "bericht.txt"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(pdfInfo(pdf).pages, 2);
  EXPECT_NE(result.err.find(": 3 Seiten auf 2 Blättern in 1 Durchgang an \"pdf:"), std::string::npos) << result.err;
}

// The line counts the text's pages that went out (the listed ones) and the sheets, and
// names the language as the job went: PDF for every PDF output, PCL with its profile.
TEST_F(CommandLineE2e, TheSummaryCountsWhatWentOutAndNamesTheLanguageAsItWent) {
  const bool withCupsd = PrivateCupsd::unavailableReason().empty();
  const bool withPoppler = popplerMissing().empty();
  std::optional<PrivateCupsd> cupsd;
  if (withCupsd) {
    cupsd.emplace();
    cupsd->addPdfQueue("P");
    cupsd->addRawQueue("Q");
  }
  std::ofstream(work() / "zeile.txt") << "Eine Zeile.\n";
  std::string twelve;
  for (int line = 1; line <= 12 * 64; ++line) twelve += "Zeile " + std::to_string(line) + "\n";
  std::ofstream(work() / "zwoelf.txt") << twelve;
  struct Call {
    std::vector<std::string> arguments;
    std::string summary;
    bool needsCupsd = false;
  };
  const std::string file = "\"file:" + printerFile().string() + "\"";
  const Call calls[] = {
      {{"-p", "zeile.txt"}, "zeile.txt: 1 Seite auf 1 Blatt in 1 Durchgang an " + file + " (PCL, Profil deskjet)"},
      {{"-p", "--seiten", "5", "zwoelf.txt"},
       "zwoelf.txt: 1 Seite auf 1 Blatt in 1 Durchgang an " + file + " (PCL, Profil deskjet)"},
      {{"-p", "--pcl", "laser", "-m", "4", "--duplex", "ja", "zwoelf.txt"},
       "zwoelf.txt: 12 Seiten auf 3 Blättern in 1 Durchgang an " + file +
           " (PCL, Profil laser, beidseitig, kurze Kante)"},
      {{"-p", "-d", "pdf:out.pdf", "zeile.txt"},
       "zeile.txt: 1 Seite auf 1 Blatt in 1 Durchgang an \"pdf:out.pdf\" (PDF)"},
      {{"-p", "-d", "cups:P", "zeile.txt"},
       "zeile.txt: 1 Seite auf 1 Blatt in 1 Durchgang an \"cups:P\" (PDF)",
       true},
      {{"-p", "-d", "cups:Q", "--pcl", "laser", "zeile.txt"},
       "zeile.txt: 1 Seite auf 1 Blatt in 1 Durchgang an \"cups:Q\" (PCL, Profil laser)",
       true},
  };
  for (const Call& call : calls) {
    if ((call.needsCupsd && !withCupsd) || (!withPoppler && call.summary.find("(PDF") != std::string::npos))
      continue;
    const Outcome result = run(call.arguments, "< /dev/null",
                               withCupsd ? std::map<std::string, std::string>{{"CUPS_SERVER", cupsd->socket()}}
                                         : std::map<std::string, std::string>{});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "seitwerk: " + call.summary + "\n");
  }
}

// The call the copies are made for: the sheets of pages 9 to 16 go to the queue once, as
// one job that asks for two copies, collated.
TEST_F(CommandLineE2e, ACupsQueueIsAskedForCollatedCopiesOfTheListedSheets) {
  if (const std::string reason = PrivateCupsd::unavailableReason(); !reason.empty()) GTEST_SKIP() << reason;
  PrivateCupsd cupsd;
  cupsd.addRawQueue("Q");
  std::string text;
  for (int page = 1; page <= 20; ++page)
    for (int line = 1; line <= 64; ++line) text += "Seite " + std::to_string(page) + "\n";
  std::ofstream(work() / "lang.txt", std::ios::binary) << text;
  const Outcome result = run({"-p", "--seiten", "9-16", "-n", "2", "-d", "cups:Q", "lang.txt"}, "< /dev/null",
                             {{"CUPS_SERVER", cupsd.socket()}});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.err.find("lang.txt: 8 Seiten auf 4 Blättern in 1 Durchgang, 2 Kopien, an \"cups:Q\""),
            std::string::npos)
      << result.err;

  std::vector<std::map<std::string, std::string>> jobs;
  for (int attempt = 0; attempt < 200; ++attempt) {
    jobs = cupsd.jobAttributes("Q", "job-state,copies,multiple-document-handling");
    if (!jobs.empty() && jobs.back()["job-state"] == "completed") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0]["copies"], "2");
  EXPECT_EQ(jobs[0]["multiple-document-handling"], "separate-documents-collated-copies");

  const std::string output = fileText(cupsd.outputFile("Q"));
  ASSERT_TRUE(output.starts_with(kGoldenSetup));
  EXPECT_EQ(afterSides(output, kGoldenSetup.size(), 4), output.size()) << "one copy of four sides";
  static const std::regex kHeader("-- +([0-9]+) --");
  std::string headers;
  for (auto it = std::sregex_iterator(output.begin(), output.end(), kHeader); it != std::sregex_iterator(); ++it)
    headers += (*it)[1].str() + " ";
  EXPECT_EQ(headers, "15 16 13 14 11 12 9 10 ");
}

// A bad call says why on standard error and leaves everything as it was: the printer
// file keeps its bytes and no page file is written.
TEST_F(CommandLineE2e, BadCallsOpenNothing) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {{"--bogus"}, 2, "unbekannte Option \"--bogus\""},
      {{"-p", "-m", "5", "bericht.txt"}, 2, "ungültiger Wert \"5\" für -m/--modus"},
      {{"-p", "-t", "20", "bericht.txt"}, 2, "-t/--tab"},
      {{"-p", "--papier", "a3", "bericht.txt"}, 2, "--papier"},
      {{"-p", "bericht.txt", "zwei.txt"}, 2, "zwei.txt"},  // a second file that is missing
      {{"bericht.txt", "zwei.txt"}, 2, "bitte -p angeben"},
      {{"-p", "fehlt.txt"}, 2, "fehlt.txt"},
      {{"-p", "-m", "buch", "bericht.txt"}, 2, "--durchgang"},
      {{"-p", "-d", "file:" + (std::filesystem::path("/nonexistent") / "x").string(), "bericht.txt"},
       2,
       "/nonexistent/x"},
      {{"-b", "0", "bericht.txt"}, 2, "-b/--blatt"},
      {{"-p", "--seiten", "1,,2", "bericht.txt"}, 2, "--seiten"},
      {{"-p", "-m", "4", "-n", "2", "bericht.txt"}, 2, "Duplex"},
      {{"-p", "-m", "heft", "--durchgang", "1", "-n", "2", "bericht.txt"}, 2, "für jede Kopie einmal aufrufen"},
  };
  for (const Case& c : cases) {
    std::ofstream(printerFile()) << "voriger Auftrag";
    const Outcome result = run(c.arguments);
    std::string call;
    for (const std::string& a : c.arguments) call += " " + a;
    EXPECT_EQ(result.status, c.status) << call << ": " << result.err;
    EXPECT_EQ(result.err.rfind("seitwerk: ", 0), 0u) << call << ": " << result.err;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << call << ": " << result.err;
    EXPECT_EQ(result.out, "") << call;
    EXPECT_EQ(printed(), "voriger Auftrag") << call;
    EXPECT_TRUE(tempIsEmpty()) << call;
  }
}

// A printer device named by a file (here the source itself) is refused at start-up,
// named with where it came from, and the file stays as it was.
TEST_F(CommandLineE2e, ADeviceThatIsAFileIsRefusedAndTheFileStays) {
  const std::string refused =
      "seitwerk: Druckergerät \"bericht.txt\" (%) ist eine Datei und kein Gerät: eine Datei "
      "als Drucker mit \"file:bericht.txt\" angeben (sie wird beim Start geleert).\n";
  const auto from = [&](const std::string& origin) {
    std::string text = refused;
    return text.replace(text.find('%'), 1, origin);
  };
  const Outcome byVariable = run({"-p", "bericht.txt"}, "< /dev/null", {{"SEITWERK_PRINTER", "device:bericht.txt"}});
  EXPECT_EQ(byVariable.status, 2);
  EXPECT_EQ(byVariable.err, from("SEITWERK_PRINTER"));
  const Outcome byOption = run({"-p", "-d", "device:bericht.txt", "bericht.txt"}, "< /dev/null",
                               {{"SEITWERK_PRINTER", "file:anderswo.prn"}});
  EXPECT_EQ(byOption.status, 2);
  EXPECT_EQ(byOption.err, from("-d"));
  EXPECT_EQ(fileText(work() / "bericht.txt"), reportText());
  EXPECT_FALSE(std::filesystem::exists(work() / "anderswo.prn"));
  EXPECT_TRUE(tempIsEmpty());
}

// A PDF file on a full disk is waited for with the truth: the disk is full. Once
// there is room the run's document is written whole.
TEST_F(CommandLineE2e, APdfFileOnAFullDiskSaysDiskVollAndIsWrittenOnceThereIsRoom) {
  if (const std::string missing = popplerMissing(); !missing.empty()) GTEST_SKIP() << missing;
  SmallDisk disk(1024 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << "no small disk can be mounted here";
  const std::string pdf = disk.file("druck.pdf");
  disk.fill();
  std::thread room = onceWaiting([&] { disk.free(); });
  const Outcome result = run({"-p", "bericht.txt"}, "< /dev/null", {{"SEITWERK_PRINTER", "pdf:" + pdf}});
  room.join();
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err,
            "seitwerk: Disk voll: die Druckerdatei wartet auf Platz. Warte auf den Drucker ...\n"
            "seitwerk: Der Drucker ist bereit.\n"
            "seitwerk: bericht.txt: 3 Seiten auf 2 Blättern in 1 Durchgang an \"pdf:" +
                pdf + "\" (PDF)\n");
  EXPECT_EQ(pdfInfo(pdf).pages, 2);
}

// The user's configuration file chooses for the print and the menu alike; a bad line in
// it, or a file that others may write, stops either before anything is made.
TEST_F(CommandLineE2e, TheUsersConfigurationFileChoosesForThePrintAndTheMenu) {
  const std::filesystem::path config = root.path() / "config";
  const std::filesystem::path file = config / "seitwerk" / "seitwerk.conf";
  const std::filesystem::path configured = root.path() / "konfig.prn";
  std::filesystem::create_directories(file.parent_path());
  const auto configure = [&](const std::string& text, std::filesystem::perms mode) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    std::filesystem::permissions(file, mode);
  };
  const std::map<std::string, std::string> environment{{"XDG_CONFIG_HOME", config.string()}};
  const auto owner = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
  configure("# Drucker des Büros\nPRINTER = file:" + configured.string() + "\nPCL = Laser\n", owner);
  const Outcome printed = run({"-p", "bericht.txt"}, "< /dev/null", environment, {"SEITWERK_PRINTER"});
  EXPECT_EQ(printed.status, 0) << printed.err;
  const std::string printedTo = " an \"file:" + configured.string() + "\" (PCL, Profil laser)\n";
  ASSERT_GT(printed.err.size(), printedTo.size()) << printed.err;
  EXPECT_EQ(printed.err.substr(printed.err.size() - printedTo.size()), printedTo) << printed.err;
  EXPECT_GT(fileText(configured).size(), 0u);
  EXPECT_FALSE(std::filesystem::exists(printerFile()));
  const Outcome option = run({"-p", "--no-config", "bericht.txt"}, "< /dev/null", environment);
  EXPECT_EQ(option.status, 0) << option.err;
  EXPECT_NE(option.err.find("(PCL, Profil deskjet)"), std::string::npos) << option.err;

  std::filesystem::remove(configured);
  configure("PRINTER = file:" + configured.string() + "\nDUPLEX = immer\n", owner);
  const std::string badLine =
      "seitwerk: " + file.string() + ":2: DUPLEX=\"immer\" ist nicht verwendbar: erlaubt sind auto, ja und nein.\n";
  for (const std::vector<std::string>& call : {std::vector<std::string>{"-p", "bericht.txt"}, {"bericht.txt"}}) {
    const Outcome refused = run(call, "< /dev/null", environment);
    EXPECT_EQ(refused.status, 2) << call.size();
    EXPECT_EQ(refused.err, badLine) << call.size();
  }
  configure("PCL = laser\n", owner | std::filesystem::perms::others_write);
  const Outcome shared = run({"bericht.txt"}, "< /dev/null", environment);
  EXPECT_EQ(shared.status, 2);
  EXPECT_EQ(shared.err, "seitwerk: Konfigurationsdatei \"" + file.string() +
                            "\" ist nicht verwendbar: andere Benutzer dürfen sie ändern (chmod go-w).\n");
  EXPECT_FALSE(std::filesystem::exists(configured));
  EXPECT_TRUE(tempIsEmpty());
}

// A script is told the truth: an empty source prints nothing and says so, a directory
// is no file.
TEST_F(CommandLineE2e, AnEmptySourceSaysSoAndADirectoryIsRefused) {
  // NOLINTNEXTLINE(bugprone-unused-raii): the stream only makes the empty file
  std::ofstream(work() / "leer.txt");
  for (const auto& [arguments, input, name] : {std::tuple<std::vector<std::string>, std::string, std::string>{
                                                   {"-p", "leer.txt"}, "< /dev/null", "leer.txt"},
                                               {{"-p"}, "| true", "(stdin)"}}) {
    const Outcome empty = run(arguments, input);
    EXPECT_EQ(empty.status, 0) << empty.err;
    EXPECT_EQ(empty.err, "seitwerk: " + name + ": leer, nichts gedruckt\n");
  }
  std::filesystem::create_directory(work() / "texte");
  std::filesystem::remove(printerFile());
  const Outcome directory = run({"-p", "texte"});
  EXPECT_EQ(directory.status, 2);
  EXPECT_EQ(directory.err, "seitwerk: \"texte\" ist ein Verzeichnis und keine Datei.\n");
  EXPECT_FALSE(std::filesystem::exists(printerFile())) << "refused before the printer is opened";
}

// A refusal says where the printer came from.
TEST_F(CommandLineE2e, ARefusedPrinterIsNamedWithItsOrigin) {
  if (const std::string reason = PrivateCupsd::unavailableReason(); !reason.empty()) GTEST_SKIP() << reason;
  PrivateCupsd cupsd;
  const std::vector<std::string> noPrinter = {"SEITWERK_PRINTER", "PRINTER", "LPDEST"};
  struct Case {
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    std::string text;
  };
  const std::string dead = (root.path() / "nobody.sock").string();
  const Case cases[] = {
      {{"-d", "pdf:"}, {}, "seitwerk: Drucker \"pdf:\" (-d) ist nicht verwendbar: keine Datei angegeben\n"},
      {{},
       {{"SEITWERK_PRINTER", "device:"}},
       "seitwerk: Drucker \"device:\" (SEITWERK_PRINTER) ist nicht verwendbar: kein Gerät angegeben\n"},
      {{},
       {{"PRINTER", "Nope"}, {"CUPS_SERVER", cupsd.socket()}},
       "seitwerk: Drucker \"cups:Nope\" (PRINTER) ist nicht verwendbar: keine solche Warteschlange\n"},
      {{},
       {{"LPDEST", "Nope"}, {"CUPS_SERVER", cupsd.socket()}},
       "seitwerk: Drucker \"cups:Nope\" (LPDEST) ist nicht verwendbar: keine solche Warteschlange\n"},
      {{},
       {{"CUPS_SERVER", dead}, {"HOME", root.path().string()}},
       "seitwerk: Drucker \"cups:\" (CUPS-Standarddrucker) ist nicht verwendbar: kein CUPS-Dienst unter \"" + dead +
           "\" erreichbar\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"-p", "bericht.txt"});
    std::vector<std::string> unset;
    for (const std::string& name : noPrinter)
      if (!c.environment.contains(name) && (name != "SEITWERK_PRINTER" || c.arguments.empty()))
        unset.push_back(name);
    const Outcome refused = run(arguments, "< /dev/null", c.environment, unset);
    EXPECT_EQ(refused.status, 2) << c.text;
    EXPECT_EQ(refused.err, c.text);
  }
}

TEST_F(CommandLineE2e, HelpAndVersionGoToStandardOutput) {
  for (const std::string option : {"-h", "--help"}) {
    const Outcome result = run({option});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out.rfind("Aufruf: seitwerk [OPTIONEN] [DATEI]\n", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("--durchgang 1|2"), std::string::npos);
  }
  // Run from its build, the program names its manual page in the checkout, where man
  // reads it.
  const std::string page = std::string(SEITWERK_SOURCE_DIR) + "/data/seitwerk.1";
  const std::string help = run({"--help"}).out;
  EXPECT_TRUE(help.ends_with("Mehr in \"man seitwerk\" oder \"man -l " + page + "\".\n")) << help;
  EXPECT_NE(commandOutput("MAN_DISABLE_SECCOMP=1 LC_ALL=C.UTF-8 MANWIDTH=80 man -l " + shellQuoted(page) +
                          " 2>/dev/null")
                .find("BEZEICHNUNG"),
            std::string::npos);
  const Outcome version = run({"-V"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "seitwerk 2.0\n");
  EXPECT_FALSE(std::filesystem::exists(printerFile())) << "the help opens no printer";
}

// The messages follow the locale as in any gettext program: English through LANGUAGE
// (with a locale that is not C), German without a catalogue for the language asked for.
// The printout with the default page header is the same in every language.
const std::map<std::string, std::string> kEnglish{{"LANGUAGE", "en"}, {"LC_ALL", "C.UTF-8"}};

TEST_F(CommandLineE2e, InEnglishTheHelpTheRefusalsAndTheSummaryAreEnglish) {
  const Outcome help = run({"--help"}, "< /dev/null", kEnglish);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: seitwerk [OPTIONS] [FILE]\n", 0), 0u) << help.out;
  // The English manual page, which man reads in English.
  const std::string page = std::string(SEITWERK_SOURCE_DIR) + "/data/en/seitwerk.1";
  EXPECT_TRUE(help.out.ends_with("More in \"man seitwerk\" or \"man -l " + page + "\".\n")) << help.out;
  const std::string manual =
      commandOutput("MAN_DISABLE_SECCOMP=1 LC_ALL=C.UTF-8 MANWIDTH=80 man -l " + shellQuoted(page) + " 2>/dev/null");
  for (const char* part : {"NAME", "SYNOPSIS", "--pages", "--copies", "--header", "--line-numbers", "--wrap",
                           "--encoding", "--paper", "--printer", "--sides", "--output-bin", "EXIT STATUS"})
    EXPECT_NE(manual.find(part), std::string::npos) << part;

  const Outcome badCall = run({"-t", "99", "bericht.txt"}, "< /dev/null", kEnglish);
  EXPECT_EQ(badCall.status, 2);
  EXPECT_EQ(badCall.err,
            "seitwerk: invalid value \"99\" for -t/--tab (allowed: 3 to 12)\n"
            "Usage: seitwerk [OPTIONS] [FILE]; more with \"seitwerk --help\".\n");
  std::map<std::string, std::string> badSetting = kEnglish;
  badSetting["SEITWERK_DUPLEX"] = "vielleicht";
  const Outcome refused = run({"-p", "bericht.txt"}, "< /dev/null", badSetting);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "seitwerk: SEITWERK_DUPLEX=\"vielleicht\" cannot be used: allowed are auto, yes and no.\n");

  const Outcome printedRun = run({"-p", "bericht.txt"}, "< /dev/null", kEnglish);
  EXPECT_EQ(printedRun.status, 0) << printedRun.err;
  EXPECT_EQ(printedRun.err, "seitwerk: bericht.txt: 3 pages on 2 sheets in 1 pass to \"file:" +
                                printerFile().string() + "\" (PCL, profile deskjet)\n");
  expectGolden(printed(), "two_up.pcl");
}

// Each English option name, and the English words of the values, print what the German
// ones print, byte for byte; a value in English is read from a variable as well.
TEST_F(CommandLineE2e, TheEnglishNamesPrintWhatTheGermanOnesPrint) {
  const std::string printer = "file:" + printerFile().string();
  struct Pair {
    std::vector<std::string> german, english;
    std::map<std::string, std::string> germanVariables = {}, englishVariables = {};
  } pairs[] = {
      {{"--drucken"}, {"--print"}},
      {{"-p", "--modus", "buch", "--durchgang", "1"}, {"-p", "--mode", "booklet", "--pass", "1"}},
      {{"-p", "--modus=heft", "--durchgang=2"}, {"-p", "--mode=folded", "--pass=2"}},
      {{"-p", "--rand", "3"}, {"-p", "--margin", "3"}},
      {{"-p", "--seiten", "2-3"}, {"-p", "--pages", "2-3"}},
      {{"--blatt", "1"}, {"--sheet", "1"}},
      {{"-p", "--kopien", "2"}, {"-p", "--copies", "2"}},
      {{"-p", "--kopf", "datei"}, {"-p", "--header", "file"}},
      {{"-p", "--nummern"}, {"-p", "--line-numbers"}},
      {{"-p", "--umbruch"}, {"-p", "--wrap"}},
      {{"-p", "--zeichen", "latin1"}, {"-p", "--encoding", "latin1"}},
      {{"-p", "--papier", "letter", "--pcl", "laser"}, {"-p", "--paper", "letter", "--pcl", "laser"}},
      {{"-p", "--steuerzeichen"}, {"-p", "--control-codes"}},
      {{"-p", "--tabs", "fest", "-t", "4"}, {"-p", "--tabs", "fixed", "-t", "4"}},
      {{"-p", "--ablage", "oben"}, {"-p", "--output-bin", "face-up"}},
      {{"-p", "-m", "4", "--pcl", "laser", "--duplex", "ja"},
       {"-p", "-m", "4", "--pcl", "laser", "--duplex", "yes"}},
      {{"-p", "-m", "4", "--pcl", "laser", "--duplex", "ja"},
       {"-p", "-m", "4", "--pcl", "laser", "--sides", "two-sided-short-edge"}},
      {{"-p", "-m", "4", "--durchgang", "1", "--duplex", "nein"},
       {"-p", "-m", "4", "--pass", "1", "--sides", "one-sided"}},
      {{"-p", "--drucker", printer}, {"-p", "--printer", printer}},
      {{"-p", "--warten", "5"}, {"-p", "--wait", "5"}},
      {{"-p"},
       {"-p"},
       {{"SEITWERK_KOPF", "datei"}, {"SEITWERK_TABS", "fest"}},
       {{"SEITWERK_KOPF", "file"}, {"SEITWERK_TABS", "fixed"}}},
  };
  for (const Pair& pair : pairs) {
    std::vector<std::string> german = pair.german, english = pair.english;
    german.push_back("bericht.txt");
    english.push_back("bericht.txt");
    const Outcome ours = run(german, "< /dev/null", pair.germanVariables);
    ASSERT_EQ(ours.status, 0) << pair.german.at(0) << ": " << ours.err;
    const std::string germanBytes = printed();
    ASSERT_FALSE(germanBytes.empty());
    const Outcome theirs = run(english, "< /dev/null", pair.englishVariables);
    EXPECT_EQ(theirs.status, 0) << theirs.err;
    EXPECT_EQ(theirs.err, ours.err);
    std::string shown;
    for (const std::string& word : pair.english) shown += word + " ";
    EXPECT_TRUE(printed() == germanBytes) << shown;
  }
  const Outcome longEdge = run({"-p", "--sides", "two-sided-long-edge", "bericht.txt"});
  EXPECT_EQ(longEdge.status, 2);
  EXPECT_EQ(longEdge.err.rfind("seitwerk: --sides two-sided-long-edge geht nicht", 0), 0u) << longEdge.err;
  const Outcome badWord = run({"-p", "--header", "titel", "bericht.txt"});
  EXPECT_EQ(badWord.err.rfind("seitwerk: ungültiger Wert \"titel\" für --header (erlaubt: nummer, datei)\n", 0), 0u)
      << badWord.err;
}

// LANGUAGE, LC_ALL, LC_MESSAGES and LANG choose as for any gettext program, with real
// locales (compiled for the test, as a system has them generated).
TEST_F(CommandLineE2e, TheLocaleVariablesChooseTheLanguageAsForAnyGettextProgram) {
  const std::string locales = (root.path() / "locales").string();
  const std::string compile = "mkdir -p " + locales + " && localedef -i en_US -f UTF-8 " + locales +
                              "/en_US.UTF-8 >/dev/null 2>&1 && localedef -i de_DE -f UTF-8 " + locales +
                              "/de_DE.UTF-8 >/dev/null 2>&1";
  if (std::system(compile.c_str()) != 0) GTEST_SKIP() << "no locale sources to compile en_US and de_DE from";
  const std::string english =
      "seitwerk: invalid value \"99\" for -t/--tab (allowed: 3 to 12)\n"
      "Usage: seitwerk [OPTIONS] [FILE]; more with \"seitwerk --help\".\n";
  const std::string german =
      "seitwerk: ungültiger Wert \"99\" für -t/--tab (erlaubt: 3 bis 12)\n"
      "Aufruf: seitwerk [OPTIONEN] [DATEI]; mehr mit \"seitwerk --help\".\n";
  const struct {
    std::map<std::string, std::string> variables;
    const std::string& expected;
  } cases[] = {
      {{{"LANG", "en_US.UTF-8"}}, english},
      {{{"LANG", "de_DE.UTF-8"}}, german},
      {{{"LANG", "C"}}, german},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}}, english},
      {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}}, german},
      {{{"LC_ALL", "en_US.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}}, english},
      {{{"LC_ALL", "de_DE.UTF-8"}, {"LANG", "en_US.UTF-8"}}, german},
      {{{"LANGUAGE", "en"}, {"LANG", "de_DE.UTF-8"}}, english},
      // German has no catalogue of its own: a list goes on past it, as gettext goes on.
      {{{"LANGUAGE", "de:en"}, {"LANG", "de_DE.UTF-8"}}, english},
      {{{"LANGUAGE", "de"}, {"LANG", "en_US.UTF-8"}}, german},
      {{{"LANGUAGE", "fr:en"}, {"LANG", "de_DE.UTF-8"}}, english},
  };
  for (const auto& c : cases) {
    std::map<std::string, std::string> variables = c.variables;
    variables["LOCPATH"] = locales;
    std::vector<std::string> unset;
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
      if (!variables.count(name)) unset.push_back(name);
    const Outcome result = run({"-t", "99"}, "< /dev/null", variables, unset);
    std::string shown;
    for (const auto& [name, value] : c.variables) shown.append(name).append("=").append(value).append(" ");
    EXPECT_EQ(result.status, 2) << shown;
    EXPECT_EQ(result.err, c.expected) << shown;
  }
}

TEST_F(CommandLineE2e, WithoutACatalogueForTheLanguageTheTextsStayGerman) {
  for (const std::map<std::string, std::string>& locale :
       std::vector<std::map<std::string, std::string>>{{{"LANGUAGE", "de"}, {"LC_ALL", "C.UTF-8"}},
                                                       {{"LANGUAGE", "en"}, {"LC_ALL", "C"}},
                                                       {{"LANGUAGE", "fr"}, {"LC_ALL", "C.UTF-8"}}}) {
    const Outcome badCall = run({"-t", "99"}, "< /dev/null", locale);
    EXPECT_EQ(badCall.err,
              "seitwerk: ungültiger Wert \"99\" für -t/--tab (erlaubt: 3 bis 12)\n"
              "Aufruf: seitwerk [OPTIONEN] [DATEI]; mehr mit \"seitwerk --help\".\n")
        << locale.at("LANGUAGE") << " " << locale.at("LC_ALL");
  }
}

TEST_F(CommandLineE2e, TheMenuWithoutATerminalSaysSoOnStandardError) {
  const Outcome result = run({"bericht.txt"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err.rfind("seitwerk: kein Terminal", 0), 0u) << result.err;
}

// A queue that takes no jobs holds a job that nobody watches with a message, and the
// job goes out once the queue takes it again.
TEST_F(CommandLineE2e, ANotReadyQueueIsWaitedFor) {
  if (const std::string reason = PrivateCupsd::unavailableReason(); !reason.empty()) GTEST_SKIP() << reason;
  PrivateCupsd cupsd;
  cupsd.addRawQueue("Q");
  cupsd.tool("cupsreject Q");
  std::thread accept = onceWaiting([&] { cupsd.tool("cupsaccept Q"); });
  const Outcome result = run({"-p", "-d", "Q", "bericht.txt"}, "< /dev/null", {{"CUPS_SERVER", cupsd.socket()}});
  accept.join();
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.err.find("Warte auf den Drucker ..."), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("Der Drucker ist bereit."), std::string::npos) << result.err;
  // One job: the reset alone is none.
  const std::string golden = readGolden("two_up.pcl");
  const std::string job = golden.substr(0, golden.size() - kGoldenReset.size());
  EXPECT_EQ(cupsd.awaitOutput("Q", job), job);
  EXPECT_EQ(cupsd.jobCount("Q"), 1);
}

// A scheduler that is not there yet is named as the cause, and the job goes out once it is.
TEST_F(CommandLineE2e, AWaitForAMissingSchedulerSaysWhy) {
  if (const std::string reason = PrivateCupsd::unavailableReason(); !reason.empty()) GTEST_SKIP() << reason;
  PrivateCupsd cupsd;
  cupsd.addRawQueue("Q");
  cupsd.stop();
  std::thread start = onceWaiting([&] { cupsd.start(); });
  const Outcome result = run({"-p", "-d", "Q", "bericht.txt"}, "< /dev/null", {{"CUPS_SERVER", cupsd.socket()}});
  start.join();
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1),
            "seitwerk: Drucker nicht ausgew\xC3\xA4hlt. Kein CUPS-Dienst unter \"" + cupsd.socket() +
                "\" erreichbar. Warte auf den Drucker ...\n");
  const std::string golden = readGolden("two_up.pcl");
  const std::string job = golden.substr(0, golden.size() - kGoldenReset.size());
  EXPECT_EQ(cupsd.awaitOutput("Q", job), job);
}

// A stopped queue that still accepts jobs takes the job as lp would; its scheduler holds
// it until the queue is started.
TEST_F(CommandLineE2e, AStoppedQueueThatAcceptsJobsTakesTheJobAtOnce) {
  if (const std::string reason = PrivateCupsd::unavailableReason(); !reason.empty()) GTEST_SKIP() << reason;
  PrivateCupsd cupsd;
  cupsd.addRawQueue("Q");
  cupsd.tool("cupsdisable Q");
  const Outcome result =
      run({"-p", "-d", "Q", "--warten", "0", "bericht.txt"}, "< /dev/null", {{"CUPS_SERVER", cupsd.socket()}});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err.find("Warte"), std::string::npos) << result.err;
  EXPECT_EQ(cupsd.jobCount("Q"), 1);
  EXPECT_EQ(fileText(cupsd.outputFile("Q")), "") << "held by the scheduler";
  cupsd.tool("cupsenable Q");
  const std::string golden = readGolden("two_up.pcl");
  const std::string job = golden.substr(0, golden.size() - kGoldenReset.size());
  EXPECT_EQ(cupsd.awaitOutput("Q", job), job);
}

// With no terminal a printer that is not ready is waited for as long as --warten says,
// then the run ends with the printer's run-time error.
TEST_F(CommandLineE2e, WartenBoundsTheWaitForAPrinterThatIsNotReady) {
  // A device that takes nothing: a FIFO filled up, its reader reading nothing.
  const std::string device = (root.path() / "lp0").string();
  ASSERT_EQ(::mkfifo(device.c_str(), 0600), 0);
  const int reader = ::open(device.c_str(), O_RDONLY | O_NONBLOCK);
  const int filler = ::open(device.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_GE(filler, 0);
  const std::string block(4096, 'x');
  while (::write(filler, block.data(), block.size()) > 0) {
  }
  struct Case {
    std::string seconds;
    std::int64_t leastMs, mostMs;
    std::string text;
  };
  for (const Case& c :
       {Case{"1", 1000, 4000, "Nach 1 Sekunde nicht mehr gewartet"}, Case{"0", 0, 2000, "Es wird nicht gewartet"}}) {
    const auto began = std::chrono::steady_clock::now();
    const Outcome result = run({"-p", "--warten", c.seconds, "-d", "device:" + device, "bericht.txt"});
    const auto tookMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
    EXPECT_EQ(result.status, 152) << result.err;
    EXPECT_GE(tookMs, c.leastMs) << c.seconds;
    EXPECT_LT(tookMs, c.mostMs) << c.seconds;
    EXPECT_NE(result.err.find("seitwerk: Drucker nicht ausgewählt oder ohne Papier. " + c.text +
                              ": Laufzeitfehler 152: Gerät nicht bereit\n"),
              std::string::npos)
        << result.err;
  }
  ::close(filler);
  ::close(reader);
}

struct TerminalJob {
  std::string mode;
  std::string golden;
};

class AtATerminalE2e : public ::testing::TestWithParam<TerminalJob> {};

// At a terminal the re-feed is a line that waits for Enter, and the progress is one
// line on standard error; the bytes are the menu's.
TEST_P(AtATerminalE2e, TheRefeedIsALineThatWaitsForEnter) {
  SeitwerkPane pane(SEITWERK_BINARY);
  pane.writeFile("bericht.txt", reportText());
  TmuxSession::Options options;
  options.command = {SEITWERK_BINARY, "-p", "-m", GetParam().mode, "bericht.txt"};
  options.environment = {{"SEITWERK_PRINTER", "file:" + pane.printerFile().string()},
                         {"SEITWERK_UMBRUCH", "aus"},
                         {"TEMP", pane.temp().string()}};
  options.workingDirectory = pane.work();
  TmuxSession session(options);
  const std::string golden = readGolden(GetParam().golden);
  ASSERT_FALSE(golden.empty());
  ASSERT_TRUE(session.waitFor([](const CapturedScreen& s) {
    for (int row = 1; row <= CapturedScreen::kRows; ++row)
      if (s.rowText(row).find("Eingabetaste drücken.") != std::string::npos) return true;
    return false;
  })) << session.capture().dump();
  EXPECT_EQ(pane.printerOutput(), golden.substr(0, afterSides(golden, kGoldenSetup.size(), 1)))
      << "the first pass is out before the question";
  session.sendKeys({"Enter"});
  ASSERT_TRUE(session.waitForExit());
  EXPECT_EQ(session.exitStatus(), 0);
  expectGolden(pane.printerOutput(), GetParam().golden);
  const std::string shown = session.plainText();
  EXPECT_NE(shown.find("Formatieren"), std::string::npos) << shown;
  EXPECT_NE(shown.find("fertig"), std::string::npos) << shown;
  EXPECT_FALSE(session.alternateScreenOn()) << "a print without the menu does not take the screen";
}

INSTANTIATE_TEST_SUITE_P(Modes, AtATerminalE2e,
                         ::testing::Values(TerminalJob{"4", "four_up.pcl"}, TerminalJob{"buch", "booklet.pcl"}),
                         [](const auto& job) { return job.param.mode == "4" ? "FourUp" : "Booklet"; });

// The progress line on a terminal ends on the run's last progress: the picture that
// closes the unseen screen at the end is no progress.
TEST(CommandLineAtATerminalE2e, TheProgressLineEndsOnTheRunsLastProgress) {
  SeitwerkPane pane(SEITWERK_BINARY);
  pane.writeFile("bericht.txt", reportText());
  TmuxSession::Options options;
  options.command = {SEITWERK_BINARY, "-p", "bericht.txt"};
  options.environment = {{"SEITWERK_PRINTER", "file:" + pane.printerFile().string()},
                         {"SEITWERK_UMBRUCH", "aus"},
                         {"TEMP", pane.temp().string()}};
  options.workingDirectory = pane.work();
  TmuxSession session(options);
  ASSERT_TRUE(session.waitForExit());
  EXPECT_EQ(session.exitStatus(), 0);
  expectGolden(pane.printerOutput(), "two_up.pcl");
  const std::string plain = session.plainText();
  std::string shown = plain.substr(0, plain.find("Pane is dead"));
  shown.erase(shown.find_last_not_of('\n') + 1);
  EXPECT_EQ(shown.substr(0, shown.find('\n')), "Formatieren 4. Seite | Zum Drucker fertig") << plain;
  EXPECT_EQ(shown.substr(shown.find('\n') + 1, 33), "seitwerk: bericht.txt: 3 Seiten a") << "then the summary";
}

// At a printer fault the terminal asks; "q" gives up with the halt's status.
TEST(CommandLineAtATerminalE2e, QAtAPrinterFaultGivesUp) {
  if (const std::string reason = PrivateCupsd::unavailableReason(); !reason.empty()) GTEST_SKIP() << reason;
  PrivateCupsd cupsd;
  cupsd.addRawQueue("Q");
  cupsd.tool("cupsdisable Q");
  SeitwerkPane pane(SEITWERK_BINARY);
  pane.writeFile("bericht.txt", reportText());
  TmuxSession::Options options;
  options.command = {SEITWERK_BINARY, "--drucken", "--drucker=Q", "bericht.txt"};
  options.environment = {{"CUPS_SERVER", cupsd.socket()}, {"TEMP", pane.temp().string()}};
  options.workingDirectory = pane.work();
  TmuxSession session(options);
  // The cause comes first, so that the prompt runs on into the second row.
  ASSERT_TRUE(session.waitFor([](const CapturedScreen& s) {
    return (s.rowText(1) + s.rowText(2))
               .find("Die Warteschlange \"Q\" ist angehalten. Druckerbereitstellung erwartet.") != std::string::npos;
  })) << session.capture().dump();
  session.type("q");
  session.sendKeys({"Enter"});
  ASSERT_TRUE(session.waitForExit());
  EXPECT_EQ(session.exitStatus(), 160);
  EXPECT_NE(session.plainText().find("Programmabbruch durch Benutzer wegen Druckerfehlers."), std::string::npos)
      << session.plainText();
  EXPECT_EQ(cupsd.jobCount("Q"), 0);
  EXPECT_TRUE(std::filesystem::is_empty(pane.temp()));
}

// `some-command | seitwerk` opens the menu with the pipe chosen: "Print" prints it.
TEST(CommandLineAtATerminalE2e, APipeIsTheSourceFromTheStart) {
  SeitwerkPane pane(SEITWERK_BINARY);
  pane.writeFile("bericht.txt", reportText());
  TmuxSession::Options options;
  options.command = {"/bin/sh", "-c", std::string("cat bericht.txt | exec ") + quoted(SEITWERK_BINARY)};
  options.environment = {{"SEITWERK_PRINTER", "file:" + pane.printerFile().string()},
                         {"SEITWERK_UMBRUCH", "aus"},
                         {"TEMP", pane.temp().string()}};
  options.workingDirectory = pane.work();
  TmuxSession session(options);
  ASSERT_TRUE(session.waitForText(5, 1, "Datei")) << session.capture().dump();
  session.type("P");
  ASSERT_TRUE(session.waitForText(55, 6, "  fertig  ")) << session.capture().dump();
  session.type("E");
  ASSERT_TRUE(session.waitForExit());
  EXPECT_EQ(session.exitStatus(), 0);
  expectGolden(pane.printerOutput(), "two_up.pcl");
}

// DATEI and the settings on the command line open the menu with them chosen.
TEST(CommandLineAtATerminalE2e, TheMenuOpensWithTheCallsChoices) {
  SeitwerkPane pane(SEITWERK_BINARY);
  pane.writeFile("bericht.txt", reportText());
  TmuxSession::Options options;
  options.command = {SEITWERK_BINARY, "-m", "buch", "-t", "4", "-r", "2", "-f", "bericht.txt"};
  options.environment = {{"SEITWERK_PRINTER", "file:" + pane.printerFile().string()},
                         {"SEITWERK_UMBRUCH", "aus"},
                         {"TEMP", pane.temp().string()}};
  options.workingDirectory = pane.work();
  TmuxSession session(options);
  ASSERT_TRUE(session.waitForText(16, 3, "Buchmodus")) << session.capture().dump();
  const CapturedScreen screen = session.capture();
  EXPECT_EQ(screen.text(2, 3, 11), "bericht.txt");
  EXPECT_EQ(screen.text(28, 3, 4), " Ja ");
  EXPECT_EQ(screen.text(37, 3, 2), " 4");
  EXPECT_EQ(screen.text(42, 3, 2), " 2");
  session.type("E");
  ASSERT_TRUE(session.waitForExit());
  EXPECT_EQ(session.exitStatus(), 0);
  EXPECT_EQ(pane.printerOutput(), "") << "nothing printed before Print";
}

// A termination signal ends a print without the menu through its own steps, also
// while it waits for the operator: the printer reset, the page files deleted.
TEST(CommandLineAtATerminalE2e, ATerminationSignalAtTheRefeedEndsTheJobCleanly) {
  SeitwerkPane pane(SEITWERK_BINARY);
  pane.writeFile("bericht.txt", reportText());
  TmuxSession::Options options;
  options.command = {SEITWERK_BINARY, "-p", "-m", "4", "bericht.txt"};
  options.environment = {{"SEITWERK_PRINTER", "file:" + pane.printerFile().string()},
                         {"SEITWERK_UMBRUCH", "aus"},
                         {"TEMP", pane.temp().string()}};
  options.workingDirectory = pane.work();
  TmuxSession session(options);
  ASSERT_TRUE(session.waitFor([](const CapturedScreen& s) {
    for (int row = 1; row <= CapturedScreen::kRows; ++row)
      if (s.rowText(row).find("Eingabetaste drücken.") != std::string::npos) return true;
    return false;
  })) << session.capture().dump();
  ASSERT_FALSE(std::filesystem::is_empty(pane.temp()));
  ::kill(session.pid(), SIGTERM);
  ASSERT_TRUE(session.waitForExit());
  EXPECT_EQ(session.exitStatus(), 128 + SIGTERM);
  EXPECT_TRUE(std::filesystem::is_empty(pane.temp())) << "the page files are deleted";
  const std::string output = pane.printerOutput();
  EXPECT_TRUE(output.ends_with(kGoldenReset)) << "the printer is reset";
}

// From a script: a source that sends nothing yet (a FIFO the shell holds open), and
// the signal that `timeout` sends after a second.
TEST_F(CommandLineE2e, ATerminationSignalWithoutATerminalEndsWithItsStatus) {
  const std::string command = "cd " + quoted(work().string()) + " && mkfifo quelle && exec 3<>quelle && " +
                              "SEITWERK_PRINTER=" + quoted("file:" + printerFile().string()) +
                              " TEMP=" + quoted(temp().string()) +
                              " setsid -w timeout --preserve-status -s TERM 1 " + quoted(SEITWERK_BINARY) +
                              " -p < quelle 3>&- >/dev/null 2>&1";
  const auto started = std::chrono::steady_clock::now();
  const int raw = std::system(command.c_str());
  const auto took = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 128 + SIGTERM);
  EXPECT_LT(took, std::chrono::seconds(4)) << "the request is taken, not waited out";
  EXPECT_TRUE(tempIsEmpty());
}

}  // namespace
}  // namespace seitwerk::testing

namespace seitwerk::testing {
namespace {

void copyFixture(const std::string& name, const std::filesystem::path& to) {
  std::filesystem::copy_file(std::filesystem::path(SEITWERK_SOURCE_DIR) / "tests" / "engine" / "fixtures" / name, to,
                             std::filesystem::copy_options::overwrite_existing);
}

// A source without tabs prints the bytes it printed before the listing options, under
// either tab rule; lines cut at 160 are counted on standard error, naming the option
// that prints them whole.
TEST_F(CommandLineE2e, ASourceWithoutTabsPrintsAsBeforeAndTheCutLinesAreCounted) {
  copyFixture("listing_without_tabs.txt", work() / "liste.txt");
  const std::string cut = "seitwerk: 59 Zeilen sind zu lang und gekürzt; --umbruch druckt sie ganz.\n";
  const std::vector<std::vector<std::string>> calls = {
      {"-p", "liste.txt"}, {"-p", "--tabs", "fest", "liste.txt"}, {"-p", "--kopf=nummer", "liste.txt"}};
  for (const std::vector<std::string>& call : calls) {
    const Outcome result = run(call);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.rfind(cut, 0), 0u) << result.err;
    expectGolden(printed(), "listing_without_tabs.pcl");
  }
  const Outcome wrapped = run({"-p", "liste.txt"}, "< /dev/null", {{"SEITWERK_UMBRUCH", "1"}});
  EXPECT_EQ(wrapped.status, 0) << wrapped.err;
  EXPECT_EQ(wrapped.err.find("gekürzt"), std::string::npos) << wrapped.err;
  EXPECT_GT(printed().size(), readGolden("listing_without_tabs.pcl").size());
}

// Several files print as one job: each under its own File header, its lines numbered
// from 1; the menu takes one file only.
TEST_F(CommandLineE2e, SeveralFilesPrintAsOneJobEachUnderItsOwnHeader) {
  std::ofstream(work() / "a.c", std::ios::binary) << "int a;\n";
  std::ofstream(work() / "b.c", std::ios::binary) << "\tint b;\t/* b */\n";
  const Outcome result = run({"-p", "--kopf", "datei", "--nummern", "a.c", "b.c"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err.rfind("seitwerk: a.c + 1: 2 Seiten", 0), 0u) << result.err;
  const std::string bytes = printed();
  EXPECT_EQ(bytes.find(kGoldenSetup), 0u);
  EXPECT_EQ(bytes.find(kGoldenSetup, 1), std::string::npos) << "one job";
  const std::size_t row3 = bytes.find("  a.c ");
  ASSERT_NE(row3, std::string::npos) << bytes;
  const std::string headers = bytes.substr(row3, bytes.find("\r\n", row3) - row3);
  EXPECT_EQ(headers.substr(73, 9), "Seite 1/1");
  EXPECT_EQ(headers.substr(99, 4), "b.c ");
  EXPECT_EQ(headers.substr(168), "  Seite 1/1");
  const std::size_t row4 = row3 + headers.size() + 2;
  EXPECT_EQ(bytes.substr(row4, bytes.find("\r\n", row4) - row4),
            "      1 int a;" + std::string(85, ' ') + "    1         int b;  /* b */");
  EXPECT_TRUE(tempIsEmpty());

  std::ofstream(printerFile()) << "voriger Auftrag";
  const Outcome menu = run({"a.c", "b.c"});
  EXPECT_EQ(menu.status, 2);
  EXPECT_NE(menu.err.find("bitte -p angeben"), std::string::npos) << menu.err;
  const Outcome twice = run({"-p", "-", "a.c", "-"});
  EXPECT_EQ(twice.status, 2);
  EXPECT_NE(twice.err.find("nur einmal"), std::string::npos) << twice.err;
  EXPECT_EQ(printed(), "voriger Auftrag");
}

// A file that cannot be opened refuses the whole run before anything is formatted or
// sent, with its name.
TEST_F(CommandLineE2e, AMissingSecondFileRefusesTheRun) {
  std::ofstream(printerFile()) << "voriger Auftrag";
  const Outcome result = run({"-p", "bericht.txt", "fehlt.txt", "-"}, "< bericht.txt");
  EXPECT_EQ(result.status, 2) << result.err;
  EXPECT_NE(result.err.find("fehlt.txt"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("bericht.txt"), std::string::npos) << result.err;
  EXPECT_EQ(printed(), "voriger Auftrag");
  EXPECT_TRUE(tempIsEmpty());
}

// A source that cannot be found is one status for a script, however the path fails
// (no such file, a file on the way, a name too long); a source that is there but
// cannot be read is its run-time error.
TEST_F(CommandLineE2e, ASourceThatCannotBeFoundIsStatus2HoweverItsPathFails) {
  std::ofstream(work() / "gesperrt.txt") << "x";
  std::filesystem::permissions(work() / "gesperrt.txt", std::filesystem::perms::none);
  struct Case {
    std::string source;
    int status;
    std::string says;
  };
  const std::string overlong(300, 'a');
  for (const Case& c : {Case{"fehlt.txt", 2, "Laufzeitfehler 2: Datei nicht gefunden (fehlt.txt)"},
                        Case{"bericht.txt/x", 2, "Laufzeitfehler 3: Pfad nicht gefunden (bericht.txt/x)"},
                        Case{"fehlt/x", 2, "Laufzeitfehler 2: Datei nicht gefunden (fehlt/x)"},
                        Case{overlong, 2, "Laufzeitfehler 3: Pfad nicht gefunden (" + overlong + ")"}}) {
    const Outcome result = run({"-p", c.source});
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_EQ(result.err, "seitwerk: " + c.says + "\n");
  }
  if (::geteuid() != 0) {  // root reads it all the same
    const Outcome unreadable = run({"-p", "gesperrt.txt"});
    EXPECT_EQ(unreadable.status, 5) << unreadable.err;
  }
}

// A PDF draws the File headers as a printer prints them.
TEST_F(CommandLineE2e, APdfCarriesTheFileHeaders) {
  if (const std::string missing = popplerMissing(); !missing.empty()) GTEST_SKIP() << missing;
  const std::string pdf = (root.path() / "liste.pdf").string();
  const Outcome result =
      run({"-p", "bericht.txt"}, "< /dev/null", {{"SEITWERK_PRINTER", "pdf:" + pdf}, {"SEITWERK_KOPF", "datei"}});
  EXPECT_EQ(result.status, 0) << result.err;
  ASSERT_EQ(pdfInfo(pdf).pages, 2);
  std::string headers;
  for (int page : {1, 2})
    for (const std::string& line : pdfFixedText(pdf, page, 72 / 16.67))
      if (line.find("Seite") != std::string::npos) headers += line + "\n";
  EXPECT_NE(headers.find("bericht.txt"), std::string::npos) << headers;
  EXPECT_NE(headers.find("Seite 1/3"), std::string::npos) << headers;
  EXPECT_NE(headers.find("Seite 2/3"), std::string::npos) << headers;
  EXPECT_NE(headers.find("Seite 3/3"), std::string::npos) << headers;
}

// By default a line of 500 characters loses none of them in a PDF: pdftotext reads it
// back from the page lines it goes on over, each of those but its last with the arrow
// beside it.
TEST_F(CommandLineE2e, ALongLineGoesOnMarkedAndLosesNothingByDefault) {
  if (const std::string missing = popplerMissing(); !missing.empty()) GTEST_SKIP() << missing;
  std::string line;
  for (int k = 0; line.size() < 500; ++k) line += std::to_string(k) + ",";
  line.resize(500);
  std::ofstream(work() / "lang.txt", std::ios::binary) << line + "\r\nkurz\r\n";
  const std::string pdf = (root.path() / "lang.pdf").string();
  const Outcome result =
      run({"-p", "lang.txt"}, "< /dev/null", {{"SEITWERK_PRINTER", "pdf:" + pdf}, {"SEITWERK_UMBRUCH", ""}});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err.find("gekürzt"), std::string::npos) << result.err;
  std::string read;
  int arrows = 0;
  for (const std::string& row : pdfFixedText(pdf, 1, 72 / 16.67)) {
    const std::size_t text = row.find_first_not_of(' ');
    if (text == std::string::npos || row.find("--") != std::string::npos) continue;
    std::string cells = row.substr(text);
    if (cells.ends_with("\u2192")) {
      ++arrows;
      cells.resize(cells.size() - std::string("\u2192").size());
      cells.erase(cells.find_last_not_of(' ') + 1);
    }
    if (cells != "kurz") read += cells;
  }
  EXPECT_EQ(read, line);
  EXPECT_EQ(arrows, 6) << "500 characters go on over 7 page lines";
}

// Pages a side: a mode that pairs its pages is refused for another number, a DeskJet
// for a side its fonts cannot print, a number that is no choice with the choices; the
// four-up in duplex takes four a side.
TEST_F(CommandLineE2e, PagesASideAreRefusedWhereTheModeOrThePrinterCannotHaveThem) {
  struct Refused {
    std::vector<std::string> call;
    std::string says;
  };
  const Refused cases[] = {
      {{"-p", "--je-seite", "4", "-m", "buch", "--pcl", "laser", "--durchgang", "2", "bericht.txt"},
       "seitwerk: der Buchmodus legt zwei Seiten auf jede Blattseite, nicht 4 (--je-seite 2); es wird nichts "
       "gedruckt.\n"},
      {{"-p", "--je-seite", "1", "-m", "4", "--duplex", "nein", "--durchgang", "1", "bericht.txt"},
       "seitwerk: 4 S/Blatt in zwei Durchgängen legt zwei Seiten auf jede Blattseite, nicht 1 (--je-seite 2); es "
       "wird nichts gedruckt.\n"},
      {{"-p", "--per-side", "4", "--pcl", "deskjet", "bericht.txt"},
       "seitwerk: --per-side \"4\" ist nicht verwendbar: die Schriften des DeskJet haben nur 10, 12, 16,67 und 20 "
       "Zeichen und 6, 8, 9 und 12 Zeilen je Zoll; eine Blattseite von 183 Spalten und 134 Zeilen passt damit "
       "nicht auf das Papier.\n"},
      {{"-p", "--je-seite", "3", "bericht.txt"},
       "seitwerk: ungültiger Wert \"3\" für --je-seite (erlaubt: 1, 2, 4)\nAufruf: seitwerk [OPTIONEN] [DATEI]; "
       "mehr mit \"seitwerk --help\".\n"},
  };
  for (const Refused& c : cases) {
    const Outcome result = run(c.call);
    EXPECT_EQ(result.status, 2) << c.call[2];
    EXPECT_EQ(result.err, c.says);
    EXPECT_EQ(printed(), "") << "nothing is sent";
  }
  const Outcome duplex =
      run({"-p", "--je-seite", "4", "-m", "4", "--duplex", "ja", "--pcl", "laser", "bericht.txt"});
  EXPECT_EQ(duplex.status, 0) << duplex.err;
  EXPECT_NE(duplex.err.find(": 3 Seiten auf 1 Blatt in 1 Durchgang"), std::string::npos) << duplex.err;
}

// Into a PDF, one page a side is a portrait page each, four a side two pairs one over
// the other on a landscape page; each page's header stands over its first and last line.
TEST_F(CommandLineE2e, OneOrFourPagesASideFillAPdfPage) {
  if (const std::string missing = popplerMissing(); !missing.empty()) GTEST_SKIP() << missing;
  const std::string one = (root.path() / "eins.pdf").string();
  const Outcome single = run({"-p", "--je-seite", "1", "-d", "pdf:" + one, "bericht.txt"});
  EXPECT_EQ(single.status, 0) << single.err;
  const PdfInfo portrait = pdfInfo(one);
  EXPECT_EQ(portrait.pages, 3) << "the three pages of text, a side each";
  EXPECT_LT(portrait.width, portrait.height);
  EXPECT_EQ(pdfSides(one), "[1], [2], [3]");

  const std::string four = (root.path() / "vier.pdf").string();
  const Outcome quad = run({"-p", "--je-seite", "4", "-d", "pdf:" + four, "bericht.txt"});
  EXPECT_EQ(quad.status, 0) << quad.err;
  const PdfInfo landscape = pdfInfo(four);
  EXPECT_EQ(landscape.pages, 1);
  EXPECT_GT(landscape.width, landscape.height);
  EXPECT_EQ(pdfSides(four), "[1 | 2 | 3 | 4]");
  const std::string text = commandOutput("pdftotext -layout '" + four + "' -");
  // Page 1 holds lines 1 to 63 (line 40 takes two page lines), page 2 from 64 on.
  const std::size_t lineOne = text.find(" 1: "), line64 = text.find(" 64: ");
  const std::size_t line127 = text.find(" 127: "), line128 = text.find(" 128: ");
  ASSERT_NE(line128, std::string::npos) << text;
  EXPECT_EQ(text.rfind('\n', lineOne), text.rfind('\n', line64)) << "page 2 beside page 1";
  EXPECT_LT(line127, line128) << "page 3 under the pair";
  EXPECT_NE(text.find(" 150: "), std::string::npos);
}

}  // namespace
}  // namespace seitwerk::testing
