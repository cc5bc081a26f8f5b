// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file as the printer: always ready. Bytes gather in memory and are written out at
// 64 KiB, at flush(), at endJob() and when the target goes; a failed write keeps them,
// reports an I/O error (and out of paper on a full disk) and is tried again at the next
// status query, so that nothing is lost and nothing written twice once space is free.
//
// The file is opened as a user's own file in a shared directory must be: in a sticky
// world-writable directory a link that another user owns is not followed (the kernel's
// protected_symlinks rule), nor is any other entry of another user opened (their file
// would be written to, their FIFO would hand them the document). A new file is created
// by this open alone (O_EXCL), 0666 less the umask as other tools make a user's
// document; a file that is there keeps its mode. What an earlier run left in it stays
// until this run's first bytes are written out, so that a start-up that stops, or a run
// refused before it sends anything, leaves it.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os/file_descriptor.h"
#include "printer/output/printer_port.h"

namespace seitwerk {

class FilePrinterPort : public PrinterPort {
 public:
  static constexpr std::size_t kWriteOutSize = 64 * 1024;

  // Opens or creates the file; throws ProgramEnd when it cannot or must not.
  explicit FilePrinterPort(const std::string& path);
  ~FilePrinterPort() override;
  FilePrinterPort(const FilePrinterPort&) = delete;
  FilePrinterPort& operator=(const FilePrinterPort&) = delete;

  // Empties the file, once: the first output of this run begins. The first write-out
  // empties it first if nobody did.
  void beginOutput();
  // A byte handed over is held for the file, so it is taken: a failed write shows at the
  // next status query (a send reporting it would make the channel send the byte twice).
  std::uint8_t send(std::uint8_t byte) override;
  std::uint8_t status() override;
  // While no write has failed the file is ready for every byte: the run is taken at once.
  std::size_t sendWhileReady(std::string_view bytes) override;
  std::uint8_t flush() override;
  void endJob() override { flush(); }
  bool holdsUndelivered() const override { return fault_ != 0 && !pending_.empty(); }
  bool outOfSpace() const override { return outOfSpace_; }

 private:
  bool writeOut();

  FileDescriptor fd_;
  bool emptied_ = false;
  std::string pending_;
  std::uint8_t fault_ = 0;   // the fault bits of the last failed write
  bool outOfSpace_ = false;  // that write failed for a full disk
};

}  // namespace seitwerk
