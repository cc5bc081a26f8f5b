// SPDX-License-Identifier: GPL-3.0-or-later
#include "whole_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>

// Writes reproducible input text and runs work in child processes whose time and memory can be
// compared. One runner forks, redirects the streams and takes its figures from the kernel when the
// child is reaped; another spawns the command and polls /proc until it ends; a third forks without
// an exec and runs a callback in the copy. A child that cannot be started shows in the return
// value, as a default ProcessRun or false. The functions keep no state between calls.
extern char** environ;

namespace seitwerk::bench {

namespace fs = std::filesystem;

void generateSource(const fs::path& path, std::size_t targetBytes) {
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> length(0, 120);
  std::uniform_int_distribution<int> letter(32, 126);
  std::uniform_int_distribution<int> roll(0, 999);
  std::ofstream file(path, std::ios::binary);
  std::string text;  // written out in chunks, so the text never sits in memory whole
  std::size_t written = 0;
  // Counts flushed and pending bytes together and checks only between lines, so the last line
  // stays whole: the file can pass targetBytes by up to 122 bytes (120 characters, a form feed and
  // CR LF, less one). A target of 0 gives an empty file.
  while (written + text.size() < targetBytes) {
    const int n = length(random);
    // The order of the draws is part of the result: a tab takes one roll and no letter, so one
    // more or one fewer draw changes all the text after it.
    for (int i = 0; i < n; ++i) text.push_back(roll(random) < 15 ? '\t' : static_cast<char>(letter(random)));
    if (roll(random) == 0) text.push_back('\f');
    text += "\r\n";
    if (text.size() >= (1u << 20)) {
      file << text;
      written += text.size();
      text.clear();
    }
  }
  file << text;
}

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double secondsOf(const std::function<void()>& step) {
  const auto start = Clock::now();
  step();
  return secondsSince(start);
}

ProcessRun runProcess(const std::vector<std::string>& command, const std::vector<std::string>& environment,
                      const fs::path& standardOutput) {
  ProcessRun run;
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child < 0) return run;
  if (child == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = standardOutput.empty() ? open("/dev/null", O_WRONLY)
                                           : open(standardOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open("/dev/null", O_WRONLY);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // putenv keeps the pointer instead of copying; the strings live in the child's copy of memory
    // until the exec. Set before execvp, a PATH entry here also steers the lookup of the command.
    for (const std::string& variable : environment) putenv(const_cast<char*>(variable.c_str()));
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when the exec failed. _exit leaves the stdio buffers inherited from the parent
    // unwritten, and the status 127 makes exitedWell false.
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // wait4 reports the usage of this child, where getrusage with RUSAGE_CHILDREN would mix in
  // children reaped earlier.
  wait4(child, &status, 0, &usage);
  run.seconds = secondsSince(start);
  run.peakKb = usage.ru_maxrss;
  run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  run.exitedWell = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

namespace {

// The high-water mark of a running process's own memory (its image after exec), in KB.
long highWaterKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  // atol skips the blanks after the six characters of the label and stops at the unit: "VmHWM:
  // 5120 kB" gives 5120.
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

}  // namespace

ProcessRun runProcessWatchingMemory(const std::vector<std::string>& command) {
  ProcessRun run;
  std::vector<char*> argv;
  argv.reserve(command.size() + 1);
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const auto start = Clock::now();
  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return run;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    // A child that has ended but is not yet reaped has no VmHWM line and reads as 0; the maximum
    // keeps the earlier reading.
    run.peakKb = std::max(run.peakKb, highWaterKb(child));
    usleep(1000);
  }
  run.seconds = secondsSince(start);
  run.exitedWell = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string dirs = path;
  std::size_t from = 0;
  // With "/bin:" the second pass starts at 5, the string's size, finds an empty entry, skips it
  // and ends.
  while (from <= dirs.size()) {
    const std::size_t colon = dirs.find(':', from);
    const std::string dir = dirs.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
    if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
    if (colon == std::string::npos) break;
    from = colon + 1;
  }
  return false;
}

bool inChildProcess(const std::function<void()>& step) {
  // Text still buffered at the fork would be copied into the child and printed twice.
  std::fflush(stdout);
  const pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    return false;
  }
  if (child == 0) {
    step();
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::optional<fs::path> makeTemporaryDirectory(const fs::path& parent, const std::string& name) {
  std::string pattern = (parent / (name + "-XXXXXX")).string();
  // mkdtemp replaces the X's in place, so the pattern then holds the real name.
  if (!mkdtemp(pattern.data())) {
    std::perror(pattern.c_str());
    return std::nullopt;
  }
  return fs::path(pattern);
}

}  // namespace seitwerk::bench
