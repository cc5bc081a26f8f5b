// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/output/job_spool.h"

#include <gtest/gtest.h>

#include <string>

namespace seitwerk {
namespace {

// These tests fill a JobSpool through append() and read it back through forEachChunk(), checking
// byte order, the chunk size limit, a move and an early stop. replayed() joins the chunks into one
// string for comparison and resets the count on entry, so one counter serves several replays.
std::string replayed(const JobSpool& spool, std::size_t& chunks) {
  std::string bytes;
  chunks = 0;
  EXPECT_TRUE(spool.forEachChunk([&](std::string_view chunk) {
    EXPECT_LE(chunk.size(), JobSpool::kChunkSize);
    bytes.append(chunk);
    ++chunks;
    return true;
  }));
  return bytes;
}

TEST(JobSpool, GivesBackEveryByteInOrderAcrossItsFile) {
  for (const std::size_t size :
       {std::size_t{0}, std::size_t{10}, JobSpool::kChunkSize, 3 * JobSpool::kChunkSize + 17}) {
    JobSpool spool;
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>(i * 31 % 256));
    for (std::size_t from = 0; from < size; from += 1000) EXPECT_TRUE(spool.append(bytes.substr(from, 1000)));
    EXPECT_EQ(spool.size(), size);
    std::size_t chunks = 0;
    EXPECT_EQ(replayed(spool, chunks), bytes) << size;
    EXPECT_TRUE(spool.startsWith(bytes.substr(0, 5))) << size;
    // The pattern starts with byte 0, since 0 * 31 % 256 is 0, so this prefix differs at once. The
    // empty spool must refuse it too.
    EXPECT_FALSE(spool.startsWith("\x01\x02\x03\x04\x05\x06")) << size;

    JobSpool moved = std::move(spool);
    EXPECT_EQ(replayed(moved, chunks), bytes) << "a moved spool keeps its file";
  }
}

TEST(JobSpool, AConsumerThatStopsEndsTheReplay) {
  JobSpool spool;
  spool.append(std::string(3 * JobSpool::kChunkSize, 'x'));
  int calls = 0;
  // The first call returns 1 < 2 and goes on, the second 2 < 2 and stops, so the third chunk is
  // not handed out.
  EXPECT_FALSE(spool.forEachChunk([&](std::string_view) { return ++calls < 2; }));
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace seitwerk
