// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/private_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/os/file_descriptor.h"
#include "platform/os/own_entry.h"
#include "platform/os/run_time_error.h"

namespace seitwerk {

namespace {

constexpr std::string_view kEntry = "das private Verzeichnis der Seitendateien";

// Ends the program for whatever under the path is not a directory the user may use so.
[[noreturn]] void refuseDirectory(const std::string& path, const struct stat& info) {
  if (S_ISLNK(info.st_mode)) refuseEntry(path, kEntry, "ist ein symbolischer Verweis");
  if (!S_ISDIR(info.st_mode)) refuseEntry(path, kEntry, "ist kein Verzeichnis");
  if (info.st_uid != ::geteuid()) refuseEntry(path, kEntry, "gehört einem anderen Benutzer");
  refuseEntry(path, kEntry, "ist auch für andere beschreibbar");
}

[[noreturn]] void raiseMakeError(const std::string& path) {
  if (errno == ENOENT || errno == ENOTDIR)
    raiseRunTimeError(error_code::PathNotFound, path,
                      "das Verzeichnis darüber gibt es nicht. Bitte TEMP auf ein vorhandenes Verzeichnis "
                      "setzen.");
  raiseRunTimeErrorFromErrno(path);
}

bool isPrivate(const struct stat& info) {
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

std::string privateDirectoryPath(const Environment& environment) {
  const std::string runtime = environment.value("XDG_RUNTIME_DIR");
  if (runtime.starts_with('/')) return runtime + "/seitwerk";
  std::string temporary = environment.value("TMPDIR");
  if (temporary.empty()) temporary = "/tmp";
  return temporary + "/seitwerk-" + std::to_string(::geteuid());
}

std::string makeRunDirectory(const Environment& environment) {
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
  fd.reset();
  if (!checked) raiseRunTimeErrorFromErrno(base);
  if (!isPrivate(info)) refuseDirectory(base, info);

  std::string pattern = base + "/XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) raiseMakeError(base);
  // mkdtemp too gives way to the umask, which may leave the run no room to write.
  if (::chmod(name.data(), 0700) != 0) raiseRunTimeErrorFromErrno(name.data());
  return name.data();
}

}  // namespace seitwerk
