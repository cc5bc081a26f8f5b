// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/output/file_printer_port.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/os/run_time_error.h"
#include "platform/os/visible_text.h"
#include "platform/os/write_all.h"
#include "platform/text/translation.h"
#include "printer/output/printer_refusal.h"

namespace seitwerk {

namespace {

[[noreturn]] void refuse(const std::string& path, const std::string& why) {
  throw PrinterRefusal::naming(tr("Druckerdatei \"") + visibleName(path) + "\"",
                               tr(" kann nicht angelegt werden: ") + why + "\n");
}

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A user's document, as other tools make it: the umask takes what it takes.
constexpr mode_t kNewFileMode = 0666;

// With O_CREAT a missing name can only be a missing directory on the way.
std::string whyNotCreated(int errnoValue) {
  if (errnoValue == ELOOP) return tr("ein Verweis wird nicht verfolgt");
  if (errnoValue == ENOENT) return runTimeErrorText(error_code::PathNotFound);
  return runTimeErrorText(systemErrorCode(errnoValue));
}

// A sticky, world-writable directory such as /tmp: anyone may plant names in it.
bool isSharedDirectory(const struct stat& dir) {
  return (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
}

// In a shared directory only names of this user, or of the directory's owner, are
// trusted: a link or file of anyone else there may lead to that user's files.
bool plantedByAnother(const struct stat& entry, const struct stat& dir) {
  return isSharedDirectory(dir) && entry.st_uid != ::geteuid() && entry.st_uid != dir.st_uid;
}

FileDescriptor openPrinterFile(const std::string& path) {
  struct stat dir {};
  const bool dirKnown = ::stat(directoryOf(path).c_str(), &dir) == 0;
  // A name that changes between the look and the open is looked at again; a few rounds
  // are plenty unless someone keeps putting entries under it.
  for (int round = 0; round < 4; ++round) {
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0) {
      if (errno != ENOENT) refuse(path, whyNotCreated(errno));
      // A new file is made by this open alone: whatever appeared since the look (a
      // link, a FIFO that would wait for a reader, a file of another user) is not taken.
      FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                               kNewFileMode));
      if (fd) return fd;
      if (errno == EEXIST) continue;
      refuse(path, whyNotCreated(errno));
    }
    const bool isLink = S_ISLNK(entry.st_mode);
    if (dirKnown && plantedByAnother(entry, dir))
      refuse(path,
             isLink ? tr("ein Verweis eines anderen Benutzers in einem gemeinsamen Verzeichnis wird nicht verfolgt")
                    : tr("der Eintrag gehört einem anderen Benutzer"));
    // A trusted link cannot be swapped by another user, and may lead to a file still to
    // be made; anything else is opened as it was seen, without following a link.
    const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | (isLink ? O_CREAT : O_NOFOLLOW);
    FileDescriptor fd(::open(path.c_str(), flags, kNewFileMode));
    if (!fd && errno == ENOENT && !isLink) continue;  // gone since the look
    if (!fd) refuse(path, whyNotCreated(errno));
    struct stat opened {};
    const bool same = isLink || (::fstat(fd.get(), &opened) == 0 && opened.st_dev == entry.st_dev &&
                                 opened.st_ino == entry.st_ino);
    if (!same) continue;
    return fd;
  }
  refuse(path, tr("unter dem Namen entsteht immer wieder ein anderer Eintrag"));
}

}  // namespace

FilePrinterPort::FilePrinterPort(const std::string& path) : fd_(openPrinterFile(path)) {
  pending_.reserve(kWriteOutSize);
}

FilePrinterPort::~FilePrinterPort() { writeOut(); }

void FilePrinterPort::beginOutput() {
  if (emptied_) return;
  emptied_ = true;
  // A device node or a FIFO named as a file has nothing to empty.
  struct stat file {};
  if (::fstat(fd_.get(), &file) == 0 && S_ISREG(file.st_mode) && ::ftruncate(fd_.get(), 0) == 0)
    ::lseek(fd_.get(), 0, SEEK_SET);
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
  if (pending_.empty()) return fault_ == 0;
  FilePrinterPort::beginOutput();  // this class's own, from the destructor as well
  const std::size_t written = writeUntilFailure(fd_.get(), pending_);
  if (written < pending_.size()) {
    outOfSpace_ = errno == ENOSPC || errno == EDQUOT;
    fault_ = static_cast<std::uint8_t>(printer_status::IoError | (outOfSpace_ ? printer_status::OutOfPaper : 0));
    pending_.erase(0, written);
    return false;
  }
  pending_.clear();
  fault_ = 0;
  outOfSpace_ = false;
  return true;
}

}  // namespace seitwerk
