// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/directory_search.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace seitwerk {

// Lists the entries of a directory that fit a mask, each with an attribute byte. searchDirectory
// tests the name first and calls attributesOf only for a match, which spares the file system calls
// for the rest. "*.*" becomes "*" here because fnmatch would insist on a dot.
bool matchesMask(const std::string& name, const std::string& mask) {
  const std::string pattern = (mask == "*.*") ? std::string("*") : mask;
  return fnmatch(pattern.c_str(), name.c_str(), 0) == 0;
}

std::uint8_t attributesOf(const std::string& path, const std::string& name) {
  struct stat info {};
  // stat follows links, so it fails on a dangling one; lstat then tells that link from a path that
  // is not there.
  if (stat(path.c_str(), &info) != 0) {
    struct stat linkInfo {};
    return lstat(path.c_str(), &linkInfo) == 0 ? attribute::System : 0xFF;
  }
  const bool dotName = !name.empty() && name[0] == '.' && name != "." && name != "..";
  std::uint8_t attributes = dotName ? attribute::Hidden : 0;
  // A directory the user cannot enter is not a place to go: a system entry.
  if (S_ISDIR(info.st_mode))
    return attributes | (access(path.c_str(), X_OK) == 0 ? attribute::Directory : attribute::System);
  if (!S_ISREG(info.st_mode) || access(path.c_str(), R_OK) != 0) return attributes | attribute::System;
  return attributes;
}

std::vector<DirectoryEntry> searchDirectory(const std::string& directory, const std::string& mask) {
  std::vector<DirectoryEntry> entries;
  const std::string dir = directory.empty() ? std::string(".") : directory;
  std::unique_ptr<DIR, int (*)(DIR*)> handle(opendir(dir.c_str()), closedir);
  if (!handle) return entries;
  while (const dirent* entry = readdir(handle.get())) {
    const std::string name = entry->d_name;
    if (!matchesMask(name, mask)) continue;
    // NOLINTNEXTLINE(performance-inefficient-string-concatenation): nothing beside the stat that follows
    const std::string path = (dir.back() == '/' ? dir : dir + "/") + name;
    const std::uint8_t attributes = attributesOf(path, name);
    // An entry can vanish between readdir and stat; it is left out.
    if (attributes == 0xFF) continue;
    entries.push_back({name, attributes});
  }
  return entries;
}

}  // namespace seitwerk
