/*
 * Sets SEITWERK_PCL, SEITWERK_PAPIER and SEITWERK_FORMAT in a map environment and checks which
 * printer profile or output format the shell derives from them. Accepted values are compared with
 * the expected result, refused ones must end the program with status 2 and an exact German
 * message. That end is caught by testing::endOf, so the test process goes on and can read the
 * status and the console text.
 */
#include "shell/printer_choice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/doubles/map_environment.h"
#include "support/program_end_capture.h"

namespace seitwerk {
namespace {

struct Choice {
  std::map<std::string, std::string> variables;
  PclProfile profile;
  PaperSize paper;
};

TEST(PrinterChoice, VariablesChooseTheProfileAndPaper) {
  // The first two rows belong together: a variable set to an empty text counts like one that is
  // not set.
  const Choice choices[] = {
      {{}, PclProfile::DeskJet, PaperSize::A4},
      {{{"SEITWERK_PCL", ""}, {"SEITWERK_PAPIER", ""}}, PclProfile::DeskJet, PaperSize::A4},
      {{{"SEITWERK_PCL", "deskjet"}, {"SEITWERK_PAPIER", "letter"}}, PclProfile::DeskJet, PaperSize::Letter},
      {{{"SEITWERK_PCL", "laser"}}, PclProfile::Laser, PaperSize::A4},
      {{{"SEITWERK_PCL", "laser"}, {"SEITWERK_PAPIER", "letter"}}, PclProfile::Laser, PaperSize::Letter},
  };
  for (const Choice& c : choices) {
    const MapEnvironment environment(c.variables);
    // Profiles are compared by their setup commands alone, so a difference in another part of a
    // profile goes unnoticed here.
    EXPECT_EQ(choosePrinterProfile(environment).setupCommands,
              printerProfile(c.profile, c.paper).setupCommands);
  }
}

TEST(PrinterChoice, AnyOtherValueIsRefusedWithStatusTwo) {
  const std::map<std::string, std::string> refusals[] = {
      {{"SEITWERK_PCL", "laserjet"}},
      {{"SEITWERK_PAPIER", "A4"}},
      {{"SEITWERK_PCL", "laser"}, {"SEITWERK_PAPIER", "legal"}},
  };
  // Matched to refusals by index. In the third case laser is accepted, so the message names the
  // paper variable.
  const std::string texts[] = {
      "seitwerk: SEITWERK_PCL=\"laserjet\" ist nicht verwendbar: erlaubt sind deskjet und laser.\n",
      "seitwerk: SEITWERK_PAPIER=\"A4\" ist nicht verwendbar: erlaubt sind a4 und letter.\n",
      "seitwerk: SEITWERK_PAPIER=\"legal\" ist nicht verwendbar: erlaubt sind a4 und letter.\n",
  };
  for (std::size_t k = 0; k < std::size(refusals); ++k) {
    const MapEnvironment environment(refusals[k]);
    const auto end = testing::endOf([&] { choosePrinterProfile(environment); });
    ASSERT_TRUE(end) << texts[k];
    EXPECT_EQ(end->status(), 2);
    EXPECT_EQ(end->consoleText(), texts[k]);
  }
}

TEST(PrinterChoice, TheFormatOfACupsJobIsPclPdfOrAutoAndNothingElse) {
  const std::pair<std::string, OutputFormat> formats[] = {
      {"", OutputFormat::Auto}, {"auto", OutputFormat::Auto}, {"pcl", OutputFormat::Pcl}, {"pdf", OutputFormat::Pdf}};
  for (const auto& [value, format] : formats)
    EXPECT_EQ(chooseOutputFormat(MapEnvironment(std::map<std::string, std::string>{{"SEITWERK_FORMAT", value}})), format) << value;
  // Values are case-sensitive: pdf is accepted above, PDF is not.
  const auto end = testing::endOf([] { chooseOutputFormat(MapEnvironment(std::map<std::string, std::string>{{"SEITWERK_FORMAT", "PDF"}})); });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->status(), 2);
  EXPECT_EQ(end->consoleText(), "seitwerk: SEITWERK_FORMAT=\"PDF\" ist nicht verwendbar: erlaubt sind pcl, pdf und auto.\n");
}

}  // namespace
}  // namespace seitwerk
