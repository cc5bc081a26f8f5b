// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pdf/background_pdf_renderer.h"

#include <pthread.h>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

#include "support/poppler.h"
#include "support/temporary_directory.h"

namespace seitwerk {
namespace {

constexpr double kPitch = 72 / 16.67;
constexpr std::size_t kA4Margin = 6;  // cells left of the grid on A4

class BackgroundPdfRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = testing::popplerMissing(); !missing.empty()) GTEST_SKIP() << missing;
  }
  std::string saved(const std::string& bytes) {
    std::string path = temp.file("out.pdf");
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // One side of 67 full rows, each naming it.
  static CellGrid side(const std::string& name) {
    CellGrid cells(183, 67);
    std::u32string row(name.begin(), name.end());
    row.resize(183, U'x');
    for (int r = 0; r < 67; ++r) cells.put(0, r, row);
    return cells;
  }

  PdfFont font;
  testing::TemporaryDirectory temp;
  std::string pdf;
};

// Far more sides than the queue holds: every one drawn in order, and the PDF handed on
// on the caller's thread.
TEST_F(BackgroundPdfRendererTest, DrawsWhatItTakesInOrderAndHandsItOnOnTheCallersThread) {
  const std::thread::id caller = std::this_thread::get_id();
  int elsewhere = 0;
  BackgroundPdfRenderer renderer(font, PaperSize::A4, [&](std::string_view bytes) {
    if (std::this_thread::get_id() != caller) ++elsewhere;
    pdf.append(bytes);
  });
  ASSERT_GT(40 * 183 * 67 * sizeof(TextCell), BackgroundPdfRenderer::kQueueLimit);
  for (int n = 1; n <= 40; ++n) renderer.drawSide(side("Seite " + std::to_string(n) + " "));
  renderer.drawPrintoutPage({U"Rest"});
  renderer.endPass();
  EXPECT_EQ(renderer.pages(), 41);
  EXPECT_TRUE(renderer.finish());
  EXPECT_EQ(elsewhere, 0);

  const std::string path = saved(pdf);
  ASSERT_EQ(testing::pdfInfo(path).pages, 41);
  for (int page : {1, 17, 40}) {
    const std::vector<std::string> text = testing::pdfFixedText(path, page, kPitch);
    ASSERT_FALSE(text.empty()) << page;
    EXPECT_EQ(text[0].substr(kA4Margin),
              "Seite " + std::to_string(page) + " " + std::string(183 - 7 - std::to_string(page).size(), 'x'));
  }
  EXPECT_NE(testing::pdfFixedText(path, 41, 72.0 / 12).at(0).find("Rest"), std::string::npos);
}

// A document dropped halfway gives the sink nothing more; the next one is whole.
TEST_F(BackgroundPdfRendererTest, ADroppedDocumentLeavesTheNextOneWhole) {
  BackgroundPdfRenderer renderer(font, PaperSize::Letter, [&](std::string_view bytes) { pdf.append(bytes); });
  for (int n = 1; n <= 5; ++n) renderer.drawSide(side("alt"));
  const std::size_t before = pdf.size();
  renderer.drop();
  EXPECT_EQ(pdf.size(), before);
  pdf.clear();
  EXPECT_EQ(renderer.pages(), 0);
  renderer.drawSide(side("neu"));
  EXPECT_TRUE(renderer.finish());
  EXPECT_FALSE(renderer.finish()) << "nothing taken since";
  const std::string path = saved(pdf);
  EXPECT_EQ(testing::pdfInfo(path).pages, 1);
  EXPECT_NE(testing::pdfFixedText(path, 1, kPitch).at(0).find("neu"), std::string::npos);
}

// A drawing thread that cannot be started leaves the caller's signals as they were:
// Ctrl+C, a resize and a termination still reach the program. The thread that does
// start takes none of them.
TEST_F(BackgroundPdfRendererTest, AThreadStartThatFailsLeavesTheSignalsAsTheyWere) {
  auto blocked = [](int signal) {
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    return sigismember(&mask, signal) == 1;
  };
  const ThreadStart failing = [](const std::function<void()>&) -> std::thread {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  };
  EXPECT_THROW(BackgroundPdfRenderer(
                   font, PaperSize::A4, [](std::string_view) {}, failing),
               std::system_error);
  for (int signal : {SIGINT, SIGTERM, SIGWINCH, SIGTSTP}) EXPECT_FALSE(blocked(signal)) << signal;

  bool quietThread = false;
  const ThreadStart watching = [&](std::function<void()> work) {
    quietThread = blocked(SIGINT) && blocked(SIGWINCH) && !blocked(SIGSEGV);
    return std::thread(std::move(work));
  };
  {
    BackgroundPdfRenderer renderer(
        font, PaperSize::A4, [](std::string_view) {}, watching);
  }
  EXPECT_TRUE(quietThread);
  EXPECT_FALSE(blocked(SIGINT));
}

}  // namespace
}  // namespace seitwerk
