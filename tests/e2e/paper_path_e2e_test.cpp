// SPDX-License-Identifier: GPL-3.0-or-later
// The paper path of the real program: every CUPS job states its sides, a printer that
// prints both sides gets a two-sided layout as one job in sheet order, and a side of
// blank padding alone is not printed.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/golden_job.h"
#include "support/ipp_everywhere_printer.h"
#include "support/pcl_interpreter.h"
#include "support/poppler.h"
#include "support/private_cupsd.h"
#include "support/temporary_directory.h"

namespace seitwerk::testing {
namespace {

// A print without the menu and without a terminal, in the work directory; its status.
int printWithoutMenu(const TemporaryDirectory& work, const std::string& environment, const std::string& arguments) {
  int status = -1;
  commandOutput("cd '" + work.path().string() + "' && " + environment + " TEMP='" + work.path().string() +
                    "' setsid -w '" + SEITWERK_BINARY + "' -p " + arguments + " </dev/null >/dev/null 2>>err.txt",
                &status);
  return status;
}

// A text of so many pages of 64 lines, each line saying its page.
std::string pagesOfText(int pages) {
  std::string text;
  for (int page = 1; page <= pages; ++page)
    for (int line = 1; line <= 64; ++line) text += "Seite " + std::to_string(page) + "\n";
  return text;
}

// The page numbers of the headers of each side in the printer bytes from `from` on,
// "[1 | 2], [3 | 4]", up to the first byte that is no side's.
std::string sidesIn(const std::string& bytes, std::size_t from) {
  static const std::regex kHeader("-- +([0-9]+) --");
  std::string sides;
  for (std::size_t at = from; at < bytes.size();) {
    const std::size_t end = afterSides(bytes, at, 1);
    if (end == std::string::npos) break;
    // Row 3 of the side holds the headers.
    const std::size_t third = at + 4;  // after the two empty rows
    const std::string row = bytes.substr(third, bytes.find("\r\n", third) - third);
    std::string numbers;
    for (auto it = std::sregex_iterator(row.begin(), row.end(), kHeader); it != std::sregex_iterator(); ++it)
      numbers += (numbers.empty() ? "" : " | ") + (*it)[1].str();
    sides += (sides.empty() ? "[" : ", [") + numbers + "]";
    at = end;
  }
  return sides;
}

// The queue's jobs' sides once it has had `jobs` of them.
std::vector<std::string> sidesOfJobs(const PrivateCupsd& cupsd, const std::string& queue, std::size_t jobs) {
  std::vector<std::string> sides;
  for (int attempt = 0; attempt < 200; ++attempt) {
    sides.clear();
    for (auto& job : cupsd.jobAttributes(queue, "sides")) sides.push_back(job["sides"]);
    if (sides.size() >= jobs) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return sides;
}

// A queue whose default is two-sided gives it to every job that does not say otherwise:
// the passes of a run by hand would be printed back to back.
TEST(JobSidesE2e, EveryJobOfAOneSidedRunSaysSoOnAQueueThatDefaultsToTwoSided) {
  for (const std::string& reason : {PrivateCupsd::unavailableReason(), popplerMissing()})
    if (!reason.empty()) GTEST_SKIP() << reason;
  PrivateCupsd cupsd;
  TemporaryDirectory work;
  work.write("bericht.txt", reportText());
  for (const char* queue : {"P", "Q"}) {
    if (queue[0] == 'P')
      cupsd.addPdfQueue(queue);
    else
      cupsd.addRawQueue(queue);
    cupsd.tool(std::string("lpadmin -p ") + queue + " -o sides-default=two-sided-long-edge");
    const std::string environment = "CUPS_SERVER='" + cupsd.socket() + "'";
    const std::string target = std::string(" -d cups:") + queue + " bericht.txt";
    EXPECT_EQ(printWithoutMenu(work, environment, target), 0) << work.read("err.txt");
    EXPECT_EQ(printWithoutMenu(work, environment, "-m 4 --durchgang 1" + target), 0) << work.read("err.txt");
    EXPECT_EQ(printWithoutMenu(work, environment, "-m buch --durchgang 2" + target), 0) << work.read("err.txt");
    const std::vector<std::string> sides = sidesOfJobs(cupsd, queue, 3);
    EXPECT_GE(sides.size(), 3u) << queue;
    EXPECT_EQ(sides, std::vector<std::string>(sides.size(), "one-sided")) << queue;
  }
}

// A printer that prints both sides, behind the scheduler: four pages a sheet and the
// booklet are each one job that asks for the short edge, with no prompt (there is no
// terminal), its document the sheets' sides in sheet order.
TEST(DuplexPrinterE2e, ATwoSidedLayoutIsOneJobInSheetOrder) {
  for (const std::string& reason :
       {PrivateCupsd::unavailableReason(), IppEverywherePrinter::unavailableReason(), popplerMissing()})
    if (!reason.empty()) GTEST_SKIP() << reason;
  PrivateCupsd cupsd;
  IppEverywherePrinter printer({.twoSided = true});
  cupsd.addDriverlessQueue("D", printer.uri());
  TemporaryDirectory work;
  work.write("lang.txt", pagesOfText(8));
  const std::pair<const char*, const char*> runs[] = {
      {"-m 4", "[1 | 2], [3 | 4], [5 | 6], [7 | 8]"},
      {"-m buch", "[2 | 6], [5 | 1], [4 | 8], [7 | 3]"},
  };
  const std::string scheduler = "CUPS_SERVER='" + cupsd.socket() + "'";
  std::size_t jobs = 0;
  for (const auto& [mode, printed] : runs) {
    EXPECT_EQ(printWithoutMenu(work, scheduler, std::string("-d cups:D ") + mode + " lang.txt"), 0)
        << mode << ": " << work.read("err.txt");
    ++jobs;
    std::vector<std::string> documents;
    for (int attempt = 0; attempt < 400 && documents.size() < jobs; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      documents = printer.documents();
    }
    ASSERT_EQ(documents.size(), jobs) << mode << ": " << printer.log();
    PdfInfo info;
    for (int attempt = 0; attempt < 100 && info.pages < 4; ++attempt) {
      info = pdfInfo(documents.back());
      if (info.pages < 4) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(pdfSides(documents.back()), printed) << mode;
  }
  EXPECT_EQ(sidesOfJobs(cupsd, "D", 2), (std::vector<std::string>(2, "two-sided-short-edge")));
}

const std::string kLaserSetupStart =
    "\x1b"
    "E";
const std::string kLaserRest =
    "\x1b&l26A\x1b&l1O\x1b&l5.3333C\x1b&l67F\x1b(10U\x1b(s0P\x1b(s16.67H\x1b(s8.5V\x1b(s3T";

struct LaserRun {
  const char* arguments;
  const char* sides;  // ESC & l 2 S or 0 S
  const char* printed;
};

// Nine pages of text, padded to twelve: a duplex run is one pass in sheet order without
// its last back of padding; a pass by hand stays as it always was.
TEST(LaserPaperPathE2e, DuplexIntoAFileIsOnePassInSheetOrderAfterTheDuplexCommand) {
  const LaserRun runs[] = {
      {"-m 4 --duplex ja", "\x1b&l2S", "[1 | 2], [3 | 4], [5 | 6], [7 | 8], [9 | 10]"},
      {"-m buch --duplex ja", "\x1b&l2S", "[2 | 8], [7 | 1], [4 | 10], [9 | 3], [6 | 12], [11 | 5]"},
      {"-m 4 --duplex nein --durchgang 1", "\x1b&l0S", "[9 | 10], [5 | 6], [1 | 2]"},
      {"-m 4 --durchgang 2", "\x1b&l0S", "[3 | 4], [7 | 8], [11 | 12]"},
      {"-m heft --duplex ja", "\x1b&l2S", "[12 | 1], [2 | 11], [10 | 3], [4 | 9], [8 | 5], [6 | 7]"},
      // Copies are the sides of the one job again, copy after copy: in duplex too.
      {"-m heft --duplex ja -n 2", "\x1b&l2S",
       "[12 | 1], [2 | 11], [10 | 3], [4 | 9], [8 | 5], [6 | 7], [12 | 1], [2 | 11], [10 | 3], [4 | 9], [8 | 5], [6 | 7]"},
      {"-n 2", "\x1b&l0S",
       "[1 | 2], [3 | 4], [5 | 6], [7 | 8], [9 | 10], [1 | 2], [3 | 4], [5 | 6], [7 | 8], [9 | 10]"},
  };
  for (const LaserRun& run : runs) {
    TemporaryDirectory work;
    work.write("lang.txt", pagesOfText(9));
    EXPECT_EQ(printWithoutMenu(work, "", std::string("--pcl laser -d file:out.prn ") + run.arguments + " lang.txt"),
              0)
        << run.arguments << ": " << work.read("err.txt");
    const std::string bytes = work.read("out.prn");
    // NOLINTNEXTLINE(performance-inefficient-string-concatenation): once a case
    const std::string setup = kLaserSetupStart + run.sides + kLaserRest;
    ASSERT_TRUE(bytes.starts_with(setup)) << run.arguments;
    EXPECT_EQ(sidesIn(bytes, setup.size()), run.printed) << run.arguments;
    EXPECT_TRUE(
        bytes.ends_with("\r\n\x1b"
                        "E"))
        << run.arguments;
  }
}

// Without a terminal and without --durchgang, a two-sided layout goes to a pdf: file as
// the duplex document: one page a side, the sheets from the first.
TEST(PdfPaperPathE2e, APdfFileIsTheDuplexDocumentBySheets) {
  if (const std::string missing = popplerMissing(); !missing.empty()) GTEST_SKIP() << missing;
  const std::pair<const char*, const char*> runs[] = {
      {"-m 4", "[1 | 2], [3 | 4], [5 | 6], [7 | 8], [9 | 10]"},
      {"-m buch", "[2 | 8], [7 | 1], [4 | 10], [9 | 3], [6 | 12], [11 | 5]"},
      {"-m 2", "[1 | 2], [3 | 4], [5 | 6], [7 | 8], [9 | 10]"},
  };
  for (const auto& [mode, printed] : runs) {
    TemporaryDirectory work;
    work.write("lang.txt", pagesOfText(9));
    EXPECT_EQ(printWithoutMenu(work, "", std::string("-d pdf:out.pdf ") + mode + " lang.txt"), 0)
        << mode << ": " << work.read("err.txt");
    EXPECT_EQ(pdfSides(work.file("out.pdf")), printed) << mode;
  }
}

// Duplex asked of the DeskJet's profile is refused before anything is made.
TEST(PaperPathE2e, DuplexAskedOfAnOutputThatCannotIsRefusedAtStartUp) {
  TemporaryDirectory work;
  work.write("lang.txt", pagesOfText(8));
  EXPECT_EQ(printWithoutMenu(work, "", "--pcl deskjet --duplex ja -m 4 -d file:out.prn lang.txt"), 2);
  EXPECT_EQ(work.read("err.txt"),
            "seitwerk: --duplex \"ja\" ist nicht verwendbar: das Druckerprofil deskjet druckt nur einseitig "
            "(beidseitig: --pcl laser).\n");
  EXPECT_FALSE(std::filesystem::exists(work.file("out.prn")));
  // Nor is a run by hand of two passes without a terminal to ask on.
  EXPECT_EQ(printWithoutMenu(work, "", "-m 4 -d file:out.prn lang.txt"), 2);
  EXPECT_FALSE(std::filesystem::exists(work.file("out.prn")));
}

// A one-line file is one side: no side of blank padding pages goes out.
TEST(PaperPathE2e, AOneLineFileInTwoPagesASheetIsOneSide) {
  TemporaryDirectory work;
  work.write("zeile.txt", "Eine Zeile.\n");
  EXPECT_EQ(printWithoutMenu(work, "", "-d file:out.prn zeile.txt"), 0) << work.read("err.txt");
  const std::string bytes = work.read("out.prn");
  ASSERT_TRUE(bytes.starts_with(kGoldenSetup));
  EXPECT_EQ(afterSides(bytes, kGoldenSetup.size(), 1), bytes.size() - kGoldenReset.size());
  EXPECT_EQ(sidesIn(bytes, kGoldenSetup.size()), "[1 | 2]");
  EXPECT_TRUE(bytes.ends_with(kGoldenReset));
  if (!popplerMissing().empty()) return;
  EXPECT_EQ(printWithoutMenu(work, "", "-d pdf:out.pdf zeile.txt"), 0) << work.read("err.txt");
  EXPECT_EQ(pdfSides(work.file("out.pdf")), "[1 | 2]");
}

// The sheets a PCL 5 printer that prints both sides makes of the bytes, each as its front
// and back, "([1 | 2], [3 | 4]), ([5 | 6], [ ])": the pages it prints are the sides in
// turn, a sheet's front and then its back; "[ ]" is a side with nothing on it.
std::string duplexSheetsOf(const std::string& bytes) {
  static const std::regex kHeader("--([0-9]+)--");
  std::vector<std::string> sides;
  for (const std::vector<std::string>& page : pclLandscapeText(bytes)) {
    std::string numbers;
    for (const std::string& row : page)
      for (auto it = std::sregex_iterator(row.begin(), row.end(), kHeader); it != std::sregex_iterator(); ++it)
        numbers += (numbers.empty() ? "" : " | ") + (*it)[1].str();
    sides.push_back(numbers.empty() ? "[ ]" : "[" + numbers + "]");
  }
  std::string sheets;
  for (std::size_t side = 0; side < sides.size(); side += 2)
    sheets += (sheets.empty() ? "(" : ", (") + sides[side] + ", " +
              (side + 1 < sides.size() ? sides[side + 1] : std::string("[ ]")) + ")";
  return sheets;
}

// Every copy of a duplex run begins on a front: a copy of an odd number of sides ends on a
// blank back when another copy follows it.
TEST(LaserPaperPathE2e, EveryDuplexCopyBeginsOnAFront) {
  SEITWERK_NEED_PCL_INTERPRETER();
  struct Run {
    int pages;
    const char* arguments;
    const char* sheets;
  };
  const Run runs[] = {
      {1, "-m 4 -n 2", "([1 | 2], [ ]), ([1 | 2], [ ])"},
      {5, "-m 4 -n 2", "([1 | 2], [3 | 4]), ([5 | 6], [ ]), ([1 | 2], [3 | 4]), ([5 | 6], [ ])"},
      {5, "-m 4 -n 1", "([1 | 2], [3 | 4]), ([5 | 6], [ ])"},
      {8, "-m 4 -n 2", "([1 | 2], [3 | 4]), ([5 | 6], [7 | 8]), ([1 | 2], [3 | 4]), ([5 | 6], [7 | 8])"},
      {1, "-m buch -n 2", "([2 | 4], [3 | 1]), ([2 | 4], [3 | 1])"},
  };
  for (const Run& run : runs) {
    TemporaryDirectory work;
    work.write("lang.txt", pagesOfText(run.pages));
    EXPECT_EQ(printWithoutMenu(work, "",
                               std::string("--pcl laser --duplex ja -d file:out.prn ") + run.arguments +
                                   " lang.txt"),
              0)
        << run.arguments << ": " << work.read("err.txt");
    EXPECT_EQ(duplexSheetsOf(work.read("out.prn")), run.sheets) << run.pages << " " << run.arguments;
  }
}

// Queue D of the private scheduler, raw, with a PPD that offers both sides of a sheet.
void addDuplexQueue(PrivateCupsd& cupsd, TemporaryDirectory& work) {
  std::string ppd = work.read(cupsd.rawPpd());
  ppd.insert(ppd.find("*OpenUI *PageSize"),
             "*OpenUI *Duplex/2-Sided Printing: PickOne\n*DefaultDuplex: None\n*Duplex None/Off: \"\"\n"
             "*Duplex DuplexNoTumble/Long Edge: \"\"\n*Duplex DuplexTumble/Short Edge: \"\"\n*CloseUI: *Duplex\n");
  work.write("duplex.ppd", ppd);
  cupsd.tool("lpadmin -p D -E -v 'file://" + cupsd.outputFile("D") + "' -P '" + work.file("duplex.ppd") + "'");
}

// The attributes of queue D's jobs once its last one is completed (or after 10 s).
std::vector<std::map<std::string, std::string>> jobsOnceCompleted(PrivateCupsd& cupsd,
                                                                  const std::string& attributes) {
  std::vector<std::map<std::string, std::string>> jobs;
  for (int attempt = 0; attempt < 200; ++attempt) {
    jobs = cupsd.jobAttributes("D", attributes);
    if (!jobs.empty() && jobs.back()["job-state"] == "completed") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return jobs;
}

// A queue that prints both sides makes the copies itself: the job asks for them collated
// and holds one copy, which begins with the printer reset of its setup (a PCL 5 printer
// begins a new sheet there, so a copy repeated by the spooler begins on a front) and
// carries no blank back of its own.
TEST(DuplexPrinterE2e, AQueueIsAskedForCollatedDuplexCopiesOfOneCopy) {
  if (const std::string reason = PrivateCupsd::unavailableReason(); !reason.empty()) GTEST_SKIP() << reason;
  SEITWERK_NEED_PCL_INTERPRETER();
  PrivateCupsd cupsd;
  TemporaryDirectory work;
  addDuplexQueue(cupsd, work);
  work.write("lang.txt", pagesOfText(1));
  EXPECT_EQ(printWithoutMenu(work, "CUPS_SERVER='" + cupsd.socket() + "'",
                             "--pcl laser --duplex ja -m 4 -n 2 -d cups:D lang.txt"),
            0)
      << work.read("err.txt");
  std::vector<std::map<std::string, std::string>> jobs =
      jobsOnceCompleted(cupsd, "job-state,copies,sides,multiple-document-handling");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0]["copies"], "2");
  EXPECT_EQ(jobs[0]["sides"], "two-sided-short-edge");
  EXPECT_EQ(jobs[0]["multiple-document-handling"], "separate-documents-collated-copies");
  const std::string document = work.read(cupsd.outputFile("D"));
  EXPECT_TRUE(
      document.starts_with("\x1b"
                           "E\x1b&l2S"))
      << "the setup's reset first";
  EXPECT_EQ(duplexSheetsOf(document), "([1 | 2], [ ])");
}

// Sides of one upright page turn over their long edge: the queue is asked for that, and
// the laser is told so in its setup.
TEST(DuplexPrinterE2e, UprightSidesAreAskedToTurnOverTheLongEdge) {
  if (const std::string reason = PrivateCupsd::unavailableReason(); !reason.empty()) GTEST_SKIP() << reason;
  PrivateCupsd cupsd;
  TemporaryDirectory work;
  addDuplexQueue(cupsd, work);
  work.write("lang.txt", pagesOfText(2));
  EXPECT_EQ(printWithoutMenu(work, "CUPS_SERVER='" + cupsd.socket() + "'",
                             "--pcl laser --duplex ja -m 4 --je-seite 1 -d cups:D lang.txt"),
            0)
      << work.read("err.txt");
  std::vector<std::map<std::string, std::string>> jobs = jobsOnceCompleted(cupsd, "job-state,sides");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0]["sides"], "two-sided-long-edge");
  const std::string document = work.read(cupsd.outputFile("D"));
  EXPECT_TRUE(
      document.starts_with("\x1b"
                           "E\x1b&l1S"))
      << "the long edge in the setup";
}

}  // namespace
}  // namespace seitwerk::testing
