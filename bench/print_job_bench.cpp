// Times a whole-file print job end to end, headless: formatting a generated text into
// page files, composing every sheet side and sending it through the printer channel to
// a printer that only counts bytes. Prints wall time, MB/s of source, the time of the
// sides alone (printing the formatted pages once more) and peak memory, for two source
// sizes, each job in a process of its own (memory must not grow with the file), and
// where enscript is installed the time of a comparable two-up landscape job of it on
// the larger file.
//
// The page files are the job's own files on disk, so the file system sets a floor under
// the wall time: the bench also times creating, writing and reading back as many files
// of a page file's size with bare system calls. TEMP is a fresh directory under
// PAGE_PARENT (default: the bench's own directory under /tmp); a memory file system
// such as /dev/shm shows the job without the cost of a disk file system.
//
// Usage: print_job_bench [MEGABYTES [PAGE_PARENT]]   (default 20)
//        print_job_bench --job SOURCE TEMP   one job on the counting printer, its seconds
//                                            alone on a line (the program bench's second line)

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/formatter.h"
#include "engine/job_settings.h"
#include "engine/page_files.h"
#include "engine/print_runs.h"
#include "platform/kit/kit.h"
#include "platform/os/environment.h"
#include "platform/os/program_end.h"
#include "platform/screen/clock.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/keys.h"
#include "platform/screen/speaker.h"
#include "platform/screen/text_screen.h"
#include "printer/channel/printer_channel.h"
#include "printer/output/file_printer_port.h"
#include "printer/page_image.h"
#include "printer/pcl/command_sender.h"
#include "whole_process.h"

extern char** environ;

namespace seitwerk {
namespace {

namespace fs = std::filesystem;
using bench::generateSource;
using bench::secondsSince;

// A printer that is always ready and only counts what it is handed; like the file
// target it takes a run of bytes at once.
class CountingPrinter : public PrinterPort {
 public:
  std::uint8_t send(std::uint8_t) override {
    ++bytes;
    return printer_status::Ready;
  }
  std::size_t sendWhileReady(std::string_view run) override {
    bytes += run.size();
    return run.size();
  }
  std::uint8_t status() override { return printer_status::Ready; }
  void endJob() override { ++jobs; }
  std::uint64_t bytes = 0;
  int jobs = 0;
};

long peakRssKb(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return usage.ru_maxrss;
}

struct JobFigures {
  double seconds = 0;
  double userSeconds = 0;    // of the job's time, in the program's own code
  double systemSeconds = 0;  // and in the system calls, most of them for the page files
  std::uint64_t printerBytes = 0;
  int pages = 0;
  double sidesSeconds = 0;  // composing and sending the sides again, without formatting
  long peakKbAfterJob = 0;
};

struct CpuSeconds {
  double user = 0;
  double system = 0;
};

CpuSeconds cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

double secondsOf(const std::function<void()>& step) {
  const auto start = bench::Clock::now();
  step();
  return secondsSince(start);
}

// The job on the given printer (the counting printer when none is given), then the
// sides alone once more when asked.
JobFigures runJob(const fs::path& source, const fs::path& temp, PrinterPort* target = nullptr,
                  bool timeSides = true) {
  TextScreen screen;
  ScriptedKeyboard keyboard({keys::Esc, keys::Esc});
  ManualClock clock({10, 0, 0, 0}, INT64_MAX);
  RecordingSpeaker speaker;
  Kit kit(screen, keyboard, clock, speaker);
  kit.SetBell(550, 3, 500);
  MapEnvironment environment({{"TEMP", temp.string()}});
  CountingPrinter counter;
  PrinterPort& printer = target ? *target : counter;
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
  PrintRuns runs(settings, pageFiles, formatter, image, device, channel, kit);

  JobFigures figures;
  const CpuSeconds before = cpuSeconds();
  figures.seconds = secondsOf([&] { runs.PrintFile(); });
  const CpuSeconds after = cpuSeconds();
  figures.userSeconds = after.user - before.user;
  figures.systemSeconds = after.system - before.system;
  figures.printerBytes = counter.bytes;
  figures.pages = settings.PageCount;
  if (timeSides) figures.sidesSeconds = secondsOf([&] { runs.PrintTwoUp(); });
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
  const auto start = bench::Clock::now();
  pid_t child = 0;
  if (posix_spawnp(&child, "enscript", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  peakKb = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    peakKb = std::max(peakKb, highWaterKb(child));
    usleep(1000);
  }
  seconds = secondsSince(start);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Creates, writes and closes `count` files of a page file's size in a fresh directory,
// then opens, reads and closes each once, as a two-up job does: the file system's part
// of the job's time.
double pageFileFloorSeconds(const fs::path& parent, int count) {
  const fs::path dir = parent / "floor";
  fs::create_directory(dir);
  const std::string page(64 * 82, 'x');
  std::vector<char> back(8192);
  const double seconds = secondsOf([&] {
    for (int n = 1; n <= count; ++n) {
      const std::string path = (dir / ("hf" + std::to_string(n) + ".pge")).string();
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      if (fd < 0 || ::write(fd, page.data(), page.size()) != ssize_t(page.size())) std::abort();
      ::close(fd);
    }
    for (int n = 1; n <= count; ++n) {
      const std::string path = (dir / ("hf" + std::to_string(n) + ".pge")).string();
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0 || ::read(fd, back.data(), back.size()) != ssize_t(page.size())) std::abort();
      ::close(fd);
    }
  });
  fs::remove_all(dir);
  return seconds;
}

// Runs the step in a process of its own, so that its peak memory is its own; false when
// it could not run or did not end well.
bool inChildProcess(const std::function<void()>& step) {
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

// A fresh directory under the parent; false when it cannot be made.
bool makeTemporaryDirectory(const fs::path& parent, fs::path& made) {
  std::string pattern = (parent / "seitwerk-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::perror(pattern.c_str());
    return false;
  }
  made = pattern;
  return true;
}

int run(int megabytes, const fs::path& pageParent) {
  fs::path dir;
  if (!makeTemporaryDirectory("/tmp", dir)) return 1;
  fs::path pageDir = dir;
  if (!pageParent.empty() && !makeTemporaryDirectory(pageParent, pageDir)) return 1;
  const fs::path pages = pageDir / "pages";
  fs::create_directory(pages);
  std::printf("page files in %s\n", pages.c_str());

  std::printf("size_mb  pages  printer_mb  seconds  user_s  sys_s  source_mb_per_s  sides_only_s  peak_rss_kb  files_floor_s\n");
  const int sizes[] = {std::max(1, megabytes / 4), megabytes};
  fs::path largest;
  for (int size : sizes) {
    const fs::path source = dir / ("source-" + std::to_string(size) + ".txt");
    generateSource(source, std::size_t(size) * 1000 * 1000);
    largest = source;
    const bool ran = inChildProcess([&] {
      const double sourceMb = double(fs::file_size(source)) / 1e6;
      const JobFigures job = runJob(source, pages);
      const double floor = pageFileFloorSeconds(pageDir, job.pages);
      std::printf("%7.1f  %5d  %10.1f  %7.3f  %6.3f  %5.3f  %15.1f  %12.3f  %11ld  %13.3f\n", sourceMb,
                  job.pages, double(job.printerBytes) / 1e6, job.seconds, job.userSeconds,
                  job.systemSeconds, sourceMb / job.seconds, job.sidesSeconds, job.peakKbAfterJob, floor);
    });
    if (!ran) {
      std::fprintf(stderr, "the job for %d MB failed\n", size);
      return 1;
    }
  }

  // The larger job once more through the file target, which writes the printer's bytes
  // into a file as enscript writes its PostScript.
  const bool ranOnFile = inChildProcess([&] {
    const fs::path output = dir / "printer.prn";
    FilePrinterPort file(output.string());
    const JobFigures job = runJob(largest, pages, &file, false);
    file.endJob();
    std::printf("file target on %.1f MB: %.3f s (user %.3f, sys %.3f), printer file %.1f MB\n",
                double(fs::file_size(largest)) / 1e6, job.seconds, job.userSeconds, job.systemSeconds,
                double(fs::file_size(output)) / 1e6);
  });
  if (!ranOnFile) {
    std::fprintf(stderr, "the job on the file target failed\n");
    return 1;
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
  if (pageDir != dir) fs::remove_all(pageDir, ignored);
  return 0;
}

}  // namespace
}  // namespace seitwerk

int main(int argc, char** argv) {
  if (argc == 4 && std::string_view(argv[1]) == "--job") {
    try {
      std::printf("%.6f\n", seitwerk::runJob(argv[2], argv[3], nullptr, false).seconds);
      return 0;
    } catch (const seitwerk::ProgramEnd& end) {
      std::fprintf(stderr, "the job ended the program (%d): %s", end.status(), end.consoleText().c_str());
      return end.status();
    }
  }
  const int megabytes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const std::filesystem::path pageParent = argc > 2 ? argv[2] : "";
  try {
    return seitwerk::run(megabytes, pageParent);
  } catch (const seitwerk::ProgramEnd& end) {
    std::fprintf(stderr, "the job ended the program (%d): %s", end.status(), end.consoleText().c_str());
    return end.status();
  }
}
