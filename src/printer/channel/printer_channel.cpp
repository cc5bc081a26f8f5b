// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/channel/printer_channel.h"

#include "platform/text/cp437.h"
#include "platform/text/translation.h"

namespace seitwerk {

namespace {

const std::string& promptTail() {
  static const std::string text = cp437(tr(" Druckerbereitstellung erwartet.  <Esc> =Verlassen."));
  return text;
}

// The long class name leaves no room for the whole tail on the 80-column top line, so
// that class is followed by the Esc hint alone.
const std::string& shortPromptTail() {
  static const std::string text = cp437(tr("  <Esc> =Verlassen."));
  return text;
}

const std::string& operatorAbortText() {
  static const std::string text = cp437(tr("Programmabbruch durch Benutzer wegen Druckerfehlers."));
  return text;
}

}  // namespace

int classifyPrinterStatus(std::uint8_t status) {
  const bool ioError = (status & printer_status::IoError) != 0;
  const bool outOfPaper = (status & printer_status::OutOfPaper) != 0;
  if (printer_status::isReady(status)) return printer_class::Ready;
  if (ioError && !outOfPaper) return printer_class::NotSelected;
  if (ioError && outOfPaper) return printer_class::OutOfPaper;
  // Reached without the I/O error bit by a status that still is not ready, whether or not the
  // paper bit is set.
  return printer_class::NotSelectedOrOutOfPaper;
}

std::string printerPromptFor(int statusClass) {
  switch (statusClass) {
    case printer_class::NotSelected: return cp437(tr("Drucker nicht ausgewählt."));
    case printer_class::OutOfPaper: return cp437(tr("KEIN Papier im Drucker."));
    case printer_class::NotSelectedOrOutOfPaper: return cp437(tr("Drucker nicht ausgewählt oder ohne Papier."));
    default: return {};
  }
}

std::string diskFullPrompt() { return cp437(tr("Disk voll: die Druckerdatei wartet auf Platz.")); }

std::string diskFullPromptLine() { return diskFullPrompt() + shortPromptTail(); }

std::string printerPromptLine(int statusClass) {
  const std::string& tail = statusClass == printer_class::NotSelectedOrOutOfPaper ? shortPromptTail() : promptTail();
  return printerPromptFor(statusClass) + tail;
}

PrinterChannel::PrinterChannel(PrinterPort& port, PrinterOperator& printerOperator)
    : port_(port), operator_(printerOperator) {}

void PrinterChannel::write(std::string_view bytes) {
  if (!open_) return;
  // 300 bytes go out as 128, 128 and 44, since substr cuts the last piece to what is left.
  for (std::size_t from = 0; from < bytes.size(); from += kBufferSize)
    DeliverBuffer(bytes.substr(from, kBufferSize));
}

void PrinterChannel::write(std::uint8_t byte) {
  const char c = static_cast<char>(byte);
  write(std::string_view(&c, 1));
}

void PrinterChannel::writeLineEnd() { write(std::string_view("\r\n")); }

void PrinterChannel::DeliverBuffer(std::string_view bytes) {
  if (bytes.empty() || !printingOn_) return;
  if (aborted_) return;
  if (recorder_) recorder_(bytes);

  // The port sends while the printer stays ready and stops at the byte it did not take.
  while (!bytes.empty()) {
    const std::size_t sent = port_.sendWhileReady(bytes);
    if (sent == bytes.size()) break;
    fault_ = true;
    sendHeldByte(static_cast<std::uint8_t>(bytes[sent]));
    bytes.remove_prefix(sent + 1);
  }
}

bool PrinterChannel::readyToHandOver() {
  if (!open_ || !printingOn_ || aborted_) return false;
  while (!printer_status::isReady(port_.status())) {
    fault_ = true;
    WaitForPrinter();
  }
  fault_ = false;
  return true;
}

void PrinterChannel::sendSide(const CellGrid& side) {
  if (readyToHandOver()) port_.takeSide(side);
}

void PrinterChannel::sendPrintoutPage(const std::vector<std::u32string>& lines) {
  if (readyToHandOver()) port_.takePrintoutPage(lines);
}

void PrinterChannel::endJob() {
  port_.endJob();
  awaitDelivery();
}

void PrinterChannel::endRun() {
  port_.endRun();
  awaitDelivery();
}

void PrinterChannel::awaitDelivery() {
  while (port_.holdsUndelivered()) {
    fault_ = true;
    WaitForPrinter();
  }
  fault_ = false;
  // A job that may not have printed whole is no success: the run ends, saying so.
  if (const std::string doubt = port_.deliveryDoubt(); !doubt.empty())
    PrintError(operator_, kDoubtfulDelivery, cp437(doubt));
}

// Waits for the printer and sends the byte, as often as the send reports a fault.
void PrinterChannel::sendHeldByte(std::uint8_t byte) {
  for (;;) {
    WaitForPrinter();
    // The send's own status decides: a byte that meets a fault is sent again after another wait.
    if (printer_status::isReady(port_.send(byte))) {
      fault_ = false;
      return;
    }
    fault_ = true;
  }
}

int PrinterChannel::PrinterStatus() {
  // A completed job that the port could not hand on is tried again at each look while
  // the channel waits for it (awaitDelivery); the status itself never delivers.
  if (port_.holdsUndelivered()) port_.retryDelivery();
  return classifyPrinterStatus(port_.status());
}

void PrinterChannel::WaitForPrinter() {
  if (!fault_) return;
  port_.flush();  // nothing held back while the operator is asked
  const int statusClass = PrinterStatus();
  if (holdPrompt_) {
    // True from the hold prompt means only "try again", so this may return with the printer still
    // not ready; the callers loop for that reason.
    if (statusClass != printer_class::Ready && !holdPrompt_(statusClass, diskFull(statusClass))) giveUp();
    return;
  }
  const std::string promptLine = diskFull(statusClass) ? diskFullPromptLine() : printerPromptLine(statusClass);
  // The lambda asks the port afresh at each call, so the operator's wait ends on the current
  // status and not on statusClass.
  if (!operator_.holdUntilReady(promptLine, [this] { return PrinterStatus() == printer_class::Ready; })) giveUp();
}

void PrinterChannel::giveUp() {
  // Set before PrintError, which does not return; DeliverBuffer drops the bytes of later writes
  // once it is set.
  aborted_ = true;
  PrintError(operator_, kOperatorAbort, operatorAbortText());
}

bool PrinterChannel::diskFull(int statusClass) const {
  return statusClass == printer_class::OutOfPaper && port_.outOfSpace();
}

void PrinterChannel::waitUntilReady() {
  while (PrinterStatus() != printer_class::Ready) {
    fault_ = true;
    WaitForPrinter();
  }
  fault_ = false;
}

std::uint8_t PrinterChannel::statusOf(int printerIndex) {
  // Only the first printer exists here; the others answer like a port with nothing on it.
  return printerIndex == 0 ? port_.status() : kAbsentPrinterStatus;
}

bool PrinterChannel::PrinterReady(std::uint8_t printerNumber) {
  // Number 2 becomes index 1 and reads as absent, while 0 or 7 falls back to index 0.
  const int index = printerNumber >= 1 && printerNumber <= 3 ? printerNumber - 1 : 0;
  return (statusOf(index) & 0x30) == printer_status::Selected;
}

void PrinterChannel::close() { open_ = false; }

}  // namespace seitwerk
