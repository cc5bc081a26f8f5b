// SPDX-License-Identifier: GPL-3.0-or-later
// A program of its own: it replaces operator new, so that allocations can be made to
// fail on every thread, and so that the memory a step holds at its peak can be told.
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "engine/page_files.h"
#include "engine/sheet_delivery.h"
#include "engine/sheet_layouts.h"
#include "support/doubles/map_environment.h"
#include "support/kit_fixture.h"
#include "support/temporary_directory.h"

namespace {

// While set, every allocation of this size or more fails, on every thread.
std::atomic<bool> failingEverywhere{false};
std::atomic<std::size_t> failingFrom{0};

// The bytes allocated and not yet freed, and the most of them since the peak was reset.
std::atomic<std::size_t> heldBytes{0};
std::atomic<std::size_t> peakBytes{0};

void held(void* block) {
  const std::size_t now = heldBytes += malloc_usable_size(block);
  std::size_t peak = peakBytes.load();
  while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

// The replacement pair is malloc and free, which the compiler takes for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  if (failingEverywhere.load() && size >= failingFrom.load()) throw std::bad_alloc();
  if (void* block = std::malloc(size == 0 ? 1 : size)) {
    held(block);
    return block;
  }
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
  heldBytes -= malloc_usable_size(block);
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

namespace seitwerk {
namespace {

// Memory that runs out while a page is read is reported to the print run as the failed
// allocation it is, which the program ends on with its internal fault, on whatever
// thread the reading is done: never a page read wrong, nor a page file left behind.
TEST(PageReadMemory, AFailedAllocationWhileAPageIsReadReachesThePrintRun) {
  testing::KitWorld io;
  testing::TemporaryDirectory temp;
  MapEnvironment environment{{{"TEMP", temp.path().string()}}};
  JobRequest settings;
  std::unique_ptr<PageBuffer> buffer;
  PageFiles files{settings, buffer, io.kit, environment};
  for (std::int16_t page = 1; page <= 8; ++page) {
    for (int i = 1; i <= 64; ++i) files.buffer().slot(i) = std::string(80, static_cast<char>('a' + page));
    files.WritePage(page);
  }
  for (std::int16_t page = 8; page >= 5; --page) files.ReadPage(page);
  failingFrom = 1;
  failingEverywhere = true;
  bool reported = false;
  try {
    files.ReadPage(4);
  } catch (const std::bad_alloc&) {
    reported = true;
  }
  failingEverywhere = false;
  EXPECT_TRUE(reported);
  files.ReadPage(4);
  EXPECT_EQ(files.buffer().slot(64), std::string(80, 'e'));
  files.DeletePageFiles();
  EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

// A job's plan goes into its delivery without a copy of its sheets: on the way the
// delivery holds little more than the sides it lists.
TEST(DeliveryMemory, APlanGoesIntoItsDeliveryWithoutACopyOfItsSheets) {
  for (const char mode : {print_mode::TwoUp, print_mode::FourUp}) {
    for (const PaperPath path :
         {PaperPath{false, SheetOrder::LastSheetFirst}, PaperPath{true, SheetOrder::FirstSheetFirst}}) {
      SheetPlan plan = sheetLayout(mode)->wholeFile(SheetGeometry{}, 32764);
      const std::size_t sheets = plan.sheets.size();
      const std::size_t sides = plan.twoSided() ? 2 * sheets : sheets;
      const std::size_t before = heldBytes.load();
      peakBytes = before;
      const Delivery delivery = deliver(std::move(plan), path);
      EXPECT_EQ(delivery.sheets.size(), sheets);
      EXPECT_LE(peakBytes.load() - before, sides * sizeof(DeliveredSide) * 3 / 2)
          << mode << " duplex " << path.duplex;
    }
  }
}

}  // namespace
}  // namespace seitwerk
