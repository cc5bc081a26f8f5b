// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/output/cups_job_format.h"

#include <gtest/gtest.h>

namespace seitwerk {
namespace {

// What the private scheduler and ippeveprinter report for their queues.
const std::vector<std::string> kRawPpdQueue = {"application/octet-stream", "application/vnd.cups-raw"};
// Differs from kRawPpdQueue by application/pdf alone, and that one entry turns the expected answer
// from Pcl to Pdf in the cases below.
const std::vector<std::string> kPdfFilterQueue = {"application/octet-stream", "application/pdf",
                                                  "application/vnd.cups-raw"};
const std::vector<std::string> kEverywhereQueue = {"application/octet-stream", "application/pdf",
                                                   "application/vnd.cups-pdf", "application/vnd.cups-raw",
                                                   "image/pwg-raster"};
// A raw queue lists every type the scheduler knows, PDF among them.
const std::vector<std::string> kRawQueue = {"application/octet-stream", "application/pdf",  "application/postscript",
                                            "application/vnd.cups-raw", "image/pwg-raster", "text/plain"};

// Sets just the two facts the cases vary; the other fields of PrinterFacts keep their defaults.
PrinterFacts queue(const std::vector<std::string>& formats, const std::string& model) {
  PrinterFacts facts;
  facts.documentFormats = formats;
  facts.makeAndModel = model;
  return facts;
}

TEST(CupsJobFormat, AutoAsksTheQueuesFormatsAndMakeAndModel) {
  struct Case {
    std::vector<std::string> formats;
    const char* model;
    CupsJobFormat expected;
  };
  // PDF in the list does not settle the answer: kRawQueue stands here with both results, and there
  // the model decides. "Generic PCL Laser Printer" gives Pcl, while "Generic PCLm Printer" and the
  // PCL 6/PCL XL one give Pdf, so a plain search for "PCL" in the name would fail. In the other
  // direction, a queue that lists application/vnd.hp-PCL gets Pcl although it lists PDF too. An
  // empty list with an empty model falls back to Pcl.
  const Case cases[] = {
      {kRawQueue, "Local Raw Printer", CupsJobFormat::Pcl},
      {kRawPpdQueue, "Raw test printer", CupsJobFormat::Pcl},
      {kPdfFilterQueue, "PDF test printer", CupsJobFormat::Pdf},
      {kEverywhereQueue, "Printer - IPP Everywhere", CupsJobFormat::Pdf},
      {kEverywhereQueue, "HP LaserJet Pro M404 - IPP Everywhere", CupsJobFormat::Pdf},
      {kEverywhereQueue, "HP Color LaserJet MFP M283fdw, driverless, cups-filters 1.28.17", CupsJobFormat::Pdf},
      {{"application/pdf", "application/vnd.hp-PCL"}, "Office Printer - IPP Everywhere", CupsJobFormat::Pcl},
      {{"image/pwg-raster"}, "Printer - IPP Everywhere", CupsJobFormat::Pcl},
      {kRawQueue, "HP DeskJet Series", CupsJobFormat::Pcl},
      {kRawQueue, "HP LaserJet Series PCL 4/5", CupsJobFormat::Pcl},
      {kRawQueue, "Generic PCL Laser Printer", CupsJobFormat::Pcl},
      {kRawQueue, "Kyocera FS-1020D (KPDL/PCL5e)", CupsJobFormat::Pcl},
      {kRawQueue, "Generic PCL 6/PCL XL Printer - CUPS+Gutenprint", CupsJobFormat::Pdf},
      {kRawQueue, "Generic PCLm Printer", CupsJobFormat::Pdf},
      {kRawQueue, "Generic PostScript Printer", CupsJobFormat::Pdf},
      {{"application/octet-stream"}, "Some printer", CupsJobFormat::Pcl},
      {{}, "", CupsJobFormat::Pcl},
  };
  for (const Case& c : cases)
    EXPECT_EQ(chooseCupsJobFormat(OutputFormat::Auto, queue(c.formats, c.model)), c.expected) << c.model;
}

// Both pairs of formats and model stand in the table above with the opposite answer under Auto, so
// each check fails as soon as the queue's facts have a say in a forced format.
TEST(CupsJobFormat, AForcedFormatIsTakenWhateverTheQueueSays) {
  EXPECT_EQ(chooseCupsJobFormat(OutputFormat::Pcl, queue(kEverywhereQueue, "Printer - IPP Everywhere")),
            CupsJobFormat::Pcl);
  EXPECT_EQ(chooseCupsJobFormat(OutputFormat::Pdf, queue(kRawQueue, "Local Raw Printer")), CupsJobFormat::Pdf);
}

}  // namespace
}  // namespace seitwerk
