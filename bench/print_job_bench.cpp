// Times a whole-file print job end to end, headless: formatting a generated text into
// page files, composing every sheet side and sending it through the printer channel to
// a printer that only counts bytes. Prints wall time, MB/s of source, the time of the
// sides alone (printing the formatted pages once more) and peak memory, for two source
// sizes, each job in a process of its own (memory must not grow with the file), and
// where enscript is installed the time of a comparable two-up landscape job of it on
// the larger file.
//
// Usage: print_job_bench [MEGABYTES]   (default 20)

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/deskjet.h"
#include "engine/formatter.h"
#include "engine/job_settings.h"
#include "engine/page_files.h"
#include "engine/print_runs.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/kit/kit.h"
#include "platform/os/environment.h"
#include "platform/os/program_end.h"
#include "platform/speaker.h"
#include "platform/text_screen.h"
#include "printer/page_image.h"
#include "printer/printer_channel.h"

extern char** environ;

namespace seitwerk {
namespace {

namespace fs = std::filesystem;

// A printer that is always ready and only counts what it is handed.
class CountingPrinter : public PrinterPort {
 public:
  std::uint8_t send(std::uint8_t) override {
    ++bytes;
    return printer_status::Ready;
  }
  std::uint8_t status() override { return printer_status::Ready; }
  void endJob() override { ++jobs; }
  std::uint64_t bytes = 0;
  int jobs = 0;
};

// Lines of 0 to 120 characters of printable text, a tab now and then, a rare form feed.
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
    for (int i = 0; i < n; ++i) {
      const int r = roll(random);
      text.push_back(r < 15 ? '\t' : static_cast<char>(letter(random)));
    }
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

long peakRssKb(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return usage.ru_maxrss;
}

struct JobFigures {
  double seconds = 0;
  std::uint64_t printerBytes = 0;
  int pages = 0;
  double sidesSeconds = 0;  // composing and sending the sides again, without formatting
  long peakKbAfterJob = 0;
};

double secondsOf(const std::function<void()>& step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

JobFigures runJob(const fs::path& source, const fs::path& temp) {
  TextScreen screen;
  ScriptedKeyboard keyboard({keys::Esc, keys::Esc});
  ManualClock clock({10, 0, 0, 0}, INT64_MAX);
  RecordingSpeaker speaker;
  Kit kit(screen, keyboard, clock, speaker);
  kit.SetBell(550, 3, 500);
  MapEnvironment environment({{"TEMP", temp.string()}});
  CountingPrinter printer;
  JobSettings settings;
  settings.FileName = source.string();
  settings.PrintMode = print_mode::TwoUp;
  settings.FormFeed = true;
  std::unique_ptr<PageBuffer> buffer;
  PageFiles pageFiles(settings, buffer, kit, environment);
  Formatter formatter(settings, pageFiles, kit);
  PrinterChannel channel(printer, kit);
  PageImage image(channel, kit);
  image.AtPrintSize(183, 67);
  PrinterDevice device(printer);
  PrintRuns runs(settings, pageFiles, formatter, image, device, printer, kit);

  JobFigures figures;
  figures.seconds = secondsOf([&] { runs.PrintFile(); });
  figures.printerBytes = printer.bytes;
  figures.pages = settings.PageCount;
  figures.sidesSeconds = secondsOf([&] { runs.PrintTwoUp(); });
  figures.peakKbAfterJob = peakRssKb(RUSAGE_SELF);
  pageFiles.DeletePageFiles();
  return figures;
}

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string dirs = path;
  std::size_t from = 0;
  while (from <= dirs.size()) {
    const std::size_t colon = dirs.find(':', from);
    const std::string dir = dirs.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
    if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
    if (colon == std::string::npos) break;
    from = colon + 1;
  }
  return false;
}

// The high-water mark of a running process's own memory (its image after exec), in KB.
long highWaterKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// Runs enscript on the file; false when it could not be run. Its peak memory is polled
// from /proc while it runs: the rusage of a spawned child also counts the parent's
// image from before the exec.
bool timeEnscript(const fs::path& source, const fs::path& output, double& seconds, long& peakKb) {
  std::vector<std::string> args = {"enscript", "-q", "-2r", "-B", "-L64", "-s0.5", "-fCourier7.8", "-T4",
                                   "-o",       output.string(), source.string()};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (posix_spawnp(&child, "enscript", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  peakKb = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    peakKb = std::max(peakKb, highWaterKb(child));
    usleep(1000);
  }
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int run(int megabytes) {
  char pattern[] = "/tmp/seitwerk-bench-XXXXXX";
  if (!mkdtemp(pattern)) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path dir = pattern;
  const fs::path pages = dir / "pages";
  fs::create_directory(pages);

  std::printf("size_mb  pages  printer_mb  seconds  source_mb_per_s  sides_only_s  peak_rss_kb\n");
  const int sizes[] = {std::max(1, megabytes / 4), megabytes};
  fs::path largest;
  for (int size : sizes) {
    const fs::path source = dir / ("source-" + std::to_string(size) + ".txt");
    generateSource(source, std::size_t(size) * 1000 * 1000);
    largest = source;
    // Each job in a process of its own, so that its peak memory is its own.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) {
      std::perror("fork");
      return 1;
    }
    if (child == 0) {
      const double sourceMb = double(fs::file_size(source)) / 1e6;
      const JobFigures job = runJob(source, pages);
      std::printf("%7.1f  %5d  %10.1f  %7.3f  %15.1f  %12.3f  %11ld\n", sourceMb, job.pages,
                  double(job.printerBytes) / 1e6, job.seconds, sourceMb / job.seconds, job.sidesSeconds,
                  job.peakKbAfterJob);
      std::fflush(stdout);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "the job for %d MB failed\n", size);
      return 1;
    }
  }

  if (onPath("enscript")) {
    double seconds = 0;
    long peakKb = 0;
    if (timeEnscript(largest, dir / "enscript.ps", seconds, peakKb))
      std::printf("enscript on %.1f MB: %.3f s, peak_rss_kb %ld\n", double(fs::file_size(largest)) / 1e6,
                  seconds, peakKb);
    else
      std::printf("enscript could not be run\n");
  } else {
    std::printf("enscript not installed: no comparison\n");
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return 0;
}

}  // namespace
}  // namespace seitwerk

int main(int argc, char** argv) {
  const int megabytes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  try {
    return seitwerk::run(megabytes);
  } catch (const seitwerk::ProgramEnd& end) {
    std::fprintf(stderr, "the job ended the program (%d): %s", end.status(), end.consoleText().c_str());
    return end.status();
  }
}
