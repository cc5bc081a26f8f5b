// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/page_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>

#include "engine/sheet_geometry.h"
#include "engine/source_input.h"
#include "platform/os/file_descriptor.h"
#include "platform/os/own_entry.h"
#include "platform/os/private_directory.h"
#include "platform/os/run_time_error.h"
#include "platform/os/visible_text.h"
#include "platform/os/write_all.h"
#include "platform/text/character_columns.h"
#include "platform/text/cp437.h"
#include "platform/text/field_text.h"
#include "platform/text/translation.h"
#include "platform/text/wrap_mark.h"

namespace seitwerk {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kReadChunk = 8192;
constexpr std::string_view kStem = "hf";
constexpr std::string_view kSuffix = ".pge";
constexpr std::string_view kLockName = "seitwerk.lock";
// How long a run that waits for TEMP waits on its lock before it looks at the keys.
constexpr int kPlacePollMs = 250;
constexpr mode_t kPageMode = 0600;
// Creating and deleting files in one directory is serialised by the system on the
// directory's lock, and more threads mostly fight over it. Measured on 20 MB of text, in
// tmpfs and on a disk: one writer that takes the pages sixteen at a time keeps up with
// the formatter, at less CPU time than two that take four (each hand-over wakes a
// thread, and each of them costs more than writing a page); one deleter beside the
// closing screen is as fast as three.
constexpr int kWriterThreads = 1;
constexpr std::size_t kPagesUnderWay = 16;
constexpr std::size_t kPagesAtATime = 16;
constexpr int kDeleterThreads = 1;
// How long a thread that has one item waits for a handful; a lone page is on its way
// to its file after that, even while the formatter waits for the source.
constexpr std::chrono::microseconds kLinger{500};

// An earlier page of the user's own that can be written over in place: nobody else
// can have it open (one link, never readable by others) and it keeps its size, so no
// truncation is needed.
bool isReusablePage(const struct stat& info, std::size_t size, uid_t user) {
  return isOwnRegularFile(info, user) && info.st_nlink == 1 && (info.st_mode & 07777) == kPageMode &&
         static_cast<std::size_t>(info.st_size) == size;
}

// Ends the program for a page-file name that is not the user's own regular file; the
// entry stays as it is.
[[noreturn]] void refuseName(const std::string& path, const struct stat& info) {
  refuseEntry(path, tr("der Name der Seitendatei"), foreignFileText(info));
}

// After an open that failed with ELOOP under O_NOFOLLOW: a link under the name is
// refused as such; anything else is the open's own error.
[[noreturn]] void raiseForLinkOrErrno(const std::string& path) {
  const int error = errno;
  struct stat info {};
  if (error == ELOOP && ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) refuseName(path, info);
  errno = error;
  raiseRunTimeErrorFromErrno(path);
}

bool isDiskFull(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

// Reads the lines of a page file into the slots: a line runs up to its CR, at most
// `width` bytes and 80 columns of it are kept, and CR with a directly following LF ends it.
class PageFileReader {
 public:
  PageFileReader(int fd, const std::string& path) : fd_(fd), path_(path) {}

  // The line up to its CR, at most `width` bytes and `columns` columns of it kept.
  void readLine(std::string& line, std::size_t width, std::size_t columns) {
    line.clear();
    while (available()) {
      const char* const begin = chunk_ + position_;
      const std::size_t left = length_ - position_;
      const auto* const carriageReturn = static_cast<const char*>(std::memchr(begin, '\r', left));
      const std::size_t run = carriageReturn ? static_cast<std::size_t>(carriageReturn - begin) : left;
      if (line.size() < width) line.append(begin, std::min(run, width - line.size()));
      position_ += run;
      if (!carriageReturn) continue;
      ++position_;
      if (available() && chunk_[position_] == '\n') ++position_;
      break;
    }
    if (line.size() > columns) line.resize(bytesOfColumns(line, columns));
  }

 private:
  bool available() {
    if (position_ < length_) return true;
    if (atEnd_) return false;
    ssize_t got;
    do {
      got = ::read(fd_, chunk_, sizeof chunk_);
    } while (got < 0 && errno == EINTR);
    if (got < 0) raiseRunTimeErrorFromErrno(path_);
    position_ = 0;
    length_ = static_cast<std::size_t>(got);
    atEnd_ = got == 0;
    return !atEnd_;
  }

  int fd_;
  const std::string& path_;
  char chunk_[kReadChunk];
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  bool atEnd_ = false;
};

std::string pageNumberText(std::int16_t page) { return rightAligned(page, 3) + tr(". Seite"); }

std::string pageName(int page) {
  std::string name(kStem);
  name += std::to_string(page);
  name += kSuffix;
  return name;
}

const std::string& placeHeldLine() {
  static const std::string text =
      cp437(tr("Ein anderer Lauf hält die Seitendateien in TEMP. Warte ...  <Esc> =Verlassen."));
  return text;
}

}  // namespace

PageFiles::PageFiles(const JobRequest& settings, std::unique_ptr<PageBuffer>& buffer, JobOperator& jobOperator,
                     const Environment& environment)
    : settings_(settings),
      buffer_(buffer),
      operator_(jobOperator),
      environment_(environment),
      pending_(kPagesUnderWay, kPagesAtATime, kLinger) {}

PageFiles::~PageFiles() {
  stopWriters();
  leavePlace();
}

std::string PageFiles::temporaryDirectory() const {
  // A relative TEMP is taken from the start directory, not from the current one of the
  // moment: the file dialog changes that, and the page files of a run must stay in one
  // place.
  std::string temp = environment_.value("TEMP");
  if (temp.empty()) {
    if (runDirectory_.empty()) {
      RunDirectory made = makeRunDirectory(environment_);
      runDirectory_ = std::move(made.path);
      runDirectoryHeld_ = std::move(made.held);
      tellPlaceHeld();
    }
    return runDirectory_;
  }
  if (temp.front() == '/' || settings_.StartDirectory.empty()) return temp;
  return settings_.StartDirectory + "/" + temp;
}

std::string PageFiles::directoryNamed() const {
  const std::string directory = visibleName(temporaryDirectory());
  return environment_.value("TEMP").empty() ? tr("das eigene Verzeichnis des Laufs ") + directory
                                            : tr("das Verzeichnis TEMP=") + directory;
}

void PageFiles::claimPlace() {
  if (environment_.value("TEMP").empty()) return;  // the run's own directory is nobody else's
  const std::string path = temporaryPath(std::string(kLockName));
  if (tempLock_ && tempLock_->held() && tempLock_->path() == path) return;
  tempLock_ = std::make_unique<LockFile>(path);
  const PlaceTake take = [this](int waitMs) {
    const LockFile::Attempt attempt = tempLock_->takeWithin(std::chrono::milliseconds(waitMs));
    if (attempt == LockFile::Attempt::Failed) raiseOpenError(tempLock_->path());
    return attempt == LockFile::Attempt::Taken;
  };
  const bool taken =
      take(0) || (placeWait_ ? placeWait_(visibleName(temporaryDirectory()), take)
                             : operator_.waitOnTopLine(placeHeldLine(), 0, [&take] { return take(kPlacePollMs); }));
  if (!taken) throw FormattingCancelled();
  openTempDirectory();
  tellPlaceHeld();
}

// The pages are opened, made and deleted relative to TEMP's directory while the run
// holds it, the directory looked up afresh for each formatting.
void PageFiles::openTempDirectory() {
  tempDirectory_.reset(::open(temporaryDirectory().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

void PageFiles::tellPlaceHeld() const {
  if (!placeHeld_) return;
  HeldPlace place;
  place.ownDirectory = runDirectory_;
  if (tempLock_ && tempLock_->held()) {
    place.lockFile = tempLock_->path();
    place.lockDevice = tempLock_->device();
    place.lockInode = tempLock_->inode();
  }
  placeHeld_(place);
}

void PageFiles::removeOwnPages(std::int16_t lastPage) const {
  for (std::int16_t page = 1; page <= lastPage && page > 0; ++page) {
    const PageEntry entry = pageEntry(page);
    struct stat info {};
    if (::fstatat(entry.at, entry.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && isOwnRegularFile(info, user_))
      ::unlinkat(entry.at, entry.name.c_str(), 0);
  }
}

void PageFiles::leavePlace() noexcept {
  // Pages still here (a run that ends on an error) go while the place is the run's.
  const bool ownDirectory = !runDirectory_.empty() && environment_.value("TEMP").empty();
  const bool holdsTemp = tempLock_ && tempLock_->held();
  try {
    if (highestWritten_ > 0 && (ownDirectory || holdsTemp)) removeOwnPages(highestWritten_);
  } catch (const std::exception&) {
    // nothing more to be done on the way out
  }
  highestWritten_ = 0;
  if (!runDirectory_.empty()) {
    // The directory stays, empty, for the next run: one used before is faster to fill.
    runDirectory_.clear();
    runDirectoryHeld_.reset();
  }
  if (tempLock_) tempLock_->release();
  tempDirectory_.reset();
  try {
    tellPlaceHeld();
  } catch (const std::exception&) {
    // nothing more to be done on the way out
  }
}

void PageFiles::raiseWriteError(const std::string& path) const {
  if (isDiskFull(errno))
    raiseRunTimeError(error_code::DiskFull, path,
                      tr("Disk voll: ") + directoryNamed() +
                          tr(" hat keinen Platz mehr für die Seitendateien. Bitte Platz schaffen oder TEMP "
                             "auf ein Verzeichnis mit mehr Platz setzen."));
  raiseRunTimeErrorFromErrno(path);
}

std::string PageFiles::temporaryPath(const std::string& name) const {
  const std::string directory = temporaryDirectory();
  // The separator goes in even after a trailing one, as the page-file names always had.
  return directory.empty() ? name : directory + "/" + name;
}

void PageFiles::raiseOpenError(const std::string& path) const {
  const int error = errno;
  const std::string directory = temporaryDirectory();
  struct stat info {};
  const bool looked = (error == ENOENT || error == ENOTDIR) && !directory.empty();
  const bool exists = looked && ::stat(directory.c_str(), &info) == 0;
  if (looked && !(exists && S_ISDIR(info.st_mode))) {
    raiseRunTimeError(error_code::PathNotFound, path,
                      directoryNamed() + (exists ? tr(" ist kein Verzeichnis") : tr(" gibt es nicht")) +
                          tr(". Bitte TEMP auf ein vorhandenes Verzeichnis setzen."));
  }
  errno = error;
  if (isDiskFull(error)) raiseWriteError(path);  // no room for one more entry
  raiseForLinkOrErrno(path);
}

FileDescriptor PageFiles::openForWriting(const PageEntry& entry, const std::string& path, std::size_t size) const {
  const char* const name = entry.name.c_str();
  // A name that changes between the look and the open is looked at again; a few rounds
  // are plenty unless someone keeps putting entries under it.
  for (int round = 0; round < 4; ++round) {
    // Most names are free: the create alone finds that out, and makes the file the
    // user's own and nothing else.
    FileDescriptor created(::openat(entry.at, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                    kPageMode));
    if (created) return created;
    if (errno != EEXIST) raiseOpenError(path);
    struct stat info {};
    if (::fstatat(entry.at, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) continue;
      raiseOpenError(path);
    }
    if (!isOwnRegularFile(info, user_)) refuseName(path, info);
    if (isReusablePage(info, size, user_)) {
      FileDescriptor fd(::openat(entry.at, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
      if (!fd && errno != ENOENT && errno != ELOOP) raiseOpenError(path);
      if (!fd) continue;
      struct stat opened {};
      if (::fstat(fd.get(), &opened) == 0 && opened.st_dev == info.st_dev && opened.st_ino == info.st_ino &&
          isReusablePage(opened, size, user_))
        return fd;
      continue;
    }
    if (::unlinkat(entry.at, name, 0) != 0 && errno != ENOENT) raiseRunTimeErrorFromErrno(path);
  }
  raiseRunTimeError(error_code::AccessDenied, path,
                    tr("unter dem Namen der Seitendatei entsteht immer wieder ein fremder Eintrag. Bitte TEMP "
                       "auf ein eigenes Verzeichnis setzen, etwa TEMP=$HOME/tmp."));
}

PageFiles::PageEntry PageFiles::pageEntry(std::int16_t page) const {
  const int at = placeDescriptor();
  if (at < 0) return {AT_FDCWD, PageFileName(page)};
  return {at, pageName(page)};
}

bool PageFiles::inOwnDirectory() const { return environment_.value("TEMP").empty() && runDirectoryHeld_; }

int PageFiles::placeDescriptor() const {
  if (!environment_.value("TEMP").empty()) return tempDirectory_ ? tempDirectory_.get() : -1;
  return runDirectoryHeld_ ? runDirectoryHeld_.get() : -1;
}

std::string PageFiles::PageFileName(std::int16_t page) const { return temporaryPath(pageName(page)); }

namespace {

void readLines(PageFileReader& reader, PageBuffer& lines, const PageSize& size) {
  const auto columns = static_cast<std::size_t>(size.columns);
  // A line's bytes, and the mark of a line that goes on behind them.
  const std::size_t bytes = static_cast<std::size_t>(PageBuffer::lineBytes(size.columns)) + kWrapMark.size();
  for (int i = 1; i <= size.lines; ++i) reader.readLine(lines.slot(i), bytes, columns);
}

}  // namespace

void PageFiles::ReadPage(std::int16_t page) {
  const PageSize size = sheetGeometry(settings_).page;
  const std::string path = PageFileName(page);
  // Read where it is asked for: a thread reading ahead cost more in hand-overs and
  // looks at the files than it saved. Not blocking and not taking a terminal. Reading a
  // page back leaves its access time alone (no inode to write for each page); only a
  // file of the user's own can be opened so, and any other is opened as before, to be
  // refused below with its own message.
  constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  const PageEntry entry = pageEntry(page);
  FileDescriptor fd(::openat(entry.at, entry.name.c_str(), kFlags | O_NOATIME));
  if (!fd && errno == EPERM) fd.reset(::openat(entry.at, entry.name.c_str(), kFlags));
  if (!fd) raiseOpenError(path);
  // Into the run's own directory nobody else can put anything; elsewhere whatever is
  // under the name is looked at before a byte of it is read.
  if (!inOwnDirectory()) {
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) raiseRunTimeErrorFromErrno(path);
    if (!isOwnRegularFile(info, user_)) refuseName(path, info);
  }
  PageFileReader reader(fd.get(), path);
  readLines(reader, buffer(), size);
  if (fd.close() != 0) raiseRunTimeErrorFromErrno(path);

  operator_.showProgress(55, 5, tr("Zum Drucker"));
  operator_.showProgress(55, 6, pageNumberText(page));
}

void PageFiles::WritePage(std::int16_t page) {
  if (failed_.load()) finishWriting();
  claimPlace();
  highestWritten_ = std::max(highestWritten_, page);
  next_.page = page;
  next_.path = PageFileName(page);
  if (pageNamed_) {
    const std::size_t stem = next_.path.size() - std::to_string(page).size() - kSuffix.size();
    pageNamed_(std::string_view(next_.path).substr(0, stem), kSuffix, page);
  }
  const PageBuffer& lines = buffer();
  next_.bytes.clear();
  for (int line = 1; line <= sheetGeometry(settings_).page.lines; ++line) {
    next_.bytes += lines.slot(line);
    next_.bytes += kLineEnd;
  }
  next_.entry = pageEntry(page);
  if (writers_.empty() || !pending_.put(next_)) writePageFile(next_.entry, next_.path, next_.bytes);
}

void PageFiles::writePageFile(const PageEntry& entry, const std::string& path, std::string_view bytes) const {
  FileDescriptor fd = openForWriting(entry, path, bytes.size());
  if (!writeAll(fd.get(), bytes) || fd.close() != 0) raiseWriteError(path);
}

void PageFiles::beginWriting() {
  claimPlace();
  if (tempDirectory_) openTempDirectory();
  if (!writers_.empty()) return;
  pending_.reopen();
  try {
    for (int i = 0; i < kWriterThreads; ++i) writers_.start([this] { writeHandedOverPages(); });
  } catch (const std::system_error&) {
    // Without threads (or with fewer) the pages are written all the same.
  }
}

void PageFiles::writeHandedOverPages() {
  std::array<PendingPage, kPagesAtATime> pages;
  while (const std::size_t count = pending_.take(pages)) {
    for (std::size_t i = 0; i < count; ++i) {
      const PendingPage& page = pages[i];
      {
        // Once a page has failed, the pages after it are not written: the job ends.
        std::lock_guard lock(failureMutex_);
        if (failure_ && page.page > failedPage_) continue;
      }
      try {
        writePageFile(page.entry, page.path, page.bytes);
      } catch (...) {
        std::lock_guard lock(failureMutex_);
        if (!failure_ || page.page < failedPage_) {
          failure_ = std::current_exception();
          failedPage_ = page.page;
        }
        failed_.store(true);
      }
    }
  }
}

void PageFiles::stopWriters() {
  if (writers_.empty()) return;
  pending_.close();
  writers_.join();
}

void PageFiles::finishWriting() {
  stopWriters();
  std::exception_ptr failure;
  {
    std::lock_guard lock(failureMutex_);
    failure = std::exchange(failure_, nullptr);
    failed_.store(false);
  }
  if (failure) std::rethrow_exception(failure);
}

void PageFiles::removePages(std::int16_t lastPage) {
  try {
    finishWriting();
  } catch (const std::exception&) {
    // the job is being given up already
  }
  removeOwnPages(lastPage);
  // With none of its pages left the run has no claim on the directory any more.
  if (lastPage >= highestWritten_) {
    highestWritten_ = 0;
    leavePlace();
  }
}

void PageFiles::DeletePageFiles(const std::function<void()>& meanwhile) {
  static const std::string kDeleting = cp437(tr("Temporäre Dateien werden gelöscht"));
  operator_.showProgress(10, 10, kDeleting);
  std::pair<std::string, int> failure;
  if (highestWritten_ > 0) {
    failure = deleteWrittenPages(highestWritten_, meanwhile);
    if (failure.second != 0) failure.first = temporaryPath(failure.first);
  } else if (meanwhile) {
    meanwhile();
  }
  highestWritten_ = 0;
  leavePlace();
  if (failure.second != 0) {
    errno = failure.second;
    raiseRunTimeErrorFromErrno(failure.first);
  }
}

std::pair<std::string, int> PageFiles::deleteWrittenPages(std::int16_t lastPage,
                                                          const std::function<void()>& meanwhile) {
  const int held = placeDescriptor();
  FileDescriptor opened;
  if (held < 0) opened.reset(::open(temporaryDirectory().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const int directory = held >= 0 ? held : opened.get();
  if (directory < 0) {  // no directory, nothing in it to delete
    if (meanwhile) meanwhile();
    return {};
  }
  // Into the run's own directory nobody else can put anything: its pages go at once.
  const bool ownDirectory = environment_.value("TEMP").empty() && held >= 0;

  // A thread takes the page numbers in turn, this one with it once `meanwhile` has run.
  // Elsewhere one look without following a link finds what is under each name and whose
  // it is.
  std::atomic<bool> failed{false};
  std::mutex failureMutex;
  std::pair<std::string, int> failure;
  auto deleteOne = [&](const std::string& name) {
    struct stat info {};
    if (!ownDirectory && ::fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (!ownDirectory && !isOwnRegularFile(info, user_)) return;
    if (::unlinkat(directory, name.c_str(), 0) != 0 && errno != ENOENT) {
      const int error = errno;
      std::lock_guard lock(failureMutex);
      if (!failed.exchange(true)) failure = {name, error};
    }
  };
  std::atomic<int> named{0};
  auto deletePages = [&] {
    for (int page = ++named; page <= lastPage && !failed.load(); page = ++named) deleteOne(pageName(page));
  };
  {
    BackgroundThreads crew;
    try {
      for (int i = 0; i < kDeleterThreads; ++i) crew.start(deletePages);
    } catch (const std::system_error&) {
      // No more threads to be had: this one does the rest.
    }
    if (meanwhile) meanwhile();
    deletePages();
  }  // every page is dealt with here
  return failure;
}

PageBuffer& PageFiles::buffer() {
  if (!buffer_) buffer_ = std::make_unique<PageBuffer>();
  return *buffer_;
}

}  // namespace seitwerk
