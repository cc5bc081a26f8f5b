// SPDX-License-Identifier: GPL-3.0-or-later
// The printer file in a directory that other users can write to: what they plant there
// is neither followed nor written to; what the user makes is private.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <string>

#include "platform/os/program_end.h"
#include "platform/screen/clock.h"
#include "printer/output/device_printer_port.h"
#include "printer/output/file_printer_port.h"
#include "support/doubles/manual_clock.h"
#include "support/other_user.h"
#include "support/temporary_directory.h"

namespace seitwerk {
namespace {

using testing::TemporaryDirectory;

class SharedDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!other) GTEST_SKIP() << "needs root and setpriv for a second user";
    std::filesystem::permissions(root.path(), std::filesystem::perms(0755));
    std::filesystem::create_directory(shared);
    std::filesystem::permissions(shared, std::filesystem::perms(01777));
    root.write("victim", "another file of the user");
    std::filesystem::permissions(root.file("victim"), std::filesystem::perms(0666));
  }

  // The printer file, opened and written as the program does.
  void print(const std::string& path, const std::string& bytes) {
    FilePrinterPort port(path);
    port.beginOutput();
    port.sendWhileReady(bytes);
    port.endJob();
  }
  void expectRefused(const std::string& path, const std::string& why) {
    try {
      print(path, "the job");
      ADD_FAILURE() << "opened " << path << ": " << why;
    } catch (const ProgramEnd& refused) {
      EXPECT_EQ(refused.status(), 2) << why;
      EXPECT_NE(refused.consoleText().find(path), std::string::npos) << why;
    }
  }

  // As another user, in the shell: true when the command succeeded.
  bool asOther(const std::string& shellCommand) const { return other->run(shellCommand) == 0; }

  const std::optional<testing::OtherUser> other = testing::OtherUser::other();
  TemporaryDirectory root;
  std::string shared = root.file("shared");
  std::string victim = root.file("victim");
};

TEST_F(SharedDirectory, NamesPlantedByAnotherUserAreNeitherFollowedNorWritten) {
  ASSERT_TRUE(asOther("ln -s " + victim + " " + shared + "/link.prn"));
  expectRefused(shared + "/link.prn", "a link of another user");
  ASSERT_TRUE(asOther("echo theirs > " + shared + "/theirs.prn && chmod 666 " + shared + "/theirs.prn"));
  expectRefused(shared + "/theirs.prn", "a file of another user");
  EXPECT_EQ(root.read("victim"), "another file of the user");
  EXPECT_EQ(root.read("shared/theirs.prn"), "theirs\n");
}

// A FIFO of another user under the name would wait for their reader and hand them the
// job; it is refused at once.
TEST_F(SharedDirectory, AnotherUsersFifoIsNotOpened) {
  const std::string fifo = shared + "/fifo.prn";
  ASSERT_TRUE(asOther("mkfifo -m 666 " + fifo));
  auto opening = std::async(std::launch::async, [&] { expectRefused(fifo, "a FIFO of another user"); });
  if (opening.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    // Still waiting in the open: play the other user's reader to let it go on.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ADD_FAILURE() << "the open waited for a reader of the other user's FIFO";
    opening.wait();
    ::close(reader);
  }
  opening.get();
}

TEST_F(SharedDirectory, LinksOfTheUserOrOfTheDirectorysOwnerAreFollowed) {
  std::filesystem::create_symlink(victim, shared + "/mine.prn");
  print(shared + "/mine.prn", "through my own link");
  EXPECT_EQ(root.read("victim"), "through my own link");

  // In a shared directory that belongs to the other user, that user's links are trusted,
  // as the kernel trusts them.
  const std::string theirDir = root.file("their-dir");
  std::filesystem::create_directory(theirDir);
  std::filesystem::permissions(theirDir, std::filesystem::perms(01777));
  ASSERT_EQ(::chown(theirDir.c_str(), other->uid(), static_cast<gid_t>(-1)), 0);
  ASSERT_TRUE(asOther("ln -s " + victim + " " + theirDir + "/owner.prn"));
  print(theirDir + "/owner.prn", "through the owner's link");
  EXPECT_EQ(root.read("victim"), "through the owner's link");
}

// A printer file is the user's document, made as other tools make it: 0666 less the
// umask. One that is there already keeps its mode.
TEST_F(SharedDirectory, ANewPrinterFileTakesTheUmaskAndAnOldOneKeepsItsMode) {
  struct Case {
    mode_t umask;
    unsigned mode;
  };
  for (const Case c : {Case{022, 0644}, Case{077, 0600}, Case{0277, 0400}, Case{002, 0664}}) {
    const std::string path = shared + "/new-" + std::to_string(c.umask) + ".prn";
    const mode_t before = ::umask(c.umask);
    print(path, "x");
    ::umask(before);
    struct stat made {};
    ASSERT_EQ(::stat(path.c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, c.mode) << "umask " << std::oct << c.umask;
  }
  const std::string old = shared + "/old.prn";
  print(old, "old");
  ASSERT_EQ(::chmod(old.c_str(), 0640), 0);
  const mode_t before = ::umask(077);
  print(old, "new");
  ::umask(before);
  struct stat kept {};
  ASSERT_EQ(::stat(old.c_str(), &kept), 0);
  EXPECT_EQ(kept.st_mode & 07777, 0640u);
}

TEST(DevicePrinterPortLink, ALinkToADeviceNodeIsOpened) {
  TemporaryDirectory dir;
  std::filesystem::create_symlink("/dev/null", dir.file("lp0"));
  ManualClock clock;
  DevicePrinterPort port(dir.file("lp0"), clock);
  EXPECT_TRUE(printer_status::isReady(port.send('x')));
}

}  // namespace
}  // namespace seitwerk
