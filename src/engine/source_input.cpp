// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/source_input.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/os/exit_status.h"
#include "platform/os/program_end.h"
#include "platform/os/run_time_error.h"
#include "platform/os/visible_text.h"
#include "platform/text/cp437.h"
#include "platform/text/translation.h"
#include "platform/text/utf8.h"

namespace seitwerk {

namespace {

constexpr int kFileNotOpen = 103;

// Linux says ENOENT both for a missing file and for a missing directory on its way; the
// operator is told which, so a name whose directory is gone (also the current directory
// removed after the file was chosen in it) is a path not found.
int openFailureCode(const std::string& fileName, int error) {
  if (error != ENOENT) return systemErrorCode(error);
  const std::size_t slash = fileName.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : fileName.substr(0, slash + 1);
  struct stat info {};
  const bool directoryThere = ::stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_nlink > 0;
  return directoryThere ? error_code::FileNotFound : error_code::PathNotFound;
}

}  // namespace

// ---- files and the standard input ----

SystemSourceInput::SystemSourceInput(JobOperator& jobOperator, int standardInput)
    : operator_(jobOperator), standardInput_(standardInput) {}

int SystemSourceInput::open(const std::string& fileName) {
  close();
  name_ = fileName;
  if (fileName.empty()) {
    if (::isatty(standardInput_)) {
      typing_ = &operator_.typedSource();
      return typing_->open(fileName);
    }
    fd_ = standardInput_;
    struct stat info {};
    regular_ = ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
    return 0;
  }
  // A name cut short at a NUL byte would open some other file.
  if (fileName.find('\0') != std::string::npos) return error_code::FileNotFound;
  // Without O_NONBLOCK the open of a FIFO waits for a writer, with no way out.
  FileDescriptor fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) return openFailureCode(fileName, errno);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return systemErrorCode(errno);
  if (S_ISDIR(info.st_mode)) return systemErrorCode(EISDIR);
  fd_ = fd.get();
  opened_ = std::move(fd);
  regular_ = S_ISREG(info.st_mode);
  return 0;
}

std::size_t SystemSourceInput::read(char* data, std::size_t size) {
  if (typing_ != nullptr) return typing_->read(data, size);
  if (fd_ < 0) raiseRunTimeError(kFileNotOpen, name_);
  lookForEscape();
  while (true) {
    if (!regular_) awaitBytes();
    const ssize_t got = ::read(fd_, data, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    // Another reader may have taken the bytes poll() announced: wait again.
    if (errno == EAGAIN || errno == EWOULDBLOCK) continue;
    if (errno != EINTR) raiseRunTimeErrorFromErrno(name_);
  }
}

void SystemSourceInput::awaitBytes() {
  for (;;) {
    pollfd source{fd_, POLLIN, 0};
    const int ready = ::poll(&source, 1, kEscapeLookMs);
    if (ready > 0) return;
    if (ready < 0 && errno != EINTR) raiseRunTimeErrorFromErrno(name_);
    lookForEscape();
  }
}

void SystemSourceInput::lookForEscape() {
  if (typing_ == nullptr && operator_.escapeTyped()) throw FormattingCancelled();
}

void SystemSourceInput::close() {
  if (typing_ != nullptr) {
    typing_->close();
    typing_ = nullptr;
  }
  fd_ = -1;
  if (opened_.close() != 0) raiseRunTimeErrorFromErrno(name_);
}

// ---- decoded from the source's character set ----

namespace {

// Typed text: CP437 whose control codes are the keys' own.
void appendUtf8OfCp437(std::string_view cp437, std::string& out) {
  for (const char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80)
      out.push_back(c);
    else
      appendUtf8(out, cp437ToUnicode(byte));
  }
}

}  // namespace

DecodedSourceInput::DecodedSourceInput(SourceInput& input, const JobRequest& settings)
    : input_(input), settings_(settings) {}

int DecodedSourceInput::open(const std::string& fileName) {
  const int code = input_.open(fileName);
  decoder_.reset();
  decoded_.clear();
  handedOn_ = 0;
  ended_ = false;
  if (code == 0 && !input_.givesCp437()) decoder_.emplace(settings_.Encoding, settings_.Reading);
  if (!raw_) raw_ = std::make_unique<char[]>(kChunk);
  return code;
}

std::size_t DecodedSourceInput::read(char* data, std::size_t size) {
  // A chunk may decode to nothing yet (the detection window, a cut sequence).
  while (handedOn_ == decoded_.size()) {
    if (ended_) return 0;
    decoded_.clear();
    handedOn_ = 0;
    const std::size_t got = input_.read(raw_.get(), kChunk);
    if (!decoder_) {
      appendUtf8OfCp437(std::string_view(raw_.get(), got), decoded_);
      ended_ = got == 0;
    } else if (got == 0) {
      decoder_->finish(decoded_);
      ended_ = true;
    } else {
      decoder_->decode(std::string_view(raw_.get(), got), decoded_);
      ended_ = decoder_->ended();  // at the text's end mark: nothing more is read
    }
  }
  const std::size_t count = std::min(size, decoded_.size() - handedOn_);
  std::memcpy(data, decoded_.data() + handedOn_, count);
  handedOn_ += count;
  return count;
}

void ReportIoError(int resultCode, const JobRequest& settings) { ReportIoError(resultCode, settings.FileName); }

void ReportIoError(int resultCode, const std::string& fileName) {
  if (resultCode == error_code::FileNotFound)
    throw ProgramEnd(kMissingSourceStatus, visibleName(fileName) + tr("   nicht    gefunden ! \n"));
  if (resultCode == error_code::PathNotFound)
    throw ProgramEnd(kMissingSourceStatus, visibleName(fileName) + tr("   Pfad  nicht gefunden ! \n"));
  if (resultCode >= 4 && resultCode <= 199) throw ProgramEnd(0, tr("Disk Lese-/Schreibfehler ! \n"));
}

}  // namespace seitwerk
