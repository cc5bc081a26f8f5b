// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bytes of one print job, however long, in little memory: they gather in memory and
// go, 64 KiB at a time, to an unnamed file of the user's in the temporary directory
// that disappears with the spool. When the file cannot take them (a full disk) they
// stay in memory, nothing is lost, and store() tries again.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/os/file_descriptor.h"

namespace seitwerk {

class JobSpool {
 public:
  static constexpr std::size_t kChunkSize = 64 * 1024;

  JobSpool() = default;
  JobSpool(JobSpool&& other) noexcept;
  JobSpool& operator=(JobSpool&& other) noexcept;
  JobSpool(const JobSpool&) = delete;
  JobSpool& operator=(const JobSpool&) = delete;

  // Takes the bytes; false when they could not go to the file yet (they are kept).
  bool append(std::string_view bytes);
  // Moves what has gathered to the file where it is due; false while that fails.
  bool store();
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Whether the job begins with these bytes.
  bool startsWith(std::string_view bytes) const;
  // Hands the job over in order, in pieces of at most kChunkSize; stops and returns
  // false as soon as the consumer does (or the file cannot be read).
  bool forEachChunk(const std::function<bool(std::string_view)>& consume) const;

 private:
  bool spill();

  std::string memory_;  // the bytes not in the file yet
  FileDescriptor fd_;
  std::size_t inFile_ = 0;
  std::size_t size_ = 0;
};

}  // namespace seitwerk
