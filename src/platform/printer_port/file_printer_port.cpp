/*
 * Gathers the printer's bytes in pending_ and writes them to the file in blocks, while fault_
 * carries the outcome of the last write to the queries. send() and sendWhileReady() fill pending_;
 * writeOut() empties it at kWriteOutSize, or earlier through flush() and the destructor. After a
 * failure the unwritten bytes stay in pending_, in order, and the next status() offers them again.
 */
#include "platform/printer_port/file_printer_port.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/os/program_end.h"
#include "platform/printer_port/open_printer_port.h"

namespace seitwerk {

FilePrinterPort::FilePrinterPort(const std::string& path) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0)
    throw ProgramEnd(kUnusablePrinterStatus, "seitwerk: Druckerdatei \"" + path +
                                                 "\" kann nicht angelegt werden: " +
                                                 std::strerror(errno) + "\n");
  pending_.reserve(kWriteOutSize);
}

FilePrinterPort::~FilePrinterPort() {
  writeOut();
  ::close(fd_);
}

std::uint8_t FilePrinterPort::send(std::uint8_t byte) {
  pending_.push_back(static_cast<char>(byte));
  if (pending_.size() >= kWriteOutSize) writeOut();
  return printer_status::Ready;
}

// The byte loop's queries and sends, taken in pieces that end where a send would write
// out: a failed write there stops the run at the next byte, whose query reports it.
std::size_t FilePrinterPort::sendWhileReady(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    if (!printer_status::isReady(status())) return done;  // a failed write is tried again here
    // The min() keeps the unsigned subtraction from wrapping and room at 1 or more, so each pass
    // advances. With 65,000 bytes pending, room is 536: a run of 1,000 goes in as 536, a
    // write-out, then 464.
    const std::size_t room = kWriteOutSize - std::min(pending_.size(), kWriteOutSize - 1);
    const std::size_t take = std::min(room, bytes.size() - done);
    pending_.append(bytes.substr(done, take));
    done += take;
    if (pending_.size() >= kWriteOutSize) writeOut();
  }
  return done;
}

std::uint8_t FilePrinterPort::status() {
  if (fault_ != 0) writeOut();
  return static_cast<std::uint8_t>(printer_status::Ready | fault_);
}

std::uint8_t FilePrinterPort::flush() {
  writeOut();
  return static_cast<std::uint8_t>(printer_status::Ready | fault_);
}

bool FilePrinterPort::writeOut() {
  std::size_t written = 0;
  while (written < pending_.size()) {
    const ssize_t n = ::write(fd_, pending_.data() + written, pending_.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // errno counts only when write() returned -1, so the zero case is tested first.
      const bool full = n == 0 || errno == ENOSPC || errno == EDQUOT;
      fault_ = static_cast<std::uint8_t>(printer_status::IoError |
                                         (full ? printer_status::OutOfPaper : 0));
      // Drops just what the file took, so a retry neither repeats nor loses a byte.
      pending_.erase(0, written);
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  pending_.clear();
  fault_ = 0;
  return true;
}

}  // namespace seitwerk
