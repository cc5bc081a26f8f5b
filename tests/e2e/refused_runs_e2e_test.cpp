// SPDX-License-Identifier: GPL-3.0-or-later
// A print without the menu whose job is refused once it is formatted (a list of pages
// that names none of the text, a sheet the job does not have, too many pages) sends
// nothing: a printer file and a PDF file stay as they were, and a CUPS queue gets no job.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/other_user.h"
#include "support/private_cupsd.h"
#include "support/shell_text.h"
#include "support/temporary_directory.h"

namespace seitwerk::testing {
namespace {

struct Outcome {
  int status = -1;
  std::string err;
};

// Five pages of text, and a text of one page more than a job may have (a form feed a
// page).
class RefusedRunsE2e : public ::testing::Test {
 protected:
  RefusedRunsE2e() {
    std::filesystem::create_directory(temp());
    std::string text;
    for (int page = 1; page <= 5; ++page)
      for (int line = 1; line <= 64; ++line) text += "Seite " + std::to_string(page) + "\n";
    root.write("fuenf.txt", text);
    std::string pages;
    for (int page = 1; page <= 32765; ++page) pages += "\f\n";
    root.write("zuviel.txt", pages);
  }

  std::filesystem::path temp() const { return root.path() / "temp"; }

  // `feed` is a command whose output is the standard input; none: /dev/null.
  Outcome run(const std::vector<std::string>& arguments, const std::string& printer,
              const std::map<std::string, std::string>& environment = {}, const std::string& feed = "") {
    std::string command = "cd " + quoted(root.path().string()) + " && " + (feed.empty() ? "" : feed + " | ") +
                          "env " + quoted("SEITWERK_PRINTER=" + printer) + " " + quoted("TEMP=" + temp().string());
    // NOLINTNEXTLINE(performance-inefficient-string-concatenation): once a variable
    for (const auto& [name, value] : environment) command += " " + quoted(name + "=" + value);
    command += " setsid -w " + quoted(SEITWERK_BINARY);
    for (const std::string& argument : arguments) command += " " + quoted(argument);
    const std::string err = root.file("stderr.txt");
    command += std::string(feed.empty() ? " </dev/null" : "") + " >/dev/null 2>" + quoted(err);
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, fileText(err)};
  }

  TemporaryDirectory root;
};

struct RefusedCall {
  std::vector<std::string> arguments;
  std::string says;
};

const std::vector<RefusedCall>& refusedCalls() {
  static const std::vector<RefusedCall> calls = {
      {{"-p", "--seiten", "6", "fuenf.txt"}, "keine davon steht in der Liste von --seiten"},
      {{"-b", "9", "fuenf.txt"}, "kein Blatt mit der kleinsten Seite 9"},
      {{"-m", "4", "--durchgang", "1", "-b", "9", "fuenf.txt"}, "kein Blatt mit der kleinsten Seite 9"},
      {{"-p", "-f", "zuviel.txt"}, "mehr als 32764 Seiten"},
  };
  return calls;
}

TEST_F(RefusedRunsE2e, APrinterFileAndAPdfFileStayAsTheyWere) {
  const std::string earlier =
      "\x1B"
      "Eein früherer Auftrag\r\n";
  for (const std::string kind : {"file:", "pdf:"}) {
    const std::string target = root.file("ziel");
    for (const RefusedCall& call : refusedCalls()) {
      root.write("ziel", earlier);
      const Outcome result = run(call.arguments, kind + target);
      std::string context = kind;
      for (const std::string& argument : call.arguments) context += " " + argument;
      EXPECT_EQ(result.status, 2) << context << ": " << result.err;
      EXPECT_NE(result.err.find(call.says), std::string::npos) << context << ": " << result.err;
      EXPECT_NE(result.err.find("es wird nichts gedruckt"), std::string::npos) << context << ": " << result.err;
      EXPECT_EQ(fileText(target), earlier) << context;
      EXPECT_TRUE(std::filesystem::is_empty(temp())) << context;
    }
  }
}

TEST_F(RefusedRunsE2e, ACupsQueueGetsNoJob) {
  if (const std::string reason = PrivateCupsd::unavailableReason(); !reason.empty()) GTEST_SKIP() << reason;
  PrivateCupsd cupsd;
  cupsd.addRawQueue("Q");
  for (const RefusedCall& call : refusedCalls()) {
    const Outcome result = run(call.arguments, "cups:Q", {{"CUPS_SERVER", cupsd.socket()}});
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_NE(result.err.find(call.says), std::string::npos) << result.err;
  }
  EXPECT_EQ(cupsd.jobCount("Q"), 0);
  // A run that prints is seen by the same count.
  const Outcome printed = run({"-p", "fuenf.txt"}, "cups:Q", {{"CUPS_SERVER", cupsd.socket()}});
  EXPECT_EQ(printed.status, 0) << printed.err;
  EXPECT_EQ(cupsd.jobCount("Q"), 1);
}

// A text of no end is refused as soon as it passes the limit: the formatting stops there
// (it could not end otherwise), its pages go, and the target stays as it was.
TEST_F(RefusedRunsE2e, ATextOfNoEndStopsAtThePageLimit) {
  const std::string target = root.file("ziel");
  root.write("ziel", "alt");
  const Outcome result = run({"-p"}, "file:" + target, {}, "yes Zeile");
  EXPECT_EQ(result.status, 2) << result.err;
  EXPECT_EQ(result.err, "seitwerk: die Datei ergibt mehr als 32764 Seiten; es wird nichts gedruckt.\n");
  EXPECT_EQ(fileText(target), "alt");
  EXPECT_TRUE(std::filesystem::is_empty(temp()));
}

// A source that was readable at the start-up check and is not when its turn comes ends
// the run as the start-up check would have ended it: the same status and message,
// naming the file, and nothing is sent. The run is another user's, for whom a file of
// mode 0 or a link to /etc/shadow cannot be read; it formats a FIFO first, which holds
// it until the second file is broken.
TEST_F(RefusedRunsE2e, ASourceThatBecomesUnreadableEndsTheRunAsAtStartUp) {
  const std::optional<OtherUser> other = OtherUser::other();
  if (!other) GTEST_SKIP() << "no second user (needs root and setpriv)";
  ::chmod(root.path().c_str(), 0777);
  ::chmod(temp().c_str(), 0777);
  const std::string fifo = root.file("quelle");
  const std::string target = root.file("ziel");
  struct Breaking {
    const char* name;
    void (*breakIt)(const std::string& file);
  };
  for (const Breaking& breaking : {
           Breaking{"mode 0", [](const std::string& file) { ::chmod(file.c_str(), 0); }},
           Breaking{"a directory",
                    [](const std::string& file) {
                      std::filesystem::remove(file);
                      std::filesystem::create_directory(file);
                    }},
           Breaking{"a link to /etc/shadow",
                    [](const std::string& file) {
                      std::filesystem::remove(file);
                      std::filesystem::create_symlink("/etc/shadow", file);
                    }},
       }) {
    SCOPED_TRACE(breaking.name);
    const std::string second = root.file("zweite.txt");
    std::filesystem::remove_all(second);
    std::filesystem::remove(fifo);
    root.write("ziel", "alt");
    ::chmod(target.c_str(), 0666);
    const std::string command = "cd " + shellQuoted(root.path().string()) + " && env " +
                                shellQuoted("SEITWERK_PRINTER=file:" + target) + " " +
                                shellQuoted("TEMP=" + temp().string()) + " " + shellQuoted(SEITWERK_BINARY) +
                                " -p quelle zweite.txt </dev/null >/dev/null 2>" + shellQuoted(root.file("err"));
    // At start-up, the same fault:
    root.write("zweite.txt", "zwei\n");
    ::chmod(second.c_str(), 0644);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    ::chmod(fifo.c_str(), 0666);
    breaking.breakIt(second);
    const int atStartUp = other->run(command);
    const std::string saidAtStartUp = fileText(root.file("err"));
    EXPECT_NE(atStartUp, 0);
    EXPECT_NE(saidAtStartUp.find("zweite.txt"), std::string::npos) << saidAtStartUp;

    // During the run:
    std::filesystem::remove_all(second);
    root.write("zweite.txt", "zwei\n");
    ::chmod(second.c_str(), 0644);
    // Read and write: the open does not wait, and the FIFO keeps a writer until closed
    // (not the program's: it must see the end once this one closes).
    const int writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    int duringTheRun = -1;
    std::thread program([&] { duringTheRun = other->run(command); });
    std::string pages;
    for (int line = 0; line < 2 * 64; ++line) pages += "eins\n";
    ASSERT_EQ(::write(writer, pages.data(), pages.size()), static_cast<ssize_t>(pages.size()));
    const auto firstPage = temp() / "hf1.pge";
    for (int wait = 0; wait < 500 && !std::filesystem::exists(firstPage); ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(firstPage)) << "the FIFO is being formatted";
    breaking.breakIt(second);
    ::close(writer);
    program.join();
    EXPECT_EQ(duringTheRun, atStartUp);
    EXPECT_EQ(fileText(root.file("err")), saidAtStartUp);
    EXPECT_EQ(fileText(target), "alt") << "nothing was sent";
    EXPECT_TRUE(std::filesystem::is_empty(temp()));
  }
}

// A reprint takes only the smallest page of a sheet of the job, in every mode, and names
// the sheets when it refuses; a number at the top of the range does not wrap.
TEST_F(RefusedRunsE2e, AReprintOfNoSheetNamesTheSheets) {
  struct Case {
    std::vector<std::string> mode;
    std::string sheet;
    std::string says;
  };
  const std::string target = root.file("ziel");
  for (const Case& c : {
           Case{{"-m", "2"},
                "2",
                "8 Seiten und kein Blatt mit der kleinsten Seite 2; die Blätter beginnen mit "
                "den Seiten 1, 3, 5 und 7; es wird nichts gedruckt.\n"},
           Case{{"-m", "4"},
                "3",
                "8 Seiten und kein Blatt mit der kleinsten Seite 3; die Blätter beginnen mit "
                "den Seiten 1 und 5; es wird nichts gedruckt.\n"},
           Case{{"-m", "buch"},
                "2",
                "kein Blatt mit der kleinsten Seite 2; die Blätter beginnen mit den Seiten 1 "
                "und 3; es wird nichts gedruckt.\n"},
           Case{{"-m", "4"}, "32767", "kein Blatt mit der kleinsten Seite 32767; die Blätter"},
           Case{{"-m", "buch"}, "32767", "kein Blatt mit der kleinsten Seite 32767; die Blätter"},
           Case{{"-m", "heft"}, "32767", "kein Blatt mit der kleinsten Seite 32767; die Blätter"},
       }) {
    root.write("ziel", "alt");
    std::vector<std::string> arguments = c.mode;
    // A run by hand of two passes needs a terminal between them: one pass alone does not.
    if (c.mode[1] != "2") arguments.insert(arguments.end(), {"--durchgang", "1"});
    arguments.push_back("-b");
    arguments.push_back(c.sheet);
    arguments.push_back("fuenf.txt");
    const Outcome result = run(arguments, "file:" + target);
    EXPECT_EQ(result.status, 2) << c.mode[1] << " " << c.sheet << ": " << result.err;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << c.mode[1] << " " << c.sheet << ": " << result.err;
    EXPECT_EQ(fileText(target), "alt");
  }
  // The sheet that does begin there is printed.
  const Outcome printed = run({"-m", "4", "--durchgang", "1", "-b", "5", "fuenf.txt"}, "file:" + target);
  EXPECT_EQ(printed.status, 0) << printed.err;
  EXPECT_NE(fileText(target).find("--   7 --"), std::string::npos);
}

}  // namespace
}  // namespace seitwerk::testing
