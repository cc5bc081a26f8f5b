// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/private_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

#include "platform/os/file_descriptor.h"
#include "platform/os/own_entry.h"
#include "platform/os/run_time_error.h"
#include "platform/text/translation.h"

namespace seitwerk {

namespace {

// The directory as a refusal names it.
std::string_view entryName() { return tr("das private Verzeichnis der Seitendateien"); }

// Ends the program for whatever under the path is not a directory the user may use so.
[[noreturn]] void refuseDirectory(const std::string& path, const struct stat& info) {
  if (S_ISLNK(info.st_mode)) refuseEntry(path, entryName(), tr("ist ein symbolischer Verweis"));
  if (!S_ISDIR(info.st_mode)) refuseEntry(path, entryName(), tr("ist kein Verzeichnis"));
  if (info.st_uid != ::geteuid()) refuseEntry(path, entryName(), tr("gehört einem anderen Benutzer"));
  refuseEntry(path, entryName(), tr("ist auch für andere beschreibbar"));
}

[[noreturn]] void raiseMakeError(const std::string& path) {
  if (errno == ENOENT || errno == ENOTDIR)
    raiseRunTimeError(error_code::PathNotFound, path,
                      tr("das Verzeichnis darüber gibt es nicht. Bitte TEMP auf ein vorhandenes Verzeichnis "
                         "setzen."));
  raiseRunTimeErrorFromErrno(path);
}

bool isPrivate(const struct stat& info) {
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A name as mkdtemp makes it in the private directory.
bool isRunDirectoryName(std::string_view name) {
  return name.size() == 6 && std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
         });
}

bool isPageName(std::string_view name) {
  if (!name.starts_with("hf") || !name.ends_with(".pge") || name.size() <= 6) return false;
  const std::string_view number = name.substr(2, name.size() - 6);
  return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The names in a directory, read through a descriptor of its own.
std::vector<std::string> namesIn(int directory) {
  std::vector<std::string> names;
  const int listed = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return names;
  DIR* listing = ::fdopendir(listed);
  if (!listing) {
    ::close(listed);
    return names;
  }
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(listing);
  return names;
}

// The directory `name` in the private one, held, when it is a gone run's: the user's
// own and private, and its lock free (then this run holds it). Its page files go; a
// directory with nothing else in it is handed back, empty, else it stays as it is.
FileDescriptor emptiedIfGone(int base, const std::string& name) {
  FileDescriptor run(::openat(base, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  if (!run || ::fstat(run.get(), &info) != 0 || !isPrivate(info) || (info.st_mode & 077) != 0) return {};
  if (::flock(run.get(), LOCK_EX | LOCK_NB) != 0) return {};  // a live run's
  bool empty = true;
  for (const std::string& entry : namesIn(run.get())) {
    struct stat page {};
    const bool removed = isPageName(entry) && ::fstatat(run.get(), entry.c_str(), &page, AT_SYMLINK_NOFOLLOW) == 0 &&
                         isOwnRegularFile(page) && ::unlinkat(run.get(), entry.c_str(), 0) == 0;
    empty = empty && removed;
  }
  if (!empty) return {};
  return run;
}

// The directory of a gone run to use again, held, with the page files of every gone run
// removed and every other one of them that is empty with them; empty when there is none.
RunDirectory takeOverGoneRun(int base, const std::string& basePath) {
  RunDirectory taken;
  for (const std::string& name : namesIn(base)) {
    if (!isRunDirectoryName(name)) continue;
    FileDescriptor emptied = emptiedIfGone(base, name);
    if (!emptied) continue;
    if (taken.held) {
      ::unlinkat(base, name.c_str(), AT_REMOVEDIR);  // one is enough to go on with
      continue;
    }
    // NOLINTNEXTLINE(performance-inefficient-string-concatenation): once, for the directory taken
    taken = {basePath + "/" + name, std::move(emptied)};
  }
  return taken;
}

}  // namespace

std::string privateDirectoryPath(const Environment& environment) {
  const std::string runtime = environment.value("XDG_RUNTIME_DIR");
  if (runtime.starts_with('/')) return runtime + "/seitwerk";
  std::string temporary = environment.value("TMPDIR");
  if (temporary.empty()) temporary = "/tmp";
  return temporary + "/seitwerk-" + std::to_string(::geteuid());
}

RunDirectory makeRunDirectory(const Environment& environment) {
  const std::string base = privateDirectoryPath(environment);
  const bool made = ::mkdir(base.c_str(), 0700) == 0;
  if (!made && errno != EEXIST) raiseMakeError(base);
  FileDescriptor fd(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  if (!fd) {
    const int error = errno;
    if (::lstat(base.c_str(), &info) == 0) refuseDirectory(base, info);
    errno = error;
    raiseMakeError(base);
  }
  const bool checked = ::fstat(fd.get(), &info) == 0;
  // The umask may have taken bits from a directory just made: it is the user's alone.
  if (checked && made && (info.st_mode & 07777) != 0700) ::fchmod(fd.get(), 0700);
  if (!checked) raiseRunTimeErrorFromErrno(base);
  if (!isPrivate(info)) refuseDirectory(base, info);

  // One run at a time looks for gone runs and makes its own, so that no directory is
  // taken for a gone run's between its making and its lock.
  while (::flock(fd.get(), LOCK_EX) != 0 && errno == EINTR) {
  }
  if (RunDirectory reused = takeOverGoneRun(fd.get(), base); reused.held) {
    if (::fchmod(reused.held.get(), 0700) != 0) raiseRunTimeErrorFromErrno(reused.path);
    return reused;
  }
  std::string pattern = base + "/XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) raiseMakeError(base);
  RunDirectory run{name.data(),
                   FileDescriptor(::open(name.data(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC))};
  // mkdtemp too gives way to the umask, which may leave the run no room to write.
  if (!run.held || ::fchmod(run.held.get(), 0700) != 0 || ::flock(run.held.get(), LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::rmdir(run.path.c_str());
    errno = error;
    raiseRunTimeErrorFromErrno(run.path);
  }
  return run;
}

}  // namespace seitwerk
