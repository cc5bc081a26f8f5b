// SPDX-License-Identifier: GPL-3.0-or-later
// Times the syntax highlighting as the program loads it (the module seitwerk-syntax.so
// on GNU Source-highlight) beside KDE's KSyntaxHighlighting, on a C and a Python text of
// a few megabytes, as megabytes a second (the median of interleaved rounds), with the
// runs' share of the text. Source-highlight is fed one line a call as the print feeds
// it, then many lines or the whole text a call (on a slice, these being slow), then in
// eight threads, sharing one instance of the module's highlighting or each with its own
// (each thread highlights its share of the lines); a share of the text in runs far from
// the one-line figure shows a way that highlights wrongly. KSyntaxHighlighting is timed where
// its headers were found at build time (libkf5syntaxhighlighting-dev). Then the
// languages each knows and the installed size of the Debian packages each adds. The C
// text is the C headers under /usr/include, the Python text the standard library's
// modules, each repeated up to the size.
//
// Then the whole print of a C source (`seitwerk -p -d file:OUT SOURCE`, the process
// from start to end) with --syntax auto beside the same print without it; the goal, at
// most twice the plain print's time, is printed beside the figures, never asserted,
// with the ratio KSyntaxHighlighting's C figure would give.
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
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ksyntax_timing.h"
#include "platform/os/program_end.h"
#include "platform/syntax/syntax_module_loader.h"
#include "whole_process.h"

namespace {

namespace fs = std::filesystem;
using seitwerk::bench::median;
using seitwerk::bench::secondsOf;

constexpr int kRounds = 3;
// The ways feeding many lines a call take a slice of the text this long.
constexpr std::size_t kSliceBytes = 256 << 10;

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

// The text cut at line starts into `parts` shares of about the same size.
std::vector<std::string_view> sharesOf(std::string_view text, std::size_t parts) {
  std::vector<std::string_view> shares;
  std::size_t begin = 0;
  for (std::size_t part = 1; part <= parts; ++part) {
    std::size_t end = part == parts ? text.size() : text.find('\n', text.size() * part / parts);
    end = end == std::string_view::npos ? text.size() : std::min(text.size(), end + 1);
    shares.push_back(text.substr(begin, std::max(begin, end) - begin));
    begin = std::max(begin, end);
  }
  return shares;
}

// Feeds the highlighter `linesPerCall` lines a call (0: the whole text in one).
std::size_t highlightLines(seitwerk::LineHighlighter& lines, std::string_view text, std::size_t linesPerCall) {
  std::size_t highlighted = 0;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = begin;
    for (std::size_t line = 0; end < text.size() && (linesPerCall == 0 || line < linesPerCall); ++line) {
      end = text.find('\n', end);
      end = end == std::string_view::npos ? text.size() : end + 1;
    }
    const std::size_t length = linesPerCall == 1 && text[end - 1] == '\n' ? end - begin - 1 : end - begin;
    for (const seitwerk::SyntaxRun& run : lines.highlightLine(text.substr(begin, length))) highlighted += run.length;
    begin = end;
  }
  return highlighted;
}

// How Source-highlight is driven: lines a call, threads, and whether each thread has an
// instance of the module's highlighting of its own or all share one.
struct Way {
  const char* name;
  std::size_t linesPerCall = 1;
  std::size_t threads = 1;
  bool ownInstances = false;
  bool slice = false;  // on the slice of the text alone, these ways being slow
};

const Way kWays[] = {
    {"1 line a call", 1, 1, false, false},           {"16 lines a call", 16, 1, false, true},
    {"256 lines a call", 256, 1, false, true},       {"whole text a call", 0, 1, false, true},
    {"8 threads, one instance", 1, 8, false, false}, {"8 threads, own instances", 1, 8, true, false},
};

// The highlighters are made one after the other, the library's parser of its language
// definitions not being safe in threads; the clock runs over the highlighting alone.
Pass highlightAll(const std::vector<std::shared_ptr<seitwerk::SyntaxHighlighting>>& instances, const Way& way,
                  const std::string& definition, std::string_view text) {
  std::vector<std::unique_ptr<seitwerk::LineHighlighter>> highlighters;
  for (std::size_t thread = 0; thread < way.threads; ++thread)
    highlighters.push_back(instances[way.ownInstances ? thread : 0]->highlighter(definition));
  const std::vector<std::string_view> shares = sharesOf(text, way.threads);
  std::vector<std::size_t> highlighted(way.threads, 0);
  Pass pass;
  pass.seconds = secondsOf([&] {
    std::vector<std::thread> running;
    for (std::size_t thread = 0; thread < way.threads; ++thread)
      running.emplace_back([&, thread] {
        highlighted[thread] = highlightLines(*highlighters[thread], shares[thread], way.linesPerCall);
      });
    for (std::thread& thread : running) thread.join();
  });
  for (const std::size_t bytes : highlighted) pass.highlighted += bytes;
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

// The plain print's time, or none.
std::optional<double> timeWholePrints(std::size_t megabytes) {
  const char* parent = std::getenv("BENCH_TEMP");
  const std::optional<fs::path> work =
      seitwerk::bench::makeTemporaryDirectory(parent != nullptr ? parent : "/var/tmp", "seitwerk-syntax-bench");
  if (!work) return std::nullopt;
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
  return plain > 0 ? std::optional<double>(plain) : std::nullopt;
}

fs::path pythonLibrary() {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/usr/lib", error))
    if (entry.path().filename().string().starts_with("python3.") && fs::exists(entry.path() / "os.py"))
      return entry.path();
  return {};
}

struct Language {
  const char* name;        // as KSyntaxHighlighting names it
  const char* definition;  // as Source-highlight names it
  std::string text;
};

struct Row {
  std::string library;
  std::string way;
  std::size_t bytes = 0;
  std::vector<double> seconds;
  std::size_t highlighted = 0;
};

void printRow(const Language& language, const Row& row) {
  const double mb = static_cast<double>(row.bytes) / 1e6;
  const double seconds = median(row.seconds);
  std::printf("%-8s %-16s %-26s %6.2f %8.3f %8.2f %7.0f%%\n", language.name, row.library.c_str(), row.way.c_str(),
              mb, seconds, seconds > 0 ? mb / seconds : 0.0,
              100.0 * static_cast<double>(row.highlighted) /
                  static_cast<double>(std::max<std::size_t>(row.bytes, 1)));
}

// Each way of each library over the language's text, the rounds interleaved; returns
// KSyntaxHighlighting's MB/s in one thread, or none.
std::optional<double> timeLanguage(const std::vector<std::shared_ptr<seitwerk::SyntaxHighlighting>>& instances,
                                   const Language& language) {
  const std::string_view whole = language.text;
  const std::string_view slice = sharesOf(whole, whole.size() / kSliceBytes + 1).front();
  std::vector<Row> rows;
  std::optional<double> ksyntaxRate;
  for (int round = 0; round < kRounds; ++round) {
    std::size_t index = 0;
    for (const Way& way : kWays) {
      const std::string_view text = way.slice ? slice : whole;
      const Pass pass = highlightAll(instances, way, language.definition, text);
      if (rows.size() <= index) rows.push_back({"Source-highlight", way.name, text.size(), {}, 0});
      rows[index].seconds.push_back(pass.seconds);
      rows[index++].highlighted = pass.highlighted;
    }
    for (const int threads : {1, 8}) {
      const std::optional<seitwerk::bench::KSyntaxPass> pass =
          seitwerk::bench::ksyntaxHighlightAll(language.name, whole, threads);
      if (!pass) break;
      const std::string way = threads == 1 ? "1 line a call" : "8 threads, own instances";
      if (rows.size() <= index) rows.push_back({"KSyntaxHighlight", way, whole.size(), {}, 0});
      rows[index].seconds.push_back(pass->seconds);
      rows[index++].highlighted = pass->highlighted;
    }
  }
  for (const Row& row : rows) {
    printRow(language, row);
    if (row.library == "KSyntaxHighlight" && row.way == "1 line a call")
      ksyntaxRate = static_cast<double>(row.bytes) / 1e6 / median(row.seconds);
  }
  return ksyntaxRate;
}

void printInstalledSizes(const char* library, std::initializer_list<const char*> packages) {
  std::printf("  %s\n", library);
  long total = 0;
  for (const char* package : packages) {
    const long size = installedKib(package);
    std::printf("    %-30s %8ld\n", package, size);
    total += size > 0 ? size : 0;
  }
  std::printf("    %-30s %8ld\n", "together", total);
}

void printInstalledSizes() {
  std::printf("\ninstalled size (KiB), 0 or less: not installed\n");
  printInstalledSizes("Source-highlight (libicu72 comes with libxml2 on most systems)",
                      {"libsource-highlight4v5", "libsource-highlight-common", "libboost-regex1.74.0", "libicu72"});
  // What apt-get adds to a Debian 12 without Qt that has the program's own dependencies
  // (libicu72, which Qt needs as well, is counted above).
  printInstalledSizes("KSyntaxHighlighting (with the Qt 5 libraries and what they bring)",
                      {"libkf5syntaxhighlighting5", "libkf5syntaxhighlighting-data", "libqt5core5a", "libqt5gui5",
                       "libqt5network5", "libqt5dbus5", "libdouble-conversion3", "libmd4c0", "libinput10",
                       "libinput-bin", "libevdev2", "libgudev-1.0-0", "libwacom9", "libwacom-common", "libmtdev1",
                       "libxcb-icccm4", "libxcb-keysyms1", "libxcb-xinerama0", "libxcb-xinput0"});
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 4;
  const std::size_t printMegabytes = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 20;
  std::vector<std::shared_ptr<seitwerk::SyntaxHighlighting>> instances;
  try {
    for (std::size_t instance = 0; instance < 8; ++instance) instances.push_back(seitwerk::loadSyntaxHighlighting());
  } catch (const seitwerk::ProgramEnd& refused) {
    std::fputs(refused.consoleText().c_str(), stderr);
    return 1;
  }
  const std::vector<Language> languages = {
      {"C", "c.lang", textOf("/usr/include", ".h", megabytes << 20)},
      {"Python", "python.lang", textOf(pythonLibrary(), ".py", megabytes << 20)},
  };
  std::printf("%-8s %-16s %-26s %6s %8s %8s %8s\n", "language", "library", "way", "MB", "seconds", "MB/s",
              "in runs");
  std::optional<double> ksyntaxCRate;
  for (const Language& language : languages) {
    if (language.text.empty()) {
      std::printf("%-8s no text found\n", language.name);
      continue;
    }
    const std::optional<double> rate = timeLanguage(instances, language);
    if (std::string_view(language.name) == "C") ksyntaxCRate = rate;
  }
  const std::optional<std::size_t> ksyntaxLanguages = seitwerk::bench::ksyntaxLanguages();
  std::printf("\nlanguages: Source-highlight %zu names; KSyntaxHighlighting %s\n",
              instances.front()->languageNames().size(),
              ksyntaxLanguages ? (std::to_string(*ksyntaxLanguages) + " definitions").c_str()
                               : "not built in (libkf5syntaxhighlighting-dev missing at build time)");
  printInstalledSizes();
  const std::optional<double> plain = timeWholePrints(printMegabytes);
  if (plain && ksyntaxCRate)
    std::printf("  %-22s %10.2f   (the plain print and KSyntaxHighlighting's C lines one after the other)\n",
                "KSyntaxHighlighting",
                (*plain + static_cast<double>(printMegabytes << 20) / 1e6 / *ksyntaxCRate) / *plain);
  return 0;
}
