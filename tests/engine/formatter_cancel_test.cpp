// SPDX-License-Identifier: GPL-3.0-or-later
// Giving a formatting up: Esc, sources that never end or never begin, a full TEMP.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/formatter.h"
#include "engine/source_input.h"
#include "platform/screen/keys.h"
#include "shell/typed_source_input.h"
#include "support/print_job.h"
#include "support/program_end_capture.h"
#include "support/temporary_directory.h"

namespace seitwerk {
namespace {

using testing::endOf;
using testing::KitWorld;
using testing::TemporaryDirectory;

struct FormatterCancelTest : ::testing::Test, testing::FormatterWorld {};

// Esc at a given look gives up: no page file stays, PageCount is 0, the operator is told.
TEST_F(FormatterCancelTest, EscGivesUpRemovesThePagesWrittenAndSaysSo) {
  struct Case {
    const char* name;
    std::string source;
    std::size_t escapeAtLook;
  };
  const Case cases[] = {
      // 20 pages of short lines; Esc on the look before page 6.
      {"between pages", std::string(64 * 20, '\r'), 6},
      // One line of 4 MiB without a line end: Esc while its rest is skipped.
      {"in a long line", std::string(4 << 20, 'x'), 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SystemSourceInput input(io.kit);
    Formatter formatter(settings, pageFiles, io.kit, input);
    useSource(c.source);
    job.pageCount = 8;
    io.keyboard.escapeAtLook(io.keyboard.escapeLooks() + c.escapeAtLook);
    std::string shown;
    io.keyboard.onRead([&](std::size_t) {
      for (int row = 1; row <= 25; ++row) shown += io.text(1, row, 80) + "\n";
    });
    io.keyboard.push(keys::Enter);
    const std::size_t keysBefore = io.keyboard.keysRead();

    EXPECT_FALSE(formatWith(formatter));
    EXPECT_EQ(job.pageCount, 0);
    EXPECT_EQ(pageFilesLeft(), 0u);
    EXPECT_NE(shown.find("Formatieren abgebrochen."), std::string::npos) << shown;
    EXPECT_EQ(io.keyboard.keysRead(), keysBefore + 1) << "the box waits for one key";
    EXPECT_EQ(io.text(1, 12, 80), std::string(80, ' ')) << "the box is gone";
  }
}

TEST_F(FormatterCancelTest, LooksForEscAtLeastEvery64KiBAndAtEveryPage) {
  struct Case {
    const char* name;
    std::string source;
    std::size_t leastLooks;
  };
  const Case cases[] = {
      {"one line of 2 MiB", std::string(2 << 20, 'x'), (2 << 20) / 65536},
      {"40 pages in 2.5 KiB", std::string(64 * 40, '\r'), 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SystemSourceInput input(io.kit);
    Formatter formatter(settings, pageFiles, io.kit, input);
    useSource(c.source);
    const std::size_t before = io.keyboard.escapeLooks();
    if (c.source.size() > 160) io.keyboard.push(keys::Enter);  // closes the box of the cut line
    EXPECT_TRUE(formatWith(formatter));
    EXPECT_GE(io.keyboard.escapeLooks() - before, c.leastLooks);
  }
}

// Esc typed into a typed source clears the line; the formatter does not look there.
TEST_F(FormatterCancelTest, ATypedSourceIsNotLookedAt) {
  TypedSourceInput input(io.kit);
  Formatter formatter(settings, pageFiles, io.kit, input);
  settings.FileName = "";
  io.keyboard.escapeAtLook(1);
  io.keyboard.type("a");
  io.keyboard.push({keys::Enter, keys::ctrl('Z')});
  EXPECT_TRUE(formatWith(formatter));
  EXPECT_EQ(job.pageCount, 4);
  EXPECT_EQ(io.keyboard.escapeLooks(), 0u);
}

// Sources that never end, or never begin, can be given up; a FIFO is read once its
// writer comes.
TEST_F(FormatterCancelTest, SourcesThatAreNoRegularFilesDoNotHoldTheProgram) {
  const std::string fifo = sources.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  {
    SCOPED_TRACE("a FIFO without a writer");
    SystemSourceInput input(io.kit);
    Formatter formatter(settings, pageFiles, io.kit, input);
    settings.FileName = fifo;
    io.keyboard.escapeAtLook(io.keyboard.escapeLooks() + 4);
    io.keyboard.push(keys::Enter);
    EXPECT_FALSE(formatWith(formatter));
    EXPECT_EQ(pageFilesLeft(), 0u);
  }
  {
    SCOPED_TRACE("/dev/zero as the standard input");
    const int zero = ::open("/dev/zero", O_RDONLY);
    ASSERT_GE(zero, 0);
    SystemSourceInput input(io.kit, zero);
    Formatter formatter(settings, pageFiles, io.kit, input);
    settings.FileName = "";
    io.keyboard.escapeAtLook(io.keyboard.escapeLooks() + 200);
    io.keyboard.push(keys::Enter);
    EXPECT_FALSE(formatWith(formatter));
    EXPECT_EQ(pageFilesLeft(), 0u);
    ::close(zero);
  }
  {
    SCOPED_TRACE("a FIFO whose writer comes later");
    SystemSourceInput input(io.kit);
    Formatter formatter(settings, pageFiles, io.kit, input);
    settings.FileName = fifo;
    std::thread writer([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      const int fd = ::open(fifo.c_str(), O_WRONLY);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::write(fd, "late\r\n", 6), 6);
      ::close(fd);
    });
    const bool formatted = formatWith(formatter);
    writer.join();
    EXPECT_TRUE(formatted);
    EXPECT_EQ(job.pageCount, 4);
    EXPECT_EQ(temp.read("hf1.pge").substr(0, 4), "late");
  }
}

// A small filesystem of its own as TEMP: the page that does not fit ends the program
// with "disk full", and the pages before it are gone by then.
TEST_F(FormatterCancelTest, AFullTempLeavesNoPageFileBehind) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small filesystem needs root";
  if (::mount("seitwerk-test", temp.path().c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0)
    GTEST_SKIP() << "no tmpfs can be mounted here";
  struct Unmount {
    std::string path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{temp.path().string()};

  SystemSourceInput input(io.kit);
  Formatter formatter(settings, pageFiles, io.kit, input);
  useSource(std::string(64 * 40, '\r'));
  const auto end = endOf([&] { formatWith(formatter); });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->status(), 101);
  EXPECT_EQ(job.pageCount, 0);
  EXPECT_EQ(pageFilesLeft(), 0u);
}

}  // namespace
}  // namespace seitwerk
