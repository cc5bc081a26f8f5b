#include "whole_process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>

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
  while (written + text.size() < targetBytes) {
    const int n = length(random);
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
    for (const std::string& variable : environment) putenv(const_cast<char*>(variable.c_str()));
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  run.seconds = secondsSince(start);
  run.peakKb = usage.ru_maxrss;
  run.exitedWell = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

}  // namespace seitwerk::bench
