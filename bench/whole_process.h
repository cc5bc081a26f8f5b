// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the benches share: the text they print, a command run as a process of its own
// with its wall time and peak memory, a step run in a process of its own, a fresh
// working directory, and the median of interleaved rounds.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace seitwerk::bench {

using Clock = std::chrono::steady_clock;

// Lines of 0 to 120 characters of printable text, a tab now and then, a rare form feed;
// the same text for the same size on every run.
void generateSource(const std::filesystem::path& path, std::size_t targetBytes);

double secondsSince(Clock::time_point start);
double secondsOf(const std::function<void()>& step);

struct ProcessRun {
  bool exitedWell = false;  // ended by itself with status 0
  double seconds = 0;       // from the start to the end of the process
  long peakKb = 0;          // its peak resident memory
  double cpuSeconds = 0;    // its CPU time, user and system
};

// Runs the command (looked up on PATH unless it names a path) with its standard input
// from /dev/null, its standard output into `standardOutput` (/dev/null when empty) and
// its standard error thrown away; `environment` adds NAME=VALUE entries to this one's.
ProcessRun runProcess(const std::vector<std::string>& command, const std::vector<std::string>& environment = {},
                      const std::filesystem::path& standardOutput = {});

// Runs the command (looked up on PATH) with this process's standard streams and
// environment, and reads its peak memory from /proc while it runs: the memory of its own
// image after the exec alone, where the rusage of a forked child also counts the image
// it was forked from.
ProcessRun runProcessWatchingMemory(const std::vector<std::string>& command);

// Whether the program is found on PATH.
bool onPath(const std::string& program);

// Runs the step in a process of its own, so that its peak memory is its own; false when
// it could not run or did not end well.
bool inChildProcess(const std::function<void()>& step);

// A fresh directory NAME-XXXXXX under the parent; none, with the reason on standard
// error, when it cannot be made.
std::optional<std::filesystem::path> makeTemporaryDirectory(const std::filesystem::path& parent,
                                                            const std::string& name);

// The middle value; T{} when there is none.
template <typename T>
T median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? T{} : values[values.size() / 2];
}

}  // namespace seitwerk::bench
