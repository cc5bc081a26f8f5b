// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/output/device_printer_port.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/os/run_time_error.h"
#include "platform/os/visible_text.h"
#include "platform/text/translation.h"
#include "printer/output/printer_refusal.h"

namespace seitwerk {

namespace {

std::string deviceNamed(const std::string& path) { return tr("Druckergerät \"") + visibleName(path) + "\""; }

// A printer device is a character device (or a FIFO that stands in for one); a file or a
// directory under the name is refused with how to name a file as the printer.
PrinterRefusal notADevice(const std::string& path, const std::string& what, const std::string& fileName) {
  return PrinterRefusal::naming(deviceNamed(path), tr(" ist ") + what +
                                                       tr(" und kein Gerät: eine Datei als Drucker mit \"file:") +
                                                       fileName + tr("\" angeben (sie wird beim Start geleert).\n"));
}

}  // namespace

std::uint8_t biosStatusFromDevice(int raw, DeviceStatusForm form) {
  const auto bits = static_cast<std::uint8_t>(raw & 0xFF);
  if (form == DeviceStatusForm::ParallelPort)
    // The port reports nFault and nAck low-active and Busy already inverted.
    return static_cast<std::uint8_t>((bits ^ 0x48) & 0xF8);
  // Only fault, select and paper-empty carry meaning; the driver paces the data itself.
  return static_cast<std::uint8_t>(((bits ^ 0x08) & 0x38) | printer_status::NotBusy);
}

DeviceStatusForm deviceStatusFormFor(const std::string& path) {
  return path.starts_with("/dev/usb/") ? DeviceStatusForm::UsbPrinter : DeviceStatusForm::ParallelPort;
}

DevicePrinterPort::DevicePrinterPort(const std::string& path, Clock& clock)
    : DevicePrinterPort(openDevice(path), deviceStatusFormFor(path), clock) {}

DevicePrinterPort::DevicePrinterPort(std::unique_ptr<DeviceNode> node, DeviceStatusForm form, Clock& clock)
    : node_(std::move(node)), form_(form), clock_(clock) {
  facts_.deviceId = node_->deviceId();
  facts_.makeAndModel = makeAndModelOfDeviceId(facts_.deviceId);
}

std::unique_ptr<DeviceNode> DevicePrinterPort::openDevice(const std::string& path) {
  // Opened without O_TRUNC, so that a file under the name is refused before any of it
  // is written over; the type is that of the opened node, a link followed.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 && errno == EISDIR) throw notADevice(path, tr("ein Verzeichnis"), "PFAD");
  if (fd < 0)
    throw PrinterRefusal::naming(deviceNamed(path), tr(" kann nicht geöffnet werden: ") +
                                                        runTimeErrorText(systemErrorCode(errno)) + "\n");
  auto node = std::make_unique<DescriptorNode>(fd);
  struct stat opened {};
  if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode))
    throw notADevice(path, tr("eine Datei"), visibleName(path));
  return node;
}

std::uint8_t DevicePrinterPort::status() {
  const std::uint8_t line = lineStatus();
  return node_->writable() ? line : notTaking(line);
}

std::uint8_t DevicePrinterPort::lineStatus() {
  int raw = 0;
  if (node_->readStatus(raw) == 0) return biosStatusFromDevice(raw, form_);
  if (errno == ENOTTY || errno == EINVAL) return printer_status::Ready;
  return static_cast<std::uint8_t>(printer_status::Selected | printer_status::IoError);
}

std::uint8_t DevicePrinterPort::notTaking(std::uint8_t status) {
  // A device that takes no data for now reads as busy and not selected.
  return static_cast<std::uint8_t>(status & ~(printer_status::Selected | printer_status::NotBusy));
}

std::uint8_t DevicePrinterPort::send(std::uint8_t byte) {
  for (int attempt = 0;; ++attempt) {
    const ssize_t n = node_->write(static_cast<char>(byte));
    // The byte is taken, whatever the printer reports right after it: a fault then is
    // the next status query's business, or the byte would be sent twice.
    if (n == 1) return printer_status::Ready;
    if (n < 0 && errno == EINTR) continue;
    const bool busy = n == 0 || errno == EAGAIN || errno == EWOULDBLOCK;
    if (!busy) return static_cast<std::uint8_t>(lineStatus() | printer_status::IoError);
    if (attempt == kBusyRetries)
      // Still busy: the byte was not taken.
      return notTaking(status());
    clock_.sleep(kBusyRetryMs);
  }
}

}  // namespace seitwerk
