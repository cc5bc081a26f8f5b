// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/pcl/printer_profile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printer/pcl/command_sender.h"

namespace seitwerk {
namespace {

using Commands = std::vector<std::string>;

const Commands kDeskJetSetup = {"\x1B(s3T", "\x1B&l1O", "\x1B(s5V", "\x1B(s16.67H", "\x1B&l9D", "\x1B(s2Q"};
const Commands kDeskJetReset = {"\x1B&l0H",
                                "\x1B"
                                "E"};
// Reset, simplex, page size, landscape, 9 lines per inch by the motion index, 67 lines
// of text, PC-8, fixed spacing, 16.67 characters per inch, 8.5 point, Courier.
const Commands kLaserSetupA4 = {
    "\x1B"  // NOLINT(bugprone-suspicious-missing-comma): one command, its E apart from the hex escape
    "E",
    "\x1B&l0S",
    "\x1B&l26A",
    "\x1B&l1O",
    "\x1B&l5.3333C",
    "\x1B&l67F",
    "\x1B(10U",
    "\x1B(s0P",
    "\x1B(s16.67H",
    "\x1B(s8.5V",
    "\x1B(s3T"};
const Commands kLaserSetupLetter = {
    "\x1B"  // NOLINT(bugprone-suspicious-missing-comma): one command, its E apart from the hex escape
    "E",
    "\x1B&l0S",
    "\x1B&l2A",
    "\x1B&l1O",
    "\x1B&l5.3333C",
    "\x1B&l67F",
    "\x1B(10U",
    "\x1B(s0P",
    "\x1B(s16.67H",
    "\x1B(s8.5V",
    "\x1B(s3T",
    "\x1B&k7H"};

// The setup with duplex, bound at the short edge, in place of simplex.
Commands twoSided(Commands commands) {
  // A list without the simplex command comes back unchanged, which is what the DeskJet profile is
  // expected to give for two-sided jobs.
  for (std::string& command : commands)
    if (command == "\x1B&l0S") command = "\x1B&l2S";
  return commands;
}
const Commands kLaserReset = {
    "\x1B"
    "E"};

struct ProfileCase {
  PclProfile profile;
  PaperSize paper;
  Commands setup;
  Commands reset;
};

// The DeskJet rows share one setup for both papers, as that list has no page size command.
const ProfileCase kProfiles[] = {
    {PclProfile::DeskJet, PaperSize::A4, kDeskJetSetup, kDeskJetReset},
    {PclProfile::DeskJet, PaperSize::Letter, kDeskJetSetup, kDeskJetReset},
    {PclProfile::Laser, PaperSize::A4, kLaserSetupA4, kLaserReset},
    {PclProfile::Laser, PaperSize::Letter, kLaserSetupLetter, kLaserReset},
};

std::string joined(const Commands& commands) {
  std::string bytes;
  for (const std::string& command : commands) bytes += command;
  return bytes;
}

TEST(PrinterProfile, CommandsOfEveryProfileAndPaper) {
  for (const ProfileCase& c : kProfiles) {
    // The trace names the failing profile and paper, since the checks below are shared by all
    // cases.
    SCOPED_TRACE(std::string(c.profile == PclProfile::Laser ? "laser " : "deskjet ") +
                 std::string(paperSizeName(c.paper)));
    const PrinterProfile profile = printerProfile(c.profile, c.paper);
    EXPECT_EQ(profile.setupCommands, c.setup);
    EXPECT_EQ(profile.resetCommands, c.reset);
    EXPECT_EQ(profile.setupBytes(), joined(c.setup));
    EXPECT_EQ(profile.setupFor(JobSides::OneSided), c.setup);
    EXPECT_EQ(profile.setupFor(JobSides::TwoSidedShortEdge), twoSided(c.setup));
    EXPECT_EQ(profile.duplexes(), c.profile == PclProfile::Laser);
  }
  // Ties the profile's commands to the separate byte constant: 5 + 5 + 5 + 9 + 5 + 5 = 34 bytes.
  EXPECT_EQ(printerProfile(PclProfile::DeskJet, PaperSize::Letter).setupBytes(), kPrinterSetupBytes);
  EXPECT_EQ(kPrinterSetupBytes.size(), 34u);
}

// For sides of another format the laser's pitch, font size and line spacing fill the
// logical page in whole cells, portrait for a page alone; the DeskJet takes the largest of its pitches and
// line spacings that fit, and refuses a side they cannot, naming what it has.
TEST(PrinterProfile, OtherSideFormatsFillThePaperOrAreRefused) {
  const SideFormat onePage{86, 67, true};
  const SideFormat fourPages{183, 134, false};
  const auto laser = [](const SideFormat& side) { return printerProfile(PclProfile::Laser, PaperSize::A4, side); };
  const Commands laserOne = {
      "\x1B"  // NOLINT(bugprone-suspicious-missing-comma): one command, its E apart from the hex escape
      "E",
      "\x1B&l0S",
      "\x1B&l26A",
      "\x1B&l0O",
      "\x1B&l7.8017C",
      "\x1B&l67F",
      "\x1B(10U",
      "\x1B(s0P",
      "\x1B(s10.7142H",
      "\x1B(s11.2V",
      "\x1B(s3T"};
  EXPECT_EQ(laser(onePage).setupCommands, laserOne)
      << "83 printed columns of 28/300 inch within the logical page's 2338";
  const Commands laserFour = laser(fourPages).setupCommands;
  ASSERT_EQ(laserFour.size(), laserOne.size());
  EXPECT_EQ(laserFour[3], "\x1B&l1O");
  EXPECT_EQ(laserFour[4], "\x1B&l2.6758C") << "134 lines down 7.47 inches";
  EXPECT_EQ(laserFour[5], "\x1B&l134F");
  EXPECT_EQ(laserFour[8], "\x1B(s29.8973H") << "the size a line has room for";
  EXPECT_EQ(laserFour[9], "\x1B(s4.0137V");
  EXPECT_EQ(laser(SideFormat{}).setupCommands, kLaserSetupA4);
  EXPECT_EQ(laser(onePage).setupFor(JobSides::TwoSidedLongEdge)[1], "\x1B&l1S") << "upright: the long edge";
  EXPECT_EQ(laser(fourPages).setupFor(JobSides::TwoSidedShortEdge)[1], "\x1B&l2S");

  EXPECT_EQ(printerProfile(PclProfile::DeskJet, PaperSize::A4, onePage).setupCommands,
            (Commands{"\x1B(s3T", "\x1B&l0O", "\x1B(s5V", "\x1B(s12H", "\x1B&l8D", "\x1B(s2Q"}));
  EXPECT_EQ(sideFormatRefusal(PclProfile::DeskJet, PaperSize::A4, onePage), "");
  EXPECT_EQ(
      sideFormatRefusal(PclProfile::DeskJet, PaperSize::A4, fourPages),
      "die Schriften des DeskJet haben nur 10, 12, 16,67 und 20 Zeichen und 6, 8, 9 und 12 Zeilen je Zoll; eine "
      "Blattseite von 183 Spalten und 134 Zeilen passt damit nicht auf das Papier");
  EXPECT_EQ(sideFormatRefusal(PclProfile::Laser, PaperSize::A4, fourPages), "");
}

TEST(PrinterProfile, NamesOfTheProfiles) {
  EXPECT_EQ(pclProfileName(PclProfile::DeskJet), "deskjet");
  EXPECT_EQ(pclProfileName(PclProfile::Laser), "laser");
}

}  // namespace
}  // namespace seitwerk
