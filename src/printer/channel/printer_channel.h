// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The printer channel: byte output to the first printer in deliveries of at most 128
// bytes (a write is cut into such pieces, and the last one is handed to the printer
// before the write returns), a status check before every byte, an operator prompt on
// the top screen line while the printer reports a fault (Esc gives up through the error
// halt, code 160), and a retry of the held byte. Bytes reach the printer only while
// PrintingOn is set.
//
// Also the menu's ready query (PrinterReady) and PrintError, the route by which the
// errors of the page image and the channel reach the error halt.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "printer/channel/printer_operator.h"
#include "printer/output/printer_port.h"

namespace seitwerk {

namespace printer_class {
constexpr int Ready = 16;
constexpr int NotSelected = 0;
constexpr int OutOfPaper = 32;
constexpr int NotSelectedOrOutOfPaper = 64;
}  // namespace printer_class

class PrinterChannel {
 public:
  static constexpr std::size_t kBufferSize = 128;
  // The error code for an operator who gives up at a printer fault.
  static constexpr int kOperatorAbort = 160;
  // The error code for a job that the target cannot tell printed whole (deliveryDoubt).
  static constexpr int kDoubtfulDelivery = 162;
  // What a printer that is not there reports: not selected.
  static constexpr std::uint8_t kAbsentPrinterStatus = 0;

  // The port is the first printer (BIOS index 0); the operator is asked to ready it.
  PrinterChannel(PrinterPort& port, PrinterOperator& printerOperator);

  // Write operations: the bytes are delivered before the call returns.
  void write(std::string_view bytes);
  void write(std::uint8_t byte);
  void writeLineEnd();  // CR LF
  // The form the port takes the next side or printout page in (PrinterPort::formOfNextSide).
  SideForm formOfNextSide() { return port_.formOfNextSide(); }
  // A side, or a printout's page, to a port that takes the characters: handed over once
  // the printer reports ready, as a byte is, and only while PrintingOn. No recorder
  // sees it.
  void sendSide(const CellGrid& side);
  void sendPrintoutPage(const std::vector<std::u32string>& lines);
  // One print job is complete. A target that could not hand the job on holds the
  // operator prompt, as a fault before a byte does, until it has; one that cannot tell
  // whether it printed whole ends the program through the error halt (code 162).
  void endJob();
  // A print run is complete (its last job ends), likewise.
  void endRun();

  // Who asks for the printer to be readied while it reports a fault: the operator's
  // prompt on the top screen line unless another is given (an empty one restores it).
  // It is called with the status class, and whether that class is a full disk under a
  // printer file, and returns true when the printer is to be tried again, false when
  // the operator gives up (the error halt, code 160).
  using HoldPrompt = std::function<bool(int statusClass, bool diskFull)>;
  void setHoldPrompt(HoldPrompt prompt) { holdPrompt_ = std::move(prompt); }
  // Waits, through the hold prompt, until the printer reports itself ready: for a job
  // that nobody watches from the menu.
  void waitUntilReady();

  // Every byte delivered from now on is handed to the recorder as well, while one is set
  // (an empty one ends the recording).
  using Recorder = std::function<void(std::string_view)>;
  void setRecorder(Recorder recorder) { recorder_ = std::move(recorder); }
  bool PrintingOn() const { return printingOn_; }
  void setPrintingOn(bool on) { printingOn_ = on; }

  // The status class of the first printer: 16, 0, 32 or 64.
  int PrinterStatus();
  // For the menu: printer numbers 1 to 3, anything else the first; true when the
  // printer reports itself selected and not out of paper (bit 3 is not looked at).
  // Only the first printer exists; the second and third read as not ready.
  bool PrinterReady(std::uint8_t printerNumber);

  // The end-of-program step: closes the channel. Every write has delivered its bytes
  // before it returned, so nothing is left to deliver.
  void close();
  bool isOpen() const { return open_; }
  PrinterPort& port() { return port_; }

 private:
  // Holds the operator prompt while the target keeps a completed job it could not hand on.
  void awaitDelivery();
  // Hands at most kBufferSize bytes to the printer, each after a status query, waiting
  // for the printer wherever it reports a fault.
  void DeliverBuffer(std::string_view bytes);
  // Waits until the printer reports ready; false when nothing may go out.
  bool readyToHandOver();
  void sendHeldByte(std::uint8_t byte);
  void WaitForPrinter();
  [[noreturn]] void giveUp();
  // A printer file on a full disk reports out of paper; the operator is told the truth.
  bool diskFull(int statusClass) const;
  std::uint8_t statusOf(int printerIndex);

  PrinterPort& port_;
  PrinterOperator& operator_;
  bool open_ = true;
  bool aborted_ = false;  // the operator gave up: nothing more goes out
  bool printingOn_ = false;
  Recorder recorder_;
  bool fault_ = false;
  HoldPrompt holdPrompt_;
};

// The first part of the operator prompt for a status class (CP437; empty for ready).
std::string printerPromptFor(int statusClass);
// The whole top line of the operator prompt (CP437). It fits the 80 columns: after the
// long "not selected or out of paper" text only the Esc hint follows.
std::string printerPromptLine(int statusClass);
// The first part of the operator prompt while a printer file waits for room on its
// disk (CP437), and the whole top line then.
std::string diskFullPrompt();
std::string diskFullPromptLine();
// The status class of a status byte.
int classifyPrinterStatus(std::uint8_t status);

// Ends the program with the error (its message cut to 255 characters) through the
// operator's error halt.
[[noreturn]] void PrintError(PrinterOperator& printerOperator, int code, std::string_view message);

}  // namespace seitwerk
