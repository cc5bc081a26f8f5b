#include "engine/page_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/cp437.h"
#include "platform/os/directory_search.h"
#include "platform/os/program_end.h"
#include "platform/os/run_time_error.h"

namespace seitwerk {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kReadChunk = 8192;

// Closes the descriptor; a failing close ends the program like any other file error.
void closeOrRaise(int fd, const std::string& path) {
  if (::close(fd) != 0) raiseRunTimeErrorFromErrno(path);
}

void writeAll(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write that takes nothing without an error means the disk is full.
      const int error = written == 0 ? ENOSPC : errno;
      ::close(fd);
      errno = error;
      raiseRunTimeErrorFromErrno(path);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Reads the lines of a page file into the slots: a line runs up to its CR, at most
// `width` characters of it are kept, and CR with a directly following LF ends it.
class PageFileReader {
 public:
  PageFileReader(int fd, const std::string& path) : fd_(fd), path_(path) {}

  void readLine(std::string& line, std::size_t width) {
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
      return;
    }
  }

 private:
  bool available() {
    if (position_ < length_) return true;
    if (atEnd_) return false;
    ssize_t got;
    do {
      got = ::read(fd_, chunk_, sizeof chunk_);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
      const int error = errno;
      ::close(fd_);
      errno = error;
      raiseRunTimeErrorFromErrno(path_);
    }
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

std::string pageNumberText(std::int16_t page) { return rightAligned(page, 3) + ". Seite"; }

}  // namespace

PageFiles::PageFiles(JobSettings& settings, std::unique_ptr<PageBuffer>& buffer, Kit& kit,
                     const Environment& environment)
    : settings_(settings), buffer_(buffer), kit_(kit), environment_(environment) {}

std::string PageFiles::temporaryPath(const std::string& name) const {
  const std::string directory = environment_.value("TEMP");
  // The separator goes in even after a trailing one, as the page-file names always had.
  return directory.empty() ? name : directory + "/" + name;
}

std::string PageFiles::PageFileName(std::int16_t page) const {
  return temporaryPath("hf" + std::to_string(page) + ".pge");
}

void PageFiles::ReadPage(std::int16_t page) {
  const std::string path = PageFileName(page);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) raiseRunTimeErrorFromErrno(path);
  PageBuffer& lines = buffer();
  PageFileReader reader(fd, path);
  for (int i = 1; i <= settings_.LinesPerPage; ++i)
    reader.readLine(lines.slot(i), PageBuffer::kLineWidth);
  closeOrRaise(fd, path);

  kit_.Say(55, 5, "Zum Drucker");
  kit_.Say(55, 6, pageNumberText(page));
}

void PageFiles::WritePage(std::int16_t page) {
  const std::string path = PageFileName(page);
  const PageBuffer& lines = buffer();
  pageBytes_.clear();
  for (int i = 1; i <= settings_.LinesPerPage; ++i) {
    pageBytes_ += lines.slot(i);
    pageBytes_ += kLineEnd;
  }
  // The names are fixed and TEMP may be shared: a link planted under a page file's name
  // must not send the page (or the truncation) to some other file.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) raiseRunTimeErrorFromErrno(path);
  writeAll(fd, pageBytes_, path);
  closeOrRaise(fd, path);
}

void PageFiles::removePages(std::int16_t lastPage) {
  for (std::int16_t page = 1; page <= lastPage && page > 0; ++page)
    ::unlink(PageFileName(page).c_str());
}

void PageFiles::DeletePageFiles() {
  static const std::string kDeleting = cp437("Temporäre Dateien werden gelöscht");
  kit_.Say(10, 10, kDeleting);
  const std::string directory = environment_.value("TEMP");
  for (const DirectoryEntry& entry : searchDirectory(directory, "*.pge")) {
    const std::string path = temporaryPath(entry.name);
    // A directory cannot be unlinked (EISDIR): access denied, as for any entry that
    // cannot be deleted.
    if (::unlink(path.c_str()) != 0) raiseRunTimeErrorFromErrno(path);
  }
}

PageBuffer& PageFiles::buffer() {
  if (!buffer_) buffer_ = std::make_unique<PageBuffer>();
  return *buffer_;
}

void ReportIoError(int resultCode, const JobSettings& settings) {
  std::string message;
  if (resultCode == error_code::FileNotFound) {
    message = settings.FileName + "   nicht    gefunden ! ";
  } else if (resultCode == error_code::PathNotFound) {
    message = settings.FileName + "   Pfad  nicht gefunden ! ";
  } else if (resultCode >= 4 && resultCode <= 199) {
    message = "Disk Lese-/Schreibfehler ! ";
  } else {
    return;
  }
  throw ProgramEnd(0, message + "\n");
}

}  // namespace seitwerk
