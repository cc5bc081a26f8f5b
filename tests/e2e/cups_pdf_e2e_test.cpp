// SPDX-License-Identifier: GPL-3.0-or-later
// The real program on a CUPS queue whose filter takes PDF: the jobs go as PDF documents,
// one a pass, with the re-feed prompt and the printer's hold prompt as for any printer.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "support/golden_job.h"
#include "support/ipp_everywhere_printer.h"
#include "support/poppler.h"
#include "support/private_cupsd.h"
#include "support/seitwerk_pane.h"
#include "support/temporary_directory.h"

namespace seitwerk::testing {
namespace {

class CupsPdfE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const std::string& reason : {PrivateCupsd::unavailableReason(), popplerMissing()})
      if (!reason.empty()) GTEST_SKIP() << reason;
    cupsd = std::make_unique<PrivateCupsd>();
    cupsd->addPdfQueue("P");
    pane.writeFile("bericht.txt", reportText());
    pane.start({{"SEITWERK_PRINTER", "cups:P"}, {"CUPS_SERVER", cupsd->socket()}});
    pane.awaitMainMenu();
  }
  // The queue's document once it has as many jobs and the last is whole; its pages.
  int awaitPages(int jobs) {
    std::string document;
    for (int attempt = 0; attempt < 400; ++attempt) {
      std::ifstream in(cupsd->outputFile("P"), std::ios::binary);
      document.assign(std::istreambuf_iterator<char>(in), {});
      if (cupsd->jobCount("P") == jobs && document.find("%%EOF") != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const std::string path = temp.file("job" + std::to_string(jobs) + ".pdf");
    std::ofstream(path, std::ios::binary) << document;
    return pdfInfo(path).pages;
  }

  TemporaryDirectory temp;
  std::unique_ptr<PrivateCupsd> cupsd;
  SeitwerkPane pane{SEITWERK_BINARY};
};

TEST_F(CupsPdfE2e, FourUpIsADocumentAPassTheFirstOnPaperBeforeTheRefeedPrompt) {
  pane.chooseFile("bericht.txt");
  pane.chooseMode("4", "4 S/Blatt");
  pane.session().type("P");
  pane.awaitRefeedPrompt();
  EXPECT_EQ(awaitPages(1), 1) << "the first pass's side is a document before the prompt";
  const auto first = cupsd->jobAttributes("P", "job-name,document-format").back();
  EXPECT_EQ(first.at("job-name"), "bericht.txt");
  EXPECT_EQ(first.at("document-format"), "application/pdf");

  // A queue that takes no job holds the second pass with the printer prompt, as a printer does.
  cupsd->tool("cupsreject P");
  pane.session().sendKeys({"Escape"});
  pane.await(
      [](const CapturedScreen& s) {
        return s.rowText(1).find("Druckerbereitstellung erwartet.") != std::string::npos;
      },
      "the printer prompt");
  cupsd->tool("cupsaccept P");
  pane.awaitText(55, 6, "  fertig  ");
  EXPECT_EQ(awaitPages(2), 1);

  EXPECT_EQ(pane.quit(), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(cupsd->jobCount("P"), 2) << "the reset alone draws no page and is no job";
}

// A driverless printer (ippeveprinter: PDF and PWG raster, no PCL) behind the scheduler,
// set up as lpadmin -m everywhere does: a print without the menu reaches it as PDF.
TEST(DriverlessPrinterE2e, APrintWithoutTheMenuArrivesAsOnePdfPageASide) {
  for (const std::string& reason :
       {PrivateCupsd::unavailableReason(), IppEverywherePrinter::unavailableReason(), popplerMissing()})
    if (!reason.empty()) GTEST_SKIP() << reason;
  PrivateCupsd cupsd;
  IppEverywherePrinter printer;
  cupsd.addDriverlessQueue("D", printer.uri());
  TemporaryDirectory work;
  work.write("bericht.txt", reportText());
  const std::string command = "cd '" + work.path().string() + "' && CUPS_SERVER='" + cupsd.socket() + "' TEMP='" +
                              work.path().string() + "' '" + SEITWERK_BINARY +
                              "' -p -d cups:D bericht.txt </dev/null >/dev/null 2>err.txt";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << work.read("err.txt");
  std::vector<std::string> documents;
  PdfInfo info;
  for (int attempt = 0; attempt < 400 && info.pages < 2; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    documents = printer.documents();
    if (documents.size() == 1) info = pdfInfo(documents[0]);
  }
  ASSERT_EQ(documents.size(), 1u) << printer.log();
  EXPECT_TRUE(documents[0].ends_with("/1-bericht_txt.pdf")) << documents[0];
  EXPECT_EQ(info.pages, 2) << "four pages two a side";
  EXPECT_EQ(cupsd.jobCount("D"), 1) << "no job for the reset alone";
}

// A queue that takes PDF alone gets the text's own characters: € and Cyrillic read back
// from its document, nothing unprintable, whatever the PCL profile's sets hold.
TEST(CupsPdfQueueE2e, APdfQueuePrintsTheEuroSign) {
  for (const std::string& reason : {PrivateCupsd::unavailableReason(), popplerMissing()})
    if (!reason.empty()) GTEST_SKIP() << reason;
  PrivateCupsd cupsd;
  cupsd.addPdfQueue("P");
  TemporaryDirectory work;
  work.write("rechnung.txt", "Summe: 1.234,56 \xE2\x82\xAC, \xD0\x9C\xD0\xB8\xD1\x80\n");
  const std::string command = "cd '" + work.path().string() + "' && CUPS_SERVER='" + cupsd.socket() + "' TEMP='" +
                              work.path().string() + "' '" + SEITWERK_BINARY +
                              "' -p --pcl deskjet -d cups:P rechnung.txt </dev/null >/dev/null 2>err.txt";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << work.read("err.txt");
  EXPECT_EQ(work.read("err.txt").find("nicht druckbar"), std::string::npos) << work.read("err.txt");
  std::string document;
  for (int attempt = 0; attempt < 400; ++attempt) {
    std::ifstream in(cupsd.outputFile("P"), std::ios::binary);
    document.assign(std::istreambuf_iterator<char>(in), {});
    if (document.find("%%EOF") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  work.write("job.pdf", document);
  EXPECT_NE(commandOutput("pdftotext '" + work.file("job.pdf") + "' -").find("Summe: 1.234,56 €, Мир"),
            std::string::npos);
  EXPECT_EQ(cupsd.jobAttributes("P", "document-format").back().at("document-format"), "application/pdf");
}

}  // namespace
}  // namespace seitwerk::testing
