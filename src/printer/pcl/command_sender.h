// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The DeskJet control sequences and the printer device that carries them. The device
// writes to the same printer port as the printer channel, so their bytes arrive in
// order. Every command is one write, flushed at once and checked: a printer that is
// not ready ends the program with a run-time error (150 + the critical-error code);
// nothing is retried and the operator is not asked.

#include <array>
#include <cstdint>
#include <string_view>

#include "printer/output/printer_port.h"
#include "printer/pcl/printer_profile.h"

namespace seitwerk {

// Courier, landscape, 5 point, 16.67 characters per inch, 9 lines per inch, letter
// quality: the mode the sheet layouts are built for. Six separate commands.
inline constexpr std::array<std::string_view, 6> kPrinterSetupCommands = {
    "\x1B(s3T", "\x1B&l1O", "\x1B(s5V", "\x1B(s16.67H", "\x1B&l9D", "\x1B(s2Q",
};
// The same 34 bytes in one piece (a spooled job begins with them).
inline constexpr std::string_view kPrinterSetupBytes = "\x1B(s3T\x1B&l1O\x1B(s5V\x1B(s16.67H\x1B&l9D\x1B(s2Q";
// Eject the current page, then reset the printer to its own defaults.
inline constexpr std::array<std::string_view, 2> kPrinterResetCommands = {"\x1B&l0H",
                                                                          "\x1B"
                                                                          "E"};

// The run-time error number for a printer status: 0 when it is ready, else 152 not
// selected, 159 out of paper, 160 I/O error (write fault), 162 any other failure.
int deviceErrorCode(std::uint8_t status);

// Sends the setup and reset commands of the chosen printer profile (the DeskJet's
// unless told otherwise).
class PrinterDevice {
 public:
  explicit PrinterDevice(PrinterPort& port);
  PrinterDevice(PrinterPort& port, PrinterProfile profile);

  // The sides of the jobs from now on, for the setup (the DeskJet's does not depend on
  // them). The port is told the setup and the reset that such a job begins and ends with.
  void setJobSides(JobSides sides);
  void PrinterSetup();
  // The check the setup begins with, alone: a printer that is not ready ends the
  // program as the setup would, before a job is formatted for it. Sends nothing.
  void checkReady() { check(port_.status()); }
  void PrinterReset();
  // Whether the printer has been set up since it was last reset: a job is under way
  // on it, and an ending program owes it the reset.
  bool setUp() const { return setUp_; }
  const PrinterProfile& profile() const { return profile_; }

 private:
  void sendCommand(std::string_view command);
  void check(std::uint8_t status);

  PrinterPort& port_;
  PrinterProfile profile_;
  JobSides sides_ = JobSides::OneSided;
  bool setUp_ = false;
};

}  // namespace seitwerk
