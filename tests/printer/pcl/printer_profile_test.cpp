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
  EXPECT_EQ(printerProfile(PclProfile::DeskJet, PaperSize::Letter).setupBytes(), kPrinterSetupBytes);
  EXPECT_EQ(kPrinterSetupBytes.size(), 34u);
}

TEST(PrinterProfile, NamesOfTheProfiles) {
  EXPECT_EQ(pclProfileName(PclProfile::DeskJet), "deskjet");
  EXPECT_EQ(pclProfileName(PclProfile::Laser), "laser");
}

}  // namespace
}  // namespace seitwerk
