// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/file_descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace seitwerk {
namespace {

bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// A descriptor is closed exactly once, by its last owner: a move hands it on, a move
// onto an owner closes the one that owner held, and release() keeps it open.
TEST(FileDescriptor, ClosesOnceByItsLastOwner) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  {
    FileDescriptor reader(ends[0]);
    FileDescriptor writer(ends[1]);
    FileDescriptor moved(std::move(reader));
    // NOLINTNEXTLINE(bugprone-use-after-move): the moved-from descriptor is what is checked
    EXPECT_FALSE(reader);
    EXPECT_EQ(moved.get(), ends[0]);
    moved = std::move(writer);
    EXPECT_FALSE(isOpen(ends[0])) << "the descriptor written over is closed";
    EXPECT_TRUE(isOpen(ends[1]));
    const int kept = moved.release();
    EXPECT_FALSE(moved);
    EXPECT_EQ(kept, ends[1]);
  }
  EXPECT_TRUE(isOpen(ends[1])) << "a released descriptor stays open";
  FileDescriptor last(ends[1]);
  EXPECT_EQ(last.close(), 0);
  EXPECT_FALSE(isOpen(ends[1]));
  EXPECT_EQ(last.close(), 0) << "nothing held: nothing to close";
}

// An owner that goes on the way out of a failure leaves that failure's errno to be
// read, even where its own close fails.
TEST(FileDescriptor, GoingLeavesErrnoAsItWas) {
  constexpr int kNoSuchDescriptor = 1 << 20;  // above any limit: its close fails with EBADF
  {
    FileDescriptor gone(kNoSuchDescriptor);
    errno = ENOSPC;
  }
  EXPECT_EQ(errno, ENOSPC);
  FileDescriptor reset(kNoSuchDescriptor);
  errno = EWOULDBLOCK;
  reset.reset();
  EXPECT_EQ(errno, EWOULDBLOCK);
  FileDescriptor closed(kNoSuchDescriptor);
  EXPECT_EQ(closed.close(), -1) << "close() says how its own close went";
  EXPECT_EQ(errno, EBADF);
}

}  // namespace
}  // namespace seitwerk
