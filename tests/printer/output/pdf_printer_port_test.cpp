// SPDX-License-Identifier: GPL-3.0-or-later
// The PDF file as the printer on a real disk: a run that meets a full disk reports out
// of paper, keeps every byte and puts the whole document in place once there is room;
// an abandoned run leaves the last complete file as it was.

#include "printer/output/pdf_printer_port.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/os/program_end.h"
#include "platform/pdf/cairo_pdf_rendering.h"
#include "printer/output/open_printer_port.h"
#include "support/poppler.h"
#include "support/small_disk.h"
#include "support/temporary_directory.h"

namespace seitwerk {
namespace {

// Full sides of printable text, as the print runs hand them over.
void sendSides(PrinterPort& port, int count) {
  ASSERT_EQ(port.formOfNextSide(), SideForm::Characters);
  for (int side = 0; side < count; ++side) {
    CellGrid cells(183, 67);
    for (int row = 0; row < 67; ++row)
      for (int column = 0; column < 183; ++column)
        cells.row(row)[static_cast<std::size_t>(column)].character =
            static_cast<char32_t>('!' + (side * 7 + row + column) % 90);
    port.takeSide(cells);
  }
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
  sendSides(port, 30);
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
  sendSides(port, 2);
  port.endRun();
  ASSERT_EQ(testing::pdfInfo(pdf).pages, 2);
  sendSides(port, 20);
  port.endJob();
  port.abandonJob();
  EXPECT_EQ(testing::pdfInfo(pdf).pages, 2);
  EXPECT_EQ(filesIn(dir.path().string()), 1u);
  sendSides(port, 1);
  port.endRun();
  EXPECT_EQ(testing::pdfInfo(pdf).pages, 1) << "the next run is whole, with nothing of the abandoned one";
}

// A rendering that draws nothing real: the document begun reaches the sink at a pass's
// end, the rest at finish(). A failing one throws from finish() on, as a failed drawing
// thread's renderer does.
class FakeRendering : public PdfRendering {
 public:
  explicit FakeRendering(bool fails) : fails_(fails) {}
  std::unique_ptr<PdfRenderer> renderer(PaperSize, PdfRenderer::Sink sink) override {
    return std::make_unique<Fake>(std::move(sink), fails_);
  }
  bool draws(char32_t) const override { return true; }

 private:
  class Fake : public PdfRenderer {
   public:
    Fake(Sink sink, bool fails) : sink_(std::move(sink)), fails_(fails) {}
    void drawSide(const CellGrid&) override {}
    void drawPrintoutPage(const std::vector<std::u32string>&) override {}
    void endPass() override { sink_("%PDF-1.5 half a document"); }
    bool finish() override {
      if (fails_) throw std::runtime_error("drawing failed");
      sink_("%PDF-1.5 a document\n%%EOF\n");
      return true;
    }
    void drop() override {
      if (fails_) throw std::runtime_error("drawing failed");
    }
    int pages() const override { return 1; }

   private:
    Sink sink_;
    bool fails_;
  };
  bool fails_;
};

// A drawing that fails is reported where the run ends; a port that goes without its
// run ended (the program ending at a fault) drops the run without throwing, and the
// file is left as it was, with nothing half written beside it.
TEST(PdfPrinterPort, AFailingDrawingIsReportedAtTheRunsEndAndThePortGoesQuietly) {
  testing::TemporaryDirectory dir;
  const std::string pdf = dir.file("druck.pdf");
  {
    PdfPrinterPort port(pdf, PaperSize::A4, std::make_shared<FakeRendering>(true));
    port.sendWhileReady("rows\r\n");
    EXPECT_THROW(port.endRun(), std::runtime_error);
  }
  EXPECT_EXIT(
      {
        {
          PdfPrinterPort port(pdf, PaperSize::A4, std::make_shared<FakeRendering>(true));
          port.sendWhileReady("rows\r\n");
          port.endJob();
        }
        std::exit(filesIn(dir.path().string()) == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(filesIn(dir.path().string()), 0u);
}

// A file that cannot be made says why in German.
// A document is the user's as other tools make it: a new one gets 0666 less the
// umask, and one that replaces a file keeps that file's mode.
TEST(PdfPrinterPort, ANewDocumentTakesTheUmaskAndAReplacedOneKeepsItsMode) {
  struct Case {
    mode_t umask;
    std::optional<mode_t> before;  // the mode of the file replaced, if there is one
    mode_t mode;
  };
  for (const Case c : {Case{022, {}, 0644}, Case{077, {}, 0600}, Case{002, {}, 0664}, Case{077, 0644, 0644},
                       Case{022, 0600, 0600}, Case{022, 0640, 0640}}) {
    SCOPED_TRACE(::testing::Message() << "umask " << std::oct << c.umask);
    testing::TemporaryDirectory dir;
    const std::string pdf = dir.file("druck.pdf");
    if (c.before) {
      dir.write("druck.pdf", "old");
      ASSERT_EQ(::chmod(pdf.c_str(), *c.before), 0);
    }
    const mode_t saved = ::umask(c.umask);
    {
      PdfPrinterPort port(pdf, PaperSize::A4, std::make_shared<FakeRendering>(false));
      port.sendWhileReady("x\r\n");
      port.endRun();
    }
    ::umask(saved);
    struct stat made {};
    ASSERT_EQ(::stat(pdf.c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, c.mode);
    EXPECT_EQ(dir.read("druck.pdf"), "%PDF-1.5 a document\n%%EOF\n");
  }
}

TEST(PdfPrinterPort, APlaceWhereNoFileCanBeMadeIsRefusedWithTheCauseInGerman) {
  testing::TemporaryDirectory dir;
  const auto rendering = std::make_shared<FakeRendering>(false);
  for (const auto& [path, why] :
       {std::pair<std::string, std::string>{dir.file("no/druck.pdf"), "Datei oder Verzeichnis nicht gefunden"},
        {dir.path().string(), "ist ein Verzeichnis"}}) {
    try {
      PdfPrinterPort port(path, PaperSize::A4, rendering);
      ADD_FAILURE() << "took " << path;
    } catch (const ProgramEnd& refused) {
      EXPECT_EQ(refused.consoleText(),
                // NOLINTNEXTLINE(performance-inefficient-string-concatenation): once a case
                "seitwerk: PDF-Datei \"" + path + "\" kann nicht angelegt werden: " + why + "\n");
    }
  }
}

// Only a file is replaced by the run's document, or one made: a device node, a FIFO or
// a socket under the name is refused at the start, and left as it is. A link is
// replaced, not followed, whatever it leads to.
TEST(PdfPrinterPort, RefusesANodeThatIsNoFileAndReplacesALinkWithoutFollowingIt) {
  testing::TemporaryDirectory dir;
  auto rendering = std::make_shared<FakeRendering>(false);
  struct Case {
    std::string path;
    std::string what;
    mode_t type;
  };
  std::vector<Case> cases = {{dir.file("fifo"), "eine FIFO", S_IFIFO},
                             {dir.file("socket"), "ein Socket", S_IFSOCK},
                             {"/dev/null", "ein Gerät", S_IFCHR}};
  ASSERT_EQ(::mkfifo(cases[0].path.c_str(), 0600), 0);
  const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  cases[1].path.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  if (::geteuid() == 0) {
    cases.push_back({dir.file("tty"), "ein Gerät", S_IFCHR});
    cases.push_back({dir.file("disk"), "ein Gerät", S_IFBLK});
    ASSERT_EQ(::mknod(cases[3].path.c_str(), S_IFCHR | 0600, ::makedev(1, 3)), 0);
    ASSERT_EQ(::mknod(cases[4].path.c_str(), S_IFBLK | 0600, ::makedev(7, 0)), 0);
  }
  for (const Case& c : cases) {
    try {
      PdfPrinterPort port(c.path, PaperSize::A4, rendering);
      ADD_FAILURE() << "took " << c.path;
    } catch (const ProgramEnd& refused) {
      EXPECT_EQ(refused.status(), kRefusedSettingStatus);
      EXPECT_EQ(refused.consoleText(), "seitwerk: PDF-Datei \"" + c.path +
                                           "\" kann nicht angelegt werden: der Eintrag ist " + c.what +
                                           " und keine Datei, er wird nicht ersetzt.\n");
    }
    struct stat after {};
    ASSERT_EQ(::lstat(c.path.c_str(), &after), 0) << c.path;
    EXPECT_EQ(after.st_mode & S_IFMT, c.type) << c.path;
  }
  ::close(listening);

  const std::string link = dir.file("druck.pdf");
  ASSERT_EQ(::symlink(cases[0].path.c_str(), link.c_str()), 0);
  PdfPrinterPort port(link, PaperSize::A4, rendering);
  port.sendWhileReady("rows\r\n");
  port.endRun();
  struct stat replaced {
  }, fifo{};
  ASSERT_EQ(::lstat(link.c_str(), &replaced), 0);
  EXPECT_TRUE(S_ISREG(replaced.st_mode));
  ASSERT_EQ(::lstat(cases[0].path.c_str(), &fifo), 0);
  EXPECT_TRUE(S_ISFIFO(fifo.st_mode)) << "the link is not followed";

  // A node that appears under the name after the start holds the run until it is gone.
  const std::string later = dir.file("später.pdf");
  PdfPrinterPort waiting(later, PaperSize::A4, rendering);
  ASSERT_EQ(::mkfifo(later.c_str(), 0600), 0);
  waiting.sendWhileReady("rows\r\n");
  waiting.endRun();
  EXPECT_TRUE(waiting.holdsUndelivered());
  ASSERT_EQ(::lstat(later.c_str(), &fifo), 0);
  EXPECT_TRUE(S_ISFIFO(fifo.st_mode));
  ::unlink(later.c_str());
  EXPECT_EQ(waiting.status(), printer_status::Ready);
  EXPECT_FALSE(waiting.holdsUndelivered());
  EXPECT_EQ(dir.read("später.pdf"), "%PDF-1.5 a document\n%%EOF\n");
}

}  // namespace
}  // namespace seitwerk
