// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ipp/host_resolver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace seitwerk::ipp {
namespace {

std::size_t threadsOfProcess() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

Endpoint endpointOnPort(int port) {
  const std::vector<Endpoint> found = HostResolver::systemLookup("127.0.0.1", port);
  return found.empty() ? Endpoint{} : found.front();
}

// Name servers that keep every lookup waiting until the test lets them answer. What
// the lookups' threads share with the test, which may end before they do.
struct HeldNameServers {
  std::mutex mutex;
  std::condition_variable released;
  bool answer = false;
  int asked = 0;

  HostResolver::Lookup lookup(const std::shared_ptr<HeldNameServers>& self) {
    return [self](const std::string&, int port) {
      std::unique_lock lock(self->mutex);
      ++self->asked;
      self->released.notify_all();
      self->released.wait(lock, [&] { return self->answer; });
      return std::vector<Endpoint>{endpointOnPort(port)};
    };
  }
  void release() {
    {
      const std::lock_guard lock(mutex);
      answer = true;
    }
    released.notify_all();
  }
  // How often the name servers were asked, once they were asked at least `least` times
  // (the lookups' threads ask in their own time), or a while has passed.
  int timesAsked(int least) {
    std::unique_lock lock(mutex);
    released.wait_for(lock, std::chrono::seconds(5), [&] { return asked >= least; });
    return asked;
  }
};

TEST(HostResolver, AHostThatNeverAnswersHoldsOneLookupHoweverOftenItIsAskedFor) {
  const auto servers = std::make_shared<HeldNameServers>();
  HostResolver resolver(servers->lookup(servers));
  const std::size_t before = threadsOfProcess();
  for (int attempt = 0; attempt < 200; ++attempt) EXPECT_TRUE(resolver.resolve("slow.example", 631, 1).empty());
  EXPECT_LE(threadsOfProcess(), before + 1);
  EXPECT_EQ(servers->timesAsked(1), 1);
  // A later wait joins the lookup under way and takes its answer.
  servers->release();
  const std::vector<Endpoint> found = resolver.resolve("slow.example", 631, 5000);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found.front().family, AF_INET);
  EXPECT_EQ(servers->timesAsked(1), 1);
}

TEST(HostResolver, EachHostHasItsLookupOfItsOwn) {
  const auto servers = std::make_shared<HeldNameServers>();
  HostResolver resolver(servers->lookup(servers));
  EXPECT_TRUE(resolver.resolve("one.example", 631, 1).empty());
  EXPECT_TRUE(resolver.resolve("two.example", 631, 1).empty());
  EXPECT_TRUE(resolver.resolve("one.example", 632, 1).empty());
  EXPECT_EQ(servers->timesAsked(3), 3);
  servers->release();
  for (const char* host : {"one.example", "two.example"}) EXPECT_EQ(resolver.resolve(host, 631, 5000).size(), 1u);
  // An answer taken is not kept: the next wait asks again.
  EXPECT_EQ(resolver.resolve("one.example", 631, 5000).size(), 1u);
  EXPECT_EQ(servers->timesAsked(4), 4);
}

TEST(HostResolver, ALookupThatFailsFindsNoHostAndTheNextOneAsksAgain) {
  int asked = 0;
  HostResolver resolver([&asked](const std::string&, int port) -> std::vector<Endpoint> {
    ++asked;
    if (asked == 1) throw std::runtime_error("no name servers");
    if (asked == 2) throw 42;
    return {endpointOnPort(port)};
  });
  EXPECT_TRUE(resolver.resolve("printer.example", 631, 5000).empty());
  EXPECT_TRUE(resolver.resolve("printer.example", 631, 5000).empty());
  EXPECT_EQ(resolver.resolve("printer.example", 631, 5000).size(), 1u);
}

}  // namespace
}  // namespace seitwerk::ipp
