// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/choices/printer_choice.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "shell/choices/paper_path_choice.h"
#include "shell/choices/source_encoding_choice.h"
#include "support/doubles/map_environment.h"
#include "support/program_end_capture.h"

namespace seitwerk {
namespace {

// Checks the choices that concern the printer: the PCL profile, the paper and the output format
// asked for by variables, and the profile derived from what a printer says of itself.
// requestedPclProfile gives nothing when the variable leaves the matter open, while pclProfileFor
// settles on a profile from PrinterFacts. Refusals are caught with endOf and compared by status
// and text, and one test runs the same oversized value through choices of other headers as well.
TEST(PrinterChoice, SeitwerkPclNamesAProfileOrLeavesItToThePrinter) {
  const std::pair<std::string, std::optional<PclProfile>> cases[] = {
      {"", std::nullopt}, {"auto", std::nullopt}, {"deskjet", PclProfile::DeskJet}, {"laser", PclProfile::Laser}};
  for (const auto& [value, profile] : cases)
    EXPECT_EQ(requestedPclProfile(MapEnvironment(std::map<std::string, std::string>{{"SEITWERK_PCL", value}})),
              profile)
        << value;
  // An unset variable counts the same as an empty one or auto.
  EXPECT_EQ(requestedPclProfile(MapEnvironment()), std::nullopt);
  EXPECT_EQ(choosePaper(MapEnvironment()), PaperSize::A4);
  EXPECT_EQ(choosePaper(MapEnvironment(std::map<std::string, std::string>{{"SEITWERK_PAPIER", "letter"}})),
            PaperSize::Letter);
}

// The other members of PrinterFacts keep their defaults, so a case rests on these two strings
// alone.
PrinterFacts printer(const std::string& makeAndModel, const std::string& deviceId) {
  PrinterFacts facts;
  facts.makeAndModel = makeAndModel;
  facts.deviceId = deviceId;
  return facts;
}

// PCL 5 in the model's name or PCL5 in the command set gives Laser, with or without a letter
// behind it. PCL 6, PCLXL and PCL3GUI do not count as PCL 5. A DeskJet stays a DeskJet even when
// its name says PCL 5, as the 1200C does, and the LaserJet 1020 gets Laser though its command set
// lists no PCL at all.
TEST(PrinterChoice, AutoGivesLaserToAPcl5PrinterAndDeskJetToAnyOther) {
  struct Case {
    const char* makeAndModel;
    const char* deviceId;
    PclProfile profile;
  };
  // The device ID rows use both the short keys, such as CMD, and the long ones, such as COMMAND
  // SET, and one has blanks around and inside "PCL 5e"; all of these spellings must be understood.
  const Case cases[] = {
      // CUPS queues: their make and model (and the device ID of their driver).
      {"HP LaserJet Series PCL 4/5", "MFG:HP;MDL:HP LaserJet;CMD:PCL;", PclProfile::Laser},
      {"HP DeskJet Series", "MFG:HP;MDL:HP DeskJet;CMD:PCL;", PclProfile::DeskJet},
      {"Kyocera FS-1020D (KPDL/PCL5e)", "", PclProfile::Laser},
      {"Generic PCL 5c Printer", "", PclProfile::Laser},
      {"Brother HL-L2350DW PCL 6/PCL 5e", "", PclProfile::Laser},
      {"Generic PCL 6/PCL XL Printer - CUPS+Gutenprint", "", PclProfile::DeskJet},
      {"HP DeskJet 1200C PCL 5", "", PclProfile::DeskJet},
      {"Local Raw Printer", "", PclProfile::DeskJet},
      {"PCL5 test", "", PclProfile::Laser},
      // Printer devices: their IEEE 1284 device ID alone.
      {"", "MFG:Hewlett-Packard;CMD:PJL,PCL,PCL5E,POSTSCRIPT;MDL:HP 4050;", PclProfile::Laser},
      {"", "MANUFACTURER:HP;COMMAND SET:PJL,PCLXL,PCL5C;MODEL:Color 4700;", PclProfile::Laser},
      {"", "MFG:HP;MDL:LaserJet 1020;CMD:ZJS;", PclProfile::Laser},
      {"", "MFG:HP;MDL:DeskJet 930C;CMD:MLC,PCL,PML;", PclProfile::DeskJet},
      {"", "MFG:HP;MDL:Officejet Pro;CMD:PJL,PCLXL,PCL3GUI;", PclProfile::DeskJet},
      {"", "MFG:Lexmark;MDL:E260;CMD: PCL 5e ;", PclProfile::Laser},
      {"", "", PclProfile::DeskJet},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pclProfileFor(printer(c.makeAndModel, c.deviceId)), c.profile) << c.makeAndModel << c.deviceId;
}

TEST(PrinterChoice, AnyOtherValueIsRefusedWithStatusTwo) {
  // In the second and third rows the PCL word is valid, AUTO in upper case included, so the
  // refusal has to come from the paper.
  const std::map<std::string, std::string> refusals[] = {
      {{"SEITWERK_PCL", "laserjet"}},
      {{"SEITWERK_PCL", "AUTO"}, {"SEITWERK_PAPIER", "a5"}},
      {{"SEITWERK_PCL", "laser"}, {"SEITWERK_PAPIER", "legal"}},
  };
  // Paired with refusals by index. The loop runs over the size of refusals, so a new row there
  // needs its text here.
  const std::string texts[] = {
      "seitwerk: SEITWERK_PCL=\"laserjet\" ist nicht verwendbar: erlaubt sind auto, deskjet und laser.\n",
      "seitwerk: SEITWERK_PAPIER=\"a5\" ist nicht verwendbar: erlaubt sind a4 und letter.\n",
      "seitwerk: SEITWERK_PAPIER=\"legal\" ist nicht verwendbar: erlaubt sind a4 und letter.\n",
  };
  for (std::size_t k = 0; k < std::size(refusals); ++k) {
    const MapEnvironment environment(refusals[k]);
    // A refusal leaves the lambda at once, so choosePaper runs only if the PCL word was accepted.
    const auto end = testing::endOf([&] {
      requestedPclProfile(environment);
      choosePaper(environment);
    });
    // Stops the test before an empty end is dereferenced below.
    ASSERT_TRUE(end) << texts[k];
    EXPECT_EQ(end->status(), 2);
    EXPECT_EQ(end->consoleText(), texts[k]);
  }
}

// A variable's value is named as the call's words are: a long one cut after its first 60
// characters, so that a value of 128 KiB does not come back whole.
TEST(PrinterChoice, ALongValueIsQuotedCut) {
  // Static, so that the lambdas below can use it without a capture.
  static const PrinterProfile kLaser = printerProfile(PclProfile::Laser, PaperSize::A4);
  const std::string huge = "\xC3\xA4" + std::string(128 * 1024, 'x');
  // The umlaut takes two bytes but counts as one character: 1 + 59 makes the 60 that are kept, 61
  // bytes in all. A cut after 60 bytes would leave one x fewer and fail the search below.
  const std::string quote = "=\"\xC3\xA4" + std::string(59, 'x') + "…\" ist nicht verwendbar";
  const std::pair<const char*, std::function<void(const Environment&)>> choices[] = {
      {"SEITWERK_PCL", [](const Environment& e) { requestedPclProfile(e); }},
      {"SEITWERK_PAPIER", [](const Environment& e) { choosePaper(e); }},
      {"SEITWERK_FORMAT", [](const Environment& e) { chooseOutputFormat(e); }},
      {"SEITWERK_STEUERZEICHEN", [](const Environment& e) { passesControlCodesRaw(e); }},
      {"SEITWERK_ZEICHEN", [](const Environment& e) { chooseSourceEncoding(e); }},
      {"SEITWERK_DUPLEX", [](const Environment& e) { choosePaperPath(e, {}, kLaser); }},
      {"SEITWERK_ABLAGE", [](const Environment& e) { choosePaperPath(e, {}, kLaser); }},
  };
  for (const auto& [name, choose] : choices) {
    const MapEnvironment environment({{name, huge}});
    // The binding by name: clang 14, which clang-tidy runs on, cannot capture it.
    const auto end = testing::endOf([&, &choose = choose] { choose(environment); });
    ASSERT_TRUE(end) << name;
    // Leaves room for the kept characters and the sentence around them, but a value of 128 KiB
    // quoted whole would far exceed it.
    EXPECT_LT(end->consoleText().size(), 300u) << name;
    // Searches for name and quote together, so the message must name the right variable and cut at
    // the right place; on failure only the first 200 bytes are printed.
    EXPECT_NE(end->consoleText().find(std::string(name) + quote), std::string::npos)
        << end->consoleText().substr(0, 200);
  }
}

TEST(PrinterChoice, TheFormatOfACupsJobIsPclPdfOrAutoAndNothingElse) {
  const std::pair<std::string, OutputFormat> formats[] = {{"", OutputFormat::Auto},
                                                          {"auto", OutputFormat::Auto},
                                                          {"pcl", OutputFormat::Pcl},
                                                          {"pdf", OutputFormat::Pdf}};
  for (const auto& [value, format] : formats)
    EXPECT_EQ(chooseOutputFormat(MapEnvironment(std::map<std::string, std::string>{{"SEITWERK_FORMAT", value}})),
              format)
        << value;
  // A word that names some other format is refused and does not fall back to Auto.
  const auto end = testing::endOf([] {
    chooseOutputFormat(MapEnvironment(std::map<std::string, std::string>{{"SEITWERK_FORMAT", "ps"}}));
  });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->status(), 2);
  EXPECT_EQ(end->consoleText(),
            "seitwerk: SEITWERK_FORMAT=\"ps\" ist nicht verwendbar: erlaubt sind pcl, pdf und auto.\n");
}

}  // namespace
}  // namespace seitwerk
