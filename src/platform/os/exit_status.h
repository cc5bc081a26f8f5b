// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's exit statuses. Besides these, the program's own end and an end for a
// source file that cannot be read (a disk fault) give 0, an end through the error halt
// gives its error code (160 for an operator who gave up at a printer fault), and an end
// for a termination signal 128 + the signal's number (SignalEnd).

namespace seitwerk {

// There is no terminal to show the menu on, or it has gone.
constexpr int kNoTerminalStatus = 1;
// The operator left while the terminal was too small for the screen: as if there were none.
constexpr int kLeftTooSmallStatus = kNoTerminalStatus;
// A run that cannot begin for its call: an option or an argument that cannot be used.
constexpr int kUsageStatus = 2;
// A setting that cannot be used, from the call or the environment: the printer target
// and the output it names among them. Found before anything is printed: refused as a
// call is.
constexpr int kRefusedSettingStatus = kUsageStatus;
// The source file to print cannot be found (it is gone, or its directory): no success.
constexpr int kMissingSourceStatus = kUsageStatus;
// A fault of the program's own (EX_SOFTWARE).
constexpr int kInternalFaultStatus = 70;

}  // namespace seitwerk
