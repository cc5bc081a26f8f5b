// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "platform/os/file_descriptor.h"

namespace seitwerk {
namespace {

struct Pipe {
  Pipe() {
    int ends[2];
    if (::pipe(ends) == 0) {
      reader.reset(ends[0]);
      writer.reset(ends[1]);
    }
  }
  // Everything until the writer's end is closed.
  std::string drain() {
    std::string all;
    char chunk[4096];
    for (ssize_t got; (got = ::read(reader.get(), chunk, sizeof chunk)) > 0;) all.append(chunk, std::size_t(got));
    return all;
  }
  FileDescriptor reader;
  FileDescriptor writer;
};

std::string textOf(std::size_t size) {
  std::string text;
  for (std::size_t i = 0; i < size; ++i) text.push_back(static_cast<char>('a' + i % 26));
  return text;
}

// More than a pipe holds goes out in several writes, each taking what there is room for.
TEST(WriteAll, WritesEveryByteThroughPartialWrites) {
  Pipe pipe;
  const std::string text = textOf(1 << 20);
  std::string received;
  std::thread reading([&] { received = pipe.drain(); });
  EXPECT_TRUE(writeAll(pipe.writer.get(), text));
  pipe.writer.reset();
  reading.join();
  EXPECT_EQ(received, text);
}

// A descriptor that cannot take more now: given up on, or waited for.
TEST(WriteAll, AFullNonBlockingDescriptorIsGivenUpOrWaitedFor) {
  Pipe pipe;
  ASSERT_EQ(::fcntl(pipe.writer.get(), F_SETFL, O_NONBLOCK), 0);
  const std::string text = textOf(1 << 20);
  EXPECT_FALSE(writeAll(pipe.writer.get(), text));
  EXPECT_EQ(errno, EAGAIN);

  Pipe waited;
  ASSERT_EQ(::fcntl(waited.writer.get(), F_SETFL, O_NONBLOCK), 0);
  std::string received;
  std::thread reading([&] { received = waited.drain(); });
  EXPECT_TRUE(writeAll(waited.writer.get(), text, WhenBlocked::Wait));
  waited.writer.reset();
  reading.join();
  EXPECT_EQ(received, text);
}

// What went before a failing write is told, so that a caller keeps only the rest: a
// full pipe holds just the first bytes counted, a full disk took none.
TEST(WriteUntilFailure, CountsTheBytesWrittenBeforeTheWriteThatFailed) {
  Pipe pipe;
  ASSERT_EQ(::fcntl(pipe.writer.get(), F_SETFL, O_NONBLOCK), 0);
  const std::string text = textOf(1 << 20);
  const std::size_t written = writeUntilFailure(pipe.writer.get(), text);
  EXPECT_EQ(errno, EAGAIN);
  ASSERT_GT(written, 0u);
  ASSERT_LT(written, text.size());
  pipe.writer.reset();
  EXPECT_EQ(pipe.drain(), text.substr(0, written));

  const FileDescriptor full(::open("/dev/full", O_WRONLY));
  if (!full) GTEST_SKIP() << "no /dev/full here";
  EXPECT_EQ(writeUntilFailure(full.get(), text), 0u);
  EXPECT_EQ(errno, ENOSPC);
}

}  // namespace
}  // namespace seitwerk
