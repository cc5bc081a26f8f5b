// SPDX-License-Identifier: GPL-3.0-or-later
// Times the syntax highlighting as the program loads it (the module seitwerk-syntax.so
// on GNU Source-highlight): a C and a Python text of a few megabytes, each line
// highlighted in turn, as megabytes a second (the median of interleaved rounds), with
// the runs' share of the text; and the installed size of the Debian packages the
// highlighting adds. The C text is the C headers under /usr/include, the Python text
// the standard library's modules, each repeated up to the size.
//
// Then the whole print of a C source (`seitwerk -p -d file:OUT SOURCE`, the process
// from start to end) with --syntax auto beside the same print without it; the goal, at
// most twice the plain print's time, is printed beside the figures, never asserted.
//
// tree-sitter, the other candidate, is not timed: Debian 12 packages its library
// (libtree-sitter0) but no grammar, so it highlights no language from Debian's packages.
//
// Usage: syntax_bench [MEGABYTES [PRINT_MEGABYTES]]   (default 4 and 20)
// BENCH_TEMP names the parent of the working directory (default /var/tmp).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/program_end.h"
#include "platform/syntax/syntax_module_loader.h"
#include "whole_process.h"

namespace {

namespace fs = std::filesystem;
using seitwerk::bench::median;
using seitwerk::bench::secondsOf;

constexpr int kRounds = 3;

// The files under `top` whose names end in `suffix`, in a fixed order, read into one
// text until it holds `bytes`, over again when they hold less.
std::string textOf(const fs::path& top, const std::string& suffix, std::size_t bytes) {
  std::vector<fs::path> files;
  std::error_code error;
  for (fs::recursive_directory_iterator it(top, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error))
    if (it->is_regular_file(error) && it->path().string().ends_with(suffix)) files.push_back(it->path());
  std::sort(files.begin(), files.end());
  std::string text;
  while (!files.empty() && text.size() < bytes)
    for (const fs::path& file : files) {
      std::ifstream in(file, std::ios::binary);
      text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      if (text.size() >= bytes) break;
    }
  text.resize(std::min(text.size(), bytes));
  return text;
}

struct Pass {
  double seconds = 0;
  std::size_t highlighted = 0;  // bytes in runs
};

Pass highlightAll(const seitwerk::SyntaxHighlighting& highlighting, const std::string& definition,
                  std::string_view text) {
  Pass pass;
  const auto lines = highlighting.highlighter(definition);
  pass.seconds = secondsOf([&] {
    std::size_t begin = 0;
    while (begin < text.size()) {
      std::size_t end = text.find('\n', begin);
      if (end == std::string_view::npos) end = text.size();
      for (const seitwerk::SyntaxRun& run : lines->highlightLine(text.substr(begin, end - begin)))
        pass.highlighted += run.length;
      begin = end + 1;
    }
  });
  return pass;
}

// The installed size of a Debian package in KiB, or -1 when it is not installed.
long installedKib(const std::string& package) {
  const std::string command = "dpkg-query -W -f='${Installed-Size}' " + package + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  long size = -1;
  if (std::fscanf(pipe, "%ld", &size) != 1) size = -1;
  pclose(pipe);
  return size;
}

// The median wall time of the print of `source` into a printer file, with the options.
double printSeconds(const fs::path& work, const fs::path& source, const std::vector<std::string>& options) {
  std::vector<double> seconds;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::string> command{SEITWERK_BINARY, "-p"};
    command.insert(command.end(), options.begin(), options.end());
    command.insert(command.end(), {"-d", "file:" + (work / "out.prn").string(), source.string()});
    const seitwerk::bench::ProcessRun run = seitwerk::bench::runProcess(command, {"TEMP=" + work.string()});
    if (!run.exitedWell) return -1;
    seconds.push_back(run.seconds);
  }
  return median(seconds);
}

void timeWholePrints(std::size_t megabytes) {
  const char* parent = std::getenv("BENCH_TEMP");
  const std::optional<fs::path> work =
      seitwerk::bench::makeTemporaryDirectory(parent != nullptr ? parent : "/var/tmp", "seitwerk-syntax-bench");
  if (!work) return;
  const fs::path source = *work / "source.c";
  {
    std::ofstream out(source, std::ios::binary);
    out << textOf("/usr/include", ".h", megabytes << 20);
  }
  const double plain = printSeconds(*work, source, {});
  const double highlighted = printSeconds(*work, source, {"--syntax", "auto"});
  std::printf("\nwhole print of %zu MB of C into a printer file (median of %d)\n", megabytes, kRounds);
  std::printf("  %-22s %10.3f s\n  %-22s %10.3f s\n  %-22s %10.2f   (goal: at most 2)\n", "plain", plain,
              "--syntax auto", highlighted, "ratio", plain > 0 ? highlighted / plain : 0.0);
  std::error_code error;
  fs::remove_all(*work, error);
}

fs::path pythonLibrary() {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/usr/lib", error))
    if (entry.path().filename().string().starts_with("python3.") && fs::exists(entry.path() / "os.py"))
      return entry.path();
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 4;
  std::shared_ptr<seitwerk::SyntaxHighlighting> highlighting;
  try {
    highlighting = seitwerk::loadSyntaxHighlighting();
  } catch (const seitwerk::ProgramEnd& refused) {
    std::fputs(refused.consoleText().c_str(), stderr);
    return 1;
  }
  struct Language {
    const char* name;
    std::string definition;
    std::string text;
  };
  std::vector<Language> languages = {
      {"C", "c.lang", textOf("/usr/include", ".h", megabytes << 20)},
      {"Python", "python.lang", textOf(pythonLibrary(), ".py", megabytes << 20)},
  };
  std::printf("%-8s %8s %10s %10s %12s\n", "language", "MB", "seconds", "MB/s", "in runs");
  for (const Language& language : languages) {
    if (language.text.empty()) {
      std::printf("%-8s no text found\n", language.name);
      continue;
    }
    std::vector<double> seconds;
    Pass pass;
    for (int round = 0; round < kRounds; ++round) {
      pass = highlightAll(*highlighting, language.definition, language.text);
      seconds.push_back(pass.seconds);
    }
    const double mb = static_cast<double>(language.text.size()) / 1e6;
    std::printf("%-8s %8.2f %10.3f %10.2f %11.0f%%\n", language.name, mb, median(seconds), mb / median(seconds),
                100.0 * static_cast<double>(pass.highlighted) / static_cast<double>(language.text.size()));
  }
  std::printf("\ninstalled size (KiB), 0 or less: not installed\n");
  long total = 0;
  for (const char* package :
       {"libsource-highlight4v5", "libsource-highlight-common", "libboost-regex1.74.0", "libicu72"}) {
    const long size = installedKib(package);
    std::printf("  %-28s %8ld\n", package, size);
    total += size > 0 ? size : 0;
  }
  std::printf("  %-28s %8ld  (libicu72 comes with libxml2 on most systems)\n", "together", total);
  timeWholePrints(argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 20);
  return 0;
}
