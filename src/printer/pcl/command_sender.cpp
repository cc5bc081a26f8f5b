// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/pcl/command_sender.h"

#include <utility>

#include "platform/os/run_time_error.h"

namespace seitwerk {

namespace {
// The name the run-time error gives the printer device.
constexpr std::string_view kDeviceName = "LPT1";
}  // namespace

int deviceErrorCode(std::uint8_t status) {
  if (printer_status::isReady(status)) return 0;
  if (!(status & printer_status::Selected)) return error_code::NotReady;
  if (status & printer_status::OutOfPaper) return error_code::OutOfPaper;
  if (status & printer_status::IoError) return error_code::WriteFault;
  return error_code::GeneralFailure;
}

PrinterDevice::PrinterDevice(PrinterPort& port)
    : PrinterDevice(port, printerProfile(PclProfile::DeskJet, PaperSize::A4)) {}

PrinterDevice::PrinterDevice(PrinterPort& port, PrinterProfile profile)
    : port_(port), profile_(std::move(profile)) {}

void PrinterDevice::setJobSides(JobSides sides) {
  sides_ = sides;
  port_.setJobCommands(profile_.setupBytes(sides), profile_.resetBytes());
}

void PrinterDevice::PrinterSetup() {
  setUp_ = true;
  for (const std::string& command : profile_.setupFor(sides_)) sendCommand(command);
}

void PrinterDevice::PrinterReset() {
  port_.setJobTicket({});  // the reset is no copy of the run's jobs
  for (const std::string& command : profile_.resetCommands) sendCommand(command);
  setUp_ = false;
}

// A printer that is off gets nothing: the status is checked before the first byte, and
// a send that reports a fault stops the command there.
void PrinterDevice::sendCommand(std::string_view command) {
  check(port_.status());
  for (char byte : command) check(port_.send(static_cast<std::uint8_t>(byte)));
  check(port_.flush());
}

void PrinterDevice::check(std::uint8_t status) {
  int code = deviceErrorCode(status);
  // A printer file on a full disk reports out of paper; the error says what it is.
  if (code == error_code::OutOfPaper && port_.outOfSpace()) code = error_code::DiskFull;
  if (code != 0) raiseRunTimeError(code, kDeviceName);
}

}  // namespace seitwerk
