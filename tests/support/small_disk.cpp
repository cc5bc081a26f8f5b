// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/small_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <string>

namespace seitwerk::testing {

// Mounts a size-limited tmpfs over a fresh temporary directory and uses up its space with one
// filler file. The outcome of the mount is kept, so that the destructor detaches just what was
// mounted, before the directory member removes itself.
SmallDisk::SmallDisk(std::size_t bytes) {
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  mounted_ = ::mount("tmpfs", directory_.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
  if (mounted_) ::umount2(directory_.path().c_str(), MNT_DETACH);
}

void SmallDisk::fill() {
  const int fd = ::open(file(".filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string block(4096, 'f');
  // Halving the block from 4096 down to 1 also fills a rest smaller than a block.
  for (std::size_t size = block.size(); size > 0; size /= 2)
    while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
    }
  ::close(fd);
}

void SmallDisk::free() { ::unlink(file(".filler").c_str()); }

}  // namespace seitwerk::testing
