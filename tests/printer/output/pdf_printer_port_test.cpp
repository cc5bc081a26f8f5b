// The PDF file as the printer on a real disk: a run that meets a full disk reports out
// of paper, keeps every byte and puts the whole document in place once there is room;
// an abandoned run leaves the last complete file as it was.

#include "printer/output/pdf_printer_port.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/pdf/cairo_pdf_rendering.h"
#include "support/poppler.h"
#include "support/small_disk.h"
#include "support/temporary_directory.h"

namespace seitwerk {
namespace {

// Full sides of printable text, as the print runs send them.
std::string sides(int count) {
  std::string bytes;
  for (int side = 0; side < count; ++side)
    for (int row = 0; row < 67; ++row) {
      for (int column = 0; column < 183; ++column) bytes += static_cast<char>('!' + (side * 7 + row + column) % 90);
      bytes += "\r\n";
    }
  return bytes;
}

// Nothing of a run's document beside the file once the run is over.
std::size_t filesIn(const std::string& directory) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory)) ++count;
  return count;
}

class PdfPrinterPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = testing::popplerMissing(); !missing.empty()) GTEST_SKIP() << missing;
  }
  std::shared_ptr<PdfRendering> rendering = std::make_shared<CairoPdfRendering>();
};

TEST_F(PdfPrinterPortTest, AFullDiskIsOutOfPaperAndTheRunIsPutInPlaceWholeOnceThereIsRoom) {
  testing::SmallDisk disk(4 << 20);
  if (!disk.mounted()) GTEST_SKIP() << "no small disk can be mounted here";
  const std::string pdf = disk.file("druck.pdf");
  PdfPrinterPort port(pdf, PaperSize::A4, rendering);
  disk.fill();
  ASSERT_EQ(port.sendWhileReady(sides(30)), sides(30).size());
  port.endRun();
  const std::uint8_t full = printer_status::Ready | printer_status::IoError | printer_status::OutOfPaper;
  EXPECT_EQ(port.status(), full);
  EXPECT_TRUE(port.holdsUndelivered());
  EXPECT_TRUE(port.outOfSpace());
  EXPECT_EQ(port.sendWhileReady("x"), 0u) << "a full disk takes no byte";
  EXPECT_FALSE(std::filesystem::exists(pdf));

  disk.free();
  EXPECT_EQ(port.status(), printer_status::Ready);
  EXPECT_FALSE(port.holdsUndelivered());
  EXPECT_EQ(testing::pdfInfo(pdf).pages, 30);
  EXPECT_EQ(filesIn(disk.path()), 1u);
}

TEST_F(PdfPrinterPortTest, AnAbandonedRunLeavesTheLastCompleteFile) {
  testing::TemporaryDirectory dir;
  const std::string pdf = dir.file("druck.pdf");
  PdfPrinterPort port(pdf, PaperSize::A4, rendering);
  port.sendWhileReady(sides(2));
  port.endRun();
  ASSERT_EQ(testing::pdfInfo(pdf).pages, 2);
  port.sendWhileReady(sides(20));
  port.endJob();
  port.abandonJob();
  EXPECT_EQ(testing::pdfInfo(pdf).pages, 2);
  EXPECT_EQ(filesIn(dir.path().string()), 1u);
  port.sendWhileReady(sides(1));
  port.endRun();
  EXPECT_EQ(testing::pdfInfo(pdf).pages, 1) << "the next run is whole, with nothing of the abandoned one";
}

// A rendering whose drawing fails: the document begun reaches the sink at a pass's end,
// and from then on every call throws, as a failed drawing thread's renderer does.
class FailingRendering : public PdfRendering {
 public:
  std::unique_ptr<PdfRenderer> renderer(PaperSize, PdfRenderer::Sink sink) override {
    return std::make_unique<Failing>(std::move(sink));
  }

 private:
  class Failing : public PdfRenderer {
   public:
    explicit Failing(Sink sink) : sink_(std::move(sink)) {}
    void take(std::string_view) override {}
    void endPass() override { sink_("%PDF-1.5 half a document"); }
    bool finish() override { throw std::runtime_error("drawing failed"); }
    void drop() override { throw std::runtime_error("drawing failed"); }
    int pages() const override { return 1; }

   private:
    Sink sink_;
  };
};

// A drawing that fails is reported where the run ends; a port that goes without its
// run ended (the program ending at a fault) drops the run without throwing, and the
// file is left as it was, with nothing half written beside it.
TEST(PdfPrinterPort, AFailingDrawingIsReportedAtTheRunsEndAndThePortGoesQuietly) {
  testing::TemporaryDirectory dir;
  const std::string pdf = dir.file("druck.pdf");
  {
    PdfPrinterPort port(pdf, PaperSize::A4, std::make_shared<FailingRendering>());
    port.sendWhileReady("rows\r\n");
    EXPECT_THROW(port.endRun(), std::runtime_error);
  }
  EXPECT_EXIT(
      {
        {
          PdfPrinterPort port(pdf, PaperSize::A4, std::make_shared<FailingRendering>());
          port.sendWhileReady("rows\r\n");
          port.endJob();
        }
        std::exit(filesIn(dir.path().string()) == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(filesIn(dir.path().string()), 0u);
}

}  // namespace
}  // namespace seitwerk
