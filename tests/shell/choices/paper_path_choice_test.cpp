// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/choices/paper_path_choice.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/program_end.h"
#include "support/doubles/map_environment.h"

namespace seitwerk {
namespace {

// Checks how choosePaperPath settles whether a job is duplex and in which order its sheets go,
// from the kind of output, what a queue reports, the printer profile and the settings. The tests
// share the outputs and profiles defined here. One table holds the combinations that are accepted,
// and refusal() turns the ProgramEnd of the others into text that can be compared.
const PrinterProfile kDeskJet = printerProfile(PclProfile::DeskJet, PaperSize::A4);
const PrinterProfile kLaser = printerProfile(PclProfile::Laser, PaperSize::A4);

using Kind = PrinterTargetKind;
// Both two-sided words are needed for duplex: the cases that leave out two-sided-short-edge expect
// one-sided printing or a refusal.
const std::vector<std::string> kBothSides = {"one-sided", "two-sided-long-edge", "two-sided-short-edge"};

// Leaving faceDown out differs from false. A duplex PDF queue that says nothing goes first sheet
// first, the same queue with false goes last sheet first.
PaperPathOutput queue(bool pdfJobs, std::vector<std::string> sides, std::optional<bool> faceDown = {}) {
  return {Kind::CupsQueue, pdfJobs, std::move(sides), faceDown};
}
const PaperPathOutput kFile{Kind::File};
const PaperPathOutput kDevice{Kind::Device};
// Duplex by default even with the DeskJet profile, whose one-sided limit applies to PCL and not to
// PDF.
const PaperPathOutput kPdfFile{Kind::PdfFile, true};

struct Choice {
  const char* what;
  PaperPathOutput output;
  // A reference, so the profile must outlive the table; the two at namespace scope do.
  const PrinterProfile& profile;
  std::map<std::string, std::string> settings;
  bool duplex;
  SheetOrder order;
};

constexpr auto kFirst = SheetOrder::FirstSheetFirst;
constexpr auto kLast = SheetOrder::LastSheetFirst;

TEST(PaperPathChoice, FromTheOutputAndTheSettings) {
  // Neighbouring rows show which input wins. A queue's faceDown does not move the DeskJet's PCL
  // from last sheet first, but SEITWERK_ABLAGE=unten does.
  const Choice choices[] = {
      {"a DeskJet file", kFile, kDeskJet, {}, false, kLast},
      {"a laser file stacks face down", kFile, kLaser, {}, false, kFirst},
      {"a laser device duplexes when asked", kDevice, kLaser, {{"SEITWERK_DUPLEX", "ja"}}, true, kFirst},
      {"a pdf: file", kPdfFile, kDeskJet, {}, true, kFirst},
      {"a pdf: file by hand", kPdfFile, kDeskJet, {{"SEITWERK_DUPLEX", "nein"}}, false, kFirst},
      {"a duplex PDF queue", queue(true, kBothSides), kDeskJet, {}, true, kFirst},
      {"a simplex PDF queue", queue(true, {"one-sided"}), kDeskJet, {}, false, kFirst},
      {"long edge only", queue(true, {"one-sided", "two-sided-long-edge"}), kLaser, {}, false, kFirst},
      {"a duplex PCL queue with the laser profile", queue(false, kBothSides), kLaser, {}, true, kFirst},
      {"a duplex PCL queue with the DeskJet profile", queue(false, kBothSides), kDeskJet, {}, false, kLast},
      {"a queue that stacks face up", queue(true, kBothSides, false), kDeskJet, {}, true, kLast},
      {"the DeskJet's PCL whatever the queue says", queue(false, {}, true), kDeskJet, {}, false, kLast},
      {"a laser queue that stacks face up", queue(false, {}, false), kLaser, {}, false, kLast},
      {"the stack set face up", kPdfFile, kLaser, {{"SEITWERK_ABLAGE", "oben"}}, true, kLast},
      {"the stack set face down", kFile, kDeskJet, {{"SEITWERK_ABLAGE", "unten"}}, false, kFirst},
  };
  for (const Choice& c : choices) {
    const PaperPath path = choosePaperPath(MapEnvironment{c.settings}, c.output, c.profile);
    EXPECT_EQ(path.duplex, c.duplex) << c.what;
    EXPECT_EQ(path.order, c.order) << c.what;
  }
}

// The table above expects duplex for the same output and profile, so the last argument alone turns
// it off.
TEST(PaperPathChoice, APassByHandIsNeverDuplex) {
  EXPECT_FALSE(choosePaperPath(MapEnvironment{}, kPdfFile, kDeskJet, true).duplex);
}

// Returns "taken" when nothing is refused, so a missing refusal fails the caller's comparison with
// a readable value. The status is checked here for all callers.
std::string refusal(const std::map<std::string, std::string>& settings, const PaperPathOutput& output,
                    const PrinterProfile& profile, bool passByPass = false) {
  try {
    choosePaperPath(MapEnvironment{settings}, output, profile, passByPass);
  } catch (const ProgramEnd& refused) {
    EXPECT_EQ(refused.status(), 2);
    return refused.consoleText();
  }
  return "taken";
}

TEST(PaperPathChoice, DuplexAskedOfAnOutputThatCannotIsRefusedSayingWhy) {
  const std::map<std::string, std::string> yes = {{"SEITWERK_DUPLEX", "ja"}};
  EXPECT_EQ(refusal(yes, queue(true, {"one-sided", "two-sided-long-edge"}), kLaser),
            "seitwerk: SEITWERK_DUPLEX=\"ja\" ist nicht verwendbar: die Warteschlange druckt nicht beidseitig an "
            "der kurzen Kante (sides-supported: one-sided, two-sided-long-edge).\n");
  const std::string deskJet =
      "seitwerk: SEITWERK_DUPLEX=\"ja\" ist nicht verwendbar: das Druckerprofil deskjet druckt nur einseitig "
      "(beidseitig: --pcl laser).\n";
  EXPECT_EQ(refusal(yes, kFile, kDeskJet), deskJet);
  // The queue could print both sides, yet the profile is the reason given, because the job would
  // be PCL.
  EXPECT_EQ(refusal(yes, queue(false, kBothSides), kDeskJet), deskJet);
  // This output could be duplex, so the pass by hand is the only obstacle left to name.
  EXPECT_EQ(refusal(yes, kPdfFile, kDeskJet, true),
            "seitwerk: SEITWERK_DUPLEX=\"ja\" ist nicht verwendbar: --durchgang druckt einen Durchgang von Hand.\n");
  EXPECT_EQ(refusal({{"SEITWERK_DUPLEX", "immer"}}, kFile, kLaser),
            "seitwerk: SEITWERK_DUPLEX=\"immer\" ist nicht verwendbar: erlaubt sind auto, ja und nein.\n");
  EXPECT_EQ(refusal({{"SEITWERK_ABLAGE", "seitlich"}}, kFile, kLaser),
            "seitwerk: SEITWERK_ABLAGE=\"seitlich\" ist nicht verwendbar: erlaubt sind auto, oben und unten.\n");
}

}  // namespace
}  // namespace seitwerk
