#pragma once
// A file as the printer: always ready. Bytes are gathered in memory and written out at
// flush() and endJob() (or when much has gathered); a failed write keeps the bytes,
// reports an I/O error (and out of paper on a full disk) and is tried again at the next
// status query, so that nothing is lost once space is free again.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/printer_port.h"

namespace seitwerk {

class FilePrinterPort : public PrinterPort {
 public:
  // Creates or empties the file; throws ProgramEnd when it cannot.
  explicit FilePrinterPort(const std::string& path);
  ~FilePrinterPort() override;
  FilePrinterPort(const FilePrinterPort&) = delete;
  FilePrinterPort& operator=(const FilePrinterPort&) = delete;

  // A byte handed over is held for the file, so it is taken: a failed write shows at the
  // next status query (a send reporting it would make the channel send the byte twice).
  std::uint8_t send(std::uint8_t byte) override;
  std::uint8_t status() override;
  // While no write has failed the file is ready for every byte: the run is taken at once.
  std::size_t sendWhileReady(std::string_view bytes) override;
  std::uint8_t flush() override;
  void endJob() override { flush(); }

 private:
  static constexpr std::size_t kWriteOutSize = 64 * 1024;
  bool writeOut();

  int fd_ = -1;
  std::string pending_;
  std::uint8_t fault_ = 0;  // the fault bits of the last failed write
};

}  // namespace seitwerk
