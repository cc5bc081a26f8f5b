// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small real filesystem (tmpfs of a given size, mounted on a fresh directory) that a
// test can fill and free again; unmounted when it goes. Mounting needs root: where it
// cannot be mounted, mounted() is false and the test skips.

#include <cstddef>
#include <string>

#include "support/temporary_directory.h"

namespace seitwerk::testing {

class SmallDisk {
 public:
  explicit SmallDisk(std::size_t bytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  std::string path() const { return directory_.path().string(); }
  std::string file(const std::string& name) const { return directory_.file(name); }
  // Fills every byte still free with a filler file; free() removes it.
  void fill();
  void free();

 private:
  TemporaryDirectory directory_;
  bool mounted_ = false;
};

}  // namespace seitwerk::testing
