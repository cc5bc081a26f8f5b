// SPDX-License-Identifier: GPL-3.0-or-later
#include "counting_job.h"

#include <sys/resource.h>

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/formatter.h"
#include "engine/job_request.h"
#include "engine/page_files.h"
#include "engine/print_runs.h"
#include "platform/kit/kit.h"
#include "platform/os/environment.h"
#include "platform/screen/clock.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/keys.h"
#include "platform/screen/speaker.h"
#include "platform/screen/text_screen.h"
#include "printer/channel/printer_channel.h"
#include "printer/page_image.h"
#include "printer/pcl/command_sender.h"
#include "shell/screen_operator.h"
#include "support/doubles/manual_clock.h"
#include "support/doubles/map_environment.h"
#include "support/doubles/recording_speaker.h"
#include "support/doubles/scripted_keyboard.h"
#include "whole_process.h"

namespace seitwerk::bench {
namespace {

namespace fs = std::filesystem;

// A printer that is always ready and only counts what it is handed; like the file
// target it takes a run of bytes at once.
class CountingPrinter : public PrinterPort {
 public:
  // Counts one byte for each call, so a job sent singly and one sent in runs come to the same
  // total.
  std::uint8_t send(std::uint8_t) override {
    ++bytes;
    return printer_status::Ready;
  }
  // Takes the run whole and returns its full size, so no part is left over for the caller to send
  // again.
  std::size_t sendWhileReady(std::string_view run) override {
    bytes += run.size();
    return run.size();
  }
  std::uint8_t status() override { return printer_status::Ready; }
  void endJob() override { ++jobs; }
  std::uint64_t bytes = 0;
  int jobs = 0;
};

// On Linux ru_maxrss is in kilobytes and is a high-water mark: it never falls, so it also covers
// whatever the process did before the job.
long peakRssKb(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return usage.ru_maxrss;
}

struct CpuSeconds {
  double user = 0;
  double system = 0;
};

// The times run from the start of the process, so one reading says little; runJob subtracts two.
CpuSeconds cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Joins whole seconds and microseconds: 1 s and 250000 us give 1.25.
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

}  // namespace

JobFigures runJob(const fs::path& source, const fs::path& temp, PrinterPort* target, bool timeSides) {
  TextScreen screen;
  ScriptedKeyboard keyboard({keys::Esc, keys::Esc});
  ManualClock clock({10, 0, 0, 0}, INT64_MAX);
  RecordingSpeaker speaker;
  Kit kit(screen, keyboard, clock, speaker);
  kit.SetBell(550, 3, 500);
  ScreenOperator screenOperator(kit);
  MapEnvironment environment({{"TEMP", temp.string()}});
  CountingPrinter counter;
  // With a target given, the counter is bypassed and printerBytes stays 0.
  PrinterPort& printer = target ? *target : counter;
  JobRequest settings;
  settings.FileName = source.string();
  settings.PrintMode = print_mode::TwoUp;
  settings.FormFeed = true;
  std::unique_ptr<PageBuffer> buffer;
  PageFiles pageFiles(settings, buffer, screenOperator, environment);
  Formatter formatter(settings, pageFiles, screenOperator);
  PrinterChannel channel(printer, screenOperator);
  PageImage image(channel, screenOperator);
  image.AtPrintSize(183, 67);
  PrinterDevice device(printer);
  // The objects runs is built from are declared before it and so are destroyed after it.
  PrintRuns runs(settings, pageFiles, formatter, image, device, channel, screenOperator);

  JobFigures figures;
  const CpuSeconds before = cpuSeconds();
  figures.seconds = secondsOf([&] { runs.PrintFile(); });
  const CpuSeconds after = cpuSeconds();
  figures.userSeconds = after.user - before.user;
  figures.systemSeconds = after.system - before.system;
  // Read before PrintTwoUp below, which sends the sides through the same printer again and would
  // add its bytes to the job's.
  figures.printerBytes = counter.bytes;
  figures.pages = runs.formatted().pageCount;
  // Prints from the page files PrintFile left behind, so it has to come before they are deleted.
  if (timeSides) figures.sidesSeconds = secondsOf([&] { runs.PrintTwoUp(); });
  // When the sides were timed, this peak includes that second pass too.
  figures.peakKbAfterJob = peakRssKb(RUSAGE_SELF);
  pageFiles.DeletePageFiles();
  return figures;
}

}  // namespace seitwerk::bench
