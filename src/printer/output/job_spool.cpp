// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/output/job_spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <utility>

namespace seitwerk {

namespace {

// An unnamed file of this user's only, gone when it is closed.
int openSpoolFile() {
  std::error_code error;
  const std::string dir = std::filesystem::temp_directory_path(error).string();
  // The error_code overload gives an empty path instead of throwing when there is no usable
  // temporary directory; /tmp then stands in.
  const std::string where = error || dir.empty() ? "/tmp" : dir;
  // O_TMPFILE makes a file that never has a name. Where the file system does not support it the
  // open fails, and a named file is created below and unlinked at once: its data lives on until
  // the descriptor closes.
  int fd = ::open(where.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string pattern = where + "/seitwerk-job-XXXXXX";
  fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(pattern.c_str());
  return fd;
}

bool writeAllAt(int fd, std::string_view bytes, std::size_t offset) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // pwrite may take fewer bytes than asked, so text and offset move on together by what was
    // taken.
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

JobSpool::JobSpool(JobSpool&& other) noexcept
    : memory_(std::move(other.memory_)),
      fd_(std::move(other.fd_)),
      inFile_(std::exchange(other.inFile_, 0)),
      size_(std::exchange(other.size_, 0)) {
  // A moved-from string may still hold text, which would contradict the size of 0 just set there.
  other.memory_.clear();
}

JobSpool& JobSpool::operator=(JobSpool&& other) noexcept {
  if (this != &other) {
    memory_ = std::move(other.memory_);
    other.memory_.clear();
    fd_ = std::move(other.fd_);
    inFile_ = std::exchange(other.inFile_, 0);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

bool JobSpool::append(std::string_view bytes) {
  memory_.append(bytes);
  size_ += bytes.size();
  return store();
}

bool JobSpool::store() { return memory_.size() < kChunkSize || spill(); }

// Writes at inFile_ and moves that mark only once the whole piece is written, so a retry starts at
// the same offset. With 65000 bytes held, appending 1000 makes 66000, past the limit of 65536, and
// all 66000 go out together.
bool JobSpool::spill() {
  if (!fd_) fd_.reset(openSpoolFile());
  if (!fd_) return false;
  if (!writeAllAt(fd_.get(), memory_, inFile_)) {
    // Nothing of a half-written piece counts: the file ends where it ended before.
    [[maybe_unused]] const int ignored = ::ftruncate(fd_.get(), static_cast<off_t>(inFile_));
    return false;
  }
  inFile_ += memory_.size();
  memory_.clear();
  return true;
}

bool JobSpool::startsWith(std::string_view bytes) const {
  if (bytes.size() > size_) return false;
  // With nothing in the file, memory_ is the whole job.
  if (inFile_ == 0) return std::string_view(memory_).starts_with(bytes);
  std::string head(bytes.size(), '\0');
  return ::pread(fd_.get(), head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()) && head == bytes;
}

bool JobSpool::forEachChunk(const std::function<bool(std::string_view)>& consume) const {
  std::string chunk;
  for (std::size_t offset = 0; offset < inFile_;) {
    chunk.resize(std::min(kChunkSize, inFile_ - offset));
    const ssize_t n = ::pread(fd_.get(), chunk.data(), chunk.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    chunk.resize(static_cast<std::size_t>(n));
    if (!consume(chunk)) return false;
    // After a short read the next round continues where this one stopped.
    offset += static_cast<std::size_t>(n);
  }
  // What is still in memory follows the file's bytes, so it comes last.
  return memory_.empty() || consume(memory_);
}

}  // namespace seitwerk
