// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/output/pdf_printer_port.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>

#include "platform/os/run_time_error.h"
#include "platform/os/visible_text.h"
#include "platform/os/write_all.h"
#include "platform/text/translation.h"
#include "printer/output/printer_refusal.h"

namespace seitwerk {

namespace {

std::string directoryOf(const std::string& path) {
  const std::string parent = std::filesystem::path(path).parent_path().string();
  return parent.empty() ? "." : parent;
}

// What stands under the name when it is neither a file, nor a link, nor a directory:
// the document must not take its place (a device node, the reader of a FIFO).
const char* entryThatIsNoFile(const std::string& path) {
  struct stat entry {};
  if (::lstat(path.c_str(), &entry) != 0) return nullptr;
  if (S_ISCHR(entry.st_mode) || S_ISBLK(entry.st_mode)) return tr("ein Gerät");
  if (S_ISFIFO(entry.st_mode)) return tr("eine FIFO");
  if (S_ISSOCK(entry.st_mode)) return tr("ein Socket");
  return nullptr;
}

// The fault bits of a failed call: a full disk (or quota) reads as out of paper too.
std::uint8_t faultOf(int errnoValue) {
  const bool full = errnoValue == ENOSPC || errnoValue == EDQUOT;
  return static_cast<std::uint8_t>(printer_status::IoError | (full ? printer_status::OutOfPaper : 0));
}

}  // namespace

PdfPrinterPort::PdfPrinterPort(const std::string& path, PaperSize paper, std::shared_ptr<PdfRendering> rendering)
    : path_(path),
      rendering_(std::move(rendering)),
      printer_(rendering_->renderer(paper, [this](std::string_view bytes) { collect(bytes); })) {
  if (const char* entry = entryThatIsNoFile(path_))
    throw PrinterRefusal::naming(tr("PDF-Datei \"") + visibleName(path_) + "\"",
                                 std::string(tr(" kann nicht angelegt werden: der Eintrag ist ")) + entry +
                                     tr(" und keine Datei, er wird nicht ersetzt.\n"));
  std::error_code error;
  int why = 0;
  if (path_.empty() || path_.back() == '/' || std::filesystem::is_directory(path_, error))
    why = EISDIR;
  else if (::access(directoryOf(path_).c_str(), W_OK | X_OK) != 0)
    why = errno;
  if (why != 0)
    throw PrinterRefusal::naming(tr("PDF-Datei \"") + path_ + "\"",
                                 tr(" kann nicht angelegt werden: ") + systemErrorText(why) + "\n");
}

PdfPrinterPort::~PdfPrinterPort() {
  try {
    printer_->drop();
  } catch (...) {
    // A drawing that failed has been reported where the run ended; there is nothing to keep.
  }
  removeTemporary();  // nothing half written is left behind
}

// The printer's commands are no page: they are taken and dropped.
std::uint8_t PdfPrinterPort::send(std::uint8_t /*byte*/) { return printer_status::Ready; }

std::size_t PdfPrinterPort::sendWhileReady(std::string_view bytes) {
  if (!printer_status::isReady(status())) return 0;
  return bytes.size();
}

std::uint8_t PdfPrinterPort::status() {
  if (fault_ != 0 && writeOut() && finished_) complete();
  return currentStatus();
}

std::uint8_t PdfPrinterPort::flush() {
  if (writeOut() && finished_) complete();
  return currentStatus();
}

void PdfPrinterPort::endJob() {
  printer_->endPass();
  writeOut();
}

void PdfPrinterPort::endRun() {
  if (finished_) {  // the last run's file is still not in place
    if (writeOut()) complete();
    return;
  }
  if (!printer_->finish()) return;
  finished_ = true;
  if (writeOut()) complete();
}

void PdfPrinterPort::abandonJob() {
  printer_->drop();
  pending_.clear();
  finished_ = false;
  fault_ = 0;
  removeTemporary();
}

void PdfPrinterPort::collect(std::string_view pdfBytes) {
  pending_.append(pdfBytes);
  if (pending_.size() >= kWriteOutSize) writeOut();
}

// Beside the file, so that it can take the file's place (a rename replaces a link there
// and never writes through it); created anew by this open alone, with the mode of a new
// document (the umask applies, unlike with mkstemp's 0600).
bool PdfPrinterPort::openTemporary() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = path_ + ".";
    for (int i = 0; i < 6; ++i) name += kLetters[letter(random)];
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return false;
    fd_.reset(fd);
    temporary_ = name;
    return true;
  }
  return false;  // errno EEXIST
}

// The document that replaces a regular file takes its mode, as a file written over
// in place would keep it.
void PdfPrinterPort::takeModeOfReplaced() const {
  struct stat replaced {};
  if (::lstat(path_.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode))
    ::fchmod(fd_.get(), replaced.st_mode & 0777);
}

bool PdfPrinterPort::writeOut() {
  if (pending_.empty()) return true;
  if (!fd_ && !openTemporary()) {
    fault_ = faultOf(errno);
    return false;
  }
  const std::size_t written = writeUntilFailure(fd_.get(), pending_);
  if (written < pending_.size()) {
    fault_ = faultOf(errno);
    pending_.erase(0, written);
    return false;
  }
  pending_.clear();
  fault_ = 0;
  return true;
}

bool PdfPrinterPort::complete() {
  if (fd_ && ::fsync(fd_.get()) != 0 && errno != EINVAL) {
    fault_ = faultOf(errno);
    return false;
  }
  if (fd_) takeModeOfReplaced();
  fd_.reset();
  // A node put under the name since the start is not replaced either: the run waits.
  if (entryThatIsNoFile(path_) != nullptr) {
    fault_ = printer_status::IoError;
    return false;
  }
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
    fault_ = faultOf(errno);
    return false;
  }
  temporary_.clear();
  finished_ = false;
  fault_ = 0;
  return true;
}

std::uint8_t PdfPrinterPort::currentStatus() const {
  return static_cast<std::uint8_t>(printer_status::Ready | fault_);
}

void PdfPrinterPort::removeTemporary() {
  fd_.reset();
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace seitwerk
