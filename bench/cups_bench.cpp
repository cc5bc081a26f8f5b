// SPDX-License-Identifier: GPL-3.0-or-later
// Times a print to a raw CUPS queue as whole processes, beside `lp -o raw` of the same
// job's bytes as a ready file, on a private cupsd: `seitwerk -p -d cups:Q SOURCE` from its
// start to its end (the job taken by the scheduler), then `lp -d Q -o raw READY` the same
// way, in interleaved rounds, each after the queue has printed the job before. For each
// source size the ratio of the two (min, median, max), the same for the print into a
// file (the program's own part: formatting, page files, sides), and the medians.
//
// Usage: cups_bench [SEITWERK [MEGABYTES...]]   (default: the built program; 2 20 100)
// ROUNDS sets the rounds (default 5), BENCH_TEMP the parent of the working directory
// (default /var/tmp).

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/private_cupsd.h"
#include "whole_process.h"

namespace {

namespace fs = std::filesystem;
using seitwerk::testing::PrivateCupsd;

// Waits until the queue has no job that is not done yet.
void awaitIdleQueue(const std::string& socket) {
  for (int tries = 0; tries < 6000; ++tries) {
    std::FILE* listing = ::popen(("lpstat -h '" + socket + "' -o Q 2>/dev/null").c_str(), "r");
    if (listing == nullptr) return;
    const bool empty = std::fgetc(listing) == EOF;
    ::pclose(listing);
    if (empty) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Lines of 60 to 80 characters, none wrapped: 100 MB stay below the pages a job may have.
void generateDenseSource(const fs::path& path, std::size_t targetBytes) {
  static const std::string words[] = {"Seitwerk", "druckt", "die", "Zeilen", "int", "main()", "return 0;",
                                      "für",      "über",   "und", "Blatt",  "{",   "}",      "// Kommentar"};
  std::string text;
  text.reserve(targetBytes + 100);
  std::uint32_t state = 12345;
  while (text.size() < targetBytes) {
    std::string line;
    const std::size_t length = 60 + state % 21;
    while (line.size() < length) {
      state = state * 1103515245u + 12345u;
      line += words[(state >> 16) % std::size(words)] + ' ';
    }
    line.resize(length);
    text += line + '\n';
  }
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) throw std::runtime_error("cannot write " + path.string());
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
}

struct Spread {
  double min = 0, median = 0, max = 0;
};

Spread spreadOf(const std::vector<double>& values) {
  if (values.empty()) return {};
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  return {*low, seitwerk::bench::median(values), *high};
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = argc > 1 ? argv[1] : SEITWERK_BINARY;
  std::vector<int> megabytes;
  for (int i = 2; i < argc; ++i) megabytes.push_back(std::atoi(argv[i]));
  if (megabytes.empty()) megabytes = {2, 20, 100};
  const int rounds = std::getenv("ROUNDS") ? std::max(1, std::atoi(std::getenv("ROUNDS"))) : 5;
  const fs::path parent = std::getenv("BENCH_TEMP") ? std::getenv("BENCH_TEMP") : "/var/tmp";

  if (const std::string reason = PrivateCupsd::unavailableReason(); !reason.empty()) {
    std::printf("no private cupsd: %s\n", reason.c_str());
    return 0;
  }
  if (!seitwerk::bench::onPath("lp")) {
    std::printf("no lp to compare with\n");
    return 0;
  }
  PrivateCupsd cupsd;
  cupsd.addRawQueue("Q");
  const std::string server = "CUPS_SERVER=" + cupsd.socket();
  const auto work = seitwerk::bench::makeTemporaryDirectory(parent, "cups-bench");
  if (!work) return 1;
  const fs::path temp = *work / "temp";
  fs::create_directory(temp);
  const std::vector<std::string> environment = {server, "TEMP=" + temp.string(), "SEITWERK_PRINTER=cups:Q"};

  std::printf("%-6s %-22s %-20s %-8s %-8s  %s\n", "MB", "seitwerk / lp -o raw", "into a file / lp", "seitwerk", "lp",
              "(min median max; median s)");
  for (const int mb : megabytes) {
    const fs::path source = *work / ("quelle-" + std::to_string(mb) + ".txt");
    const fs::path ready = *work / ("fertig-" + std::to_string(mb) + ".pcl");
    generateDenseSource(source, static_cast<std::size_t>(mb) << 20);
    const auto made = seitwerk::bench::runProcess({program, "-p", "-d", "file:" + ready.string(), source.string()},
                                                  {"TEMP=" + temp.string()});
    if (!made.exitedWell) {
      std::printf("%-6d the ready file could not be made\n", mb);
      continue;
    }
    std::vector<double> ratios, fileRatios, ours, theirs;
    for (int round = 0; round < rounds; ++round) {
      awaitIdleQueue(cupsd.socket());
      const auto printed = seitwerk::bench::runProcess({program, "-p", source.string()}, environment);
      // The same print into a file: the program's own part, the floor for the queue.
      const auto filed =
          seitwerk::bench::runProcess({program, "-p", "-d", "file:" + ready.string(), source.string()},
                                      {"TEMP=" + temp.string()});
      awaitIdleQueue(cupsd.socket());
      const auto queued = seitwerk::bench::runProcess({"lp", "-h", cupsd.socket(), "-d", "Q", "-o", "raw", "-t",
                                                       "fertig", ready.string()});
      if (!printed.exitedWell || !queued.exitedWell || !filed.exitedWell) {
        std::printf("%-6d round %d failed (seitwerk %s, lp %s)\n", mb, round, printed.exitedWell ? "ok" : "failed",
                    queued.exitedWell ? "ok" : "failed");
        continue;
      }
      ours.push_back(printed.seconds);
      theirs.push_back(queued.seconds);
      ratios.push_back(printed.seconds / queued.seconds);
      fileRatios.push_back(filed.seconds / queued.seconds);
    }
    const Spread ratio = spreadOf(ratios), fileRatio = spreadOf(fileRatios);
    std::printf("%-6d %.2f %.2f %.2f         %.2f %.2f %.2f       %-8.3f %-8.3f\n", mb, ratio.min, ratio.median,
                ratio.max, fileRatio.min, fileRatio.median, fileRatio.max, seitwerk::bench::median(ours),
                seitwerk::bench::median(theirs));
    std::fflush(stdout);
    fs::remove(source);
    fs::remove(ready);
  }
  awaitIdleQueue(cupsd.socket());
  fs::remove_all(*work);
  return 0;
}
