// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A printer character device (/dev/usb/lp0, /dev/lp0, or a link to one) as the printer,
// opened once, non-blocking; a regular file or a directory is refused. The status comes
// from the LPGETSTATUS ioctl, mapped to the BIOS bits; a device without that ioctl
// counts as ready. A device that takes no data for the moment (busy) reads as not
// selected; a write it refuses is tried again briefly before the byte counts as not
// taken. A byte it took counts as sent, whatever the status after it: a fault then
// holds the next byte. Its IEEE 1284 device ID is read once, as it is opened.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/screen/clock.h"
#include "printer/output/device_node.h"
#include "printer/output/printer_port.h"

namespace seitwerk {

// The form of the status the driver reports.
enum class DeviceStatusForm {
  ParallelPort,  // the raw port status register, fault line active-low
  UsbPrinter,    // the USB printer class status: bits 6 and 7 are reserved
};

// The BIOS status byte for a device status.
std::uint8_t biosStatusFromDevice(int raw, DeviceStatusForm form);
// The form a device node reports: USB printers live under /dev/usb/.
DeviceStatusForm deviceStatusFormFor(const std::string& path);

class DevicePrinterPort : public PrinterPort {
 public:
  // Opens the device; throws ProgramEnd when it cannot, or when the name holds a
  // regular file or a directory (untouched then).
  DevicePrinterPort(const std::string& path, Clock& clock);
  // On a node already opened.
  DevicePrinterPort(std::unique_ptr<DeviceNode> node, DeviceStatusForm form, Clock& clock);
  DevicePrinterPort(const DevicePrinterPort&) = delete;
  DevicePrinterPort& operator=(const DevicePrinterPort&) = delete;

  std::uint8_t send(std::uint8_t byte) override;
  std::uint8_t status() override;
  void endJob() override {}
  // The device ID, and the make and model it names.
  PrinterFacts facts() const override { return facts_; }

  static constexpr int kBusyRetries = 10;
  static constexpr int kBusyRetryMs = 5;

 private:
  std::uint8_t lineStatus();
  static std::uint8_t notTaking(std::uint8_t status);
  static std::unique_ptr<DeviceNode> openDevice(const std::string& path);

  std::unique_ptr<DeviceNode> node_;
  DeviceStatusForm form_;
  Clock& clock_;
  PrinterFacts facts_;
};

}  // namespace seitwerk
