// SPDX-License-Identifier: GPL-3.0-or-later
// A termination signal taken while the system runs: the job under way ends cleanly.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "platform/os/program_end.h"
#include "support/app/app_world.h"

namespace seitwerk {
namespace {

using testing::AppWorld;

const std::string kReset =
    "\x1B&l0H\x1B"
    "E";

std::size_t pageFilesIn(const std::filesystem::path& directory) {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    if (entry.path().extension() == ".pge") ++count;
  return count;
}

// The signal is taken at the key read with that index (the keyboard is where the
// terminal hands it on).
std::optional<int> runUntilSignalAt(AppWorld& world, std::size_t atKey) {
  world.io.keyboard.onRead([atKey](std::size_t read) {
    if (read == atKey) throw SignalEnd(SIGTERM);
  });
  try {
    world.app->run();
  } catch (const SignalEnd& end) {
    return end.status();
  }
  return std::nullopt;
}

// Four pages a sheet: the signal comes at the re-feed prompt between the two passes.
TEST(SignalEnd, DuringAPrintResetsThePrinterDropsTheJobAndDeletesThePages) {
  AppWorld world;
  world.directory.write("source.txt", std::string(64 * 6, '\r'));
  world.build();
  world.app->settings().FileName = world.directory.file("source.txt");
  world.app->settings().PrintMode = '4';
  world.io.keyboard.push({keys::character('p'), keys::Esc});

  EXPECT_EQ(runUntilSignalAt(world, 1), 128 + SIGTERM);
  const std::string bytes = world.printer.text();
  EXPECT_EQ(world.printer.jobEnds.size(), 1u) << "the first pass went out before the prompt";
  ASSERT_GE(bytes.size(), kReset.size());
  EXPECT_EQ(bytes.substr(bytes.size() - kReset.size()), kReset);
  EXPECT_EQ(world.printer.jobsAbandoned, std::vector<std::size_t>{bytes.size()})
      << "the queue's job is dropped after the reset joined it";
  EXPECT_EQ(pageFilesIn(world.directory.path()), 0u);
}

// Nothing under way: nothing is sent and no page file is touched.
TEST(SignalEnd, InTheMenuBeforeAnyPrintLeavesPrinterAndFilesAlone) {
  AppWorld world;
  world.directory.write("notes.pge", "x");
  world.build();
  world.io.keyboard.push(keys::character('f'));
  EXPECT_EQ(runUntilSignalAt(world, 1), 128 + SIGTERM);
  EXPECT_TRUE(world.printer.taken.empty());
  EXPECT_TRUE(std::filesystem::exists(world.directory.file("notes.pge")));
}

}  // namespace
}  // namespace seitwerk
