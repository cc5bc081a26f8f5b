// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "counting_job.h"
#include "platform/os/program_end.h"
#include "printer/output/file_printer_port.h"
#include "whole_process.h"

namespace seitwerk {
namespace {

namespace fs = std::filesystem;
using bench::generateSource;
using bench::inChildProcess;
using bench::JobFigures;
using bench::runJob;
using bench::secondsOf;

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

// The job on a source of each size, each in a process of its own, a line of figures
// each; the larger source, none when a job failed.
std::optional<fs::path> printJobLines(int megabytes, const fs::path& dir, const fs::path& pageDir,
                                      const fs::path& pages) {
  std::printf(
      "size_mb  pages  printer_mb  seconds  user_s  sys_s  source_mb_per_s  sides_only_s  peak_rss_kb  files_floor_s\n");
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
      std::printf("%7.1f  %5d  %10.1f  %7.3f  %6.3f  %5.3f  %15.1f  %12.3f  %11ld  %13.3f\n", sourceMb, job.pages,
                  double(job.printerBytes) / 1e6, job.seconds, job.userSeconds, job.systemSeconds,
                  sourceMb / job.seconds, job.sidesSeconds, job.peakKbAfterJob, floor);
    });
    if (!ran) {
      std::fprintf(stderr, "the job for %d MB failed\n", size);
      return std::nullopt;
    }
  }
  return largest;
}

// The job once more through the file target, which writes the printer's bytes into a
// file as enscript writes its PostScript; false when it failed.
bool printFileTargetLine(const fs::path& source, const fs::path& dir, const fs::path& pages) {
  const bool ran = inChildProcess([&] {
    const fs::path output = dir / "printer.prn";
    FilePrinterPort file(output.string());
    const JobFigures job = runJob(source, pages, &file, false);
    file.endJob();
    std::printf("file target on %.1f MB: %.3f s (user %.3f, sys %.3f), printer file %.1f MB\n",
                double(fs::file_size(source)) / 1e6, job.seconds, job.userSeconds, job.systemSeconds,
                double(fs::file_size(output)) / 1e6);
  });
  if (!ran) std::fprintf(stderr, "the job on the file target failed\n");
  return ran;
}

// A comparable two-up landscape job of enscript on the source, where it is installed.
void printEnscriptLine(const fs::path& source, const fs::path& dir) {
  if (!bench::onPath("enscript")) {
    std::printf("enscript not installed: no comparison\n");
    return;
  }
  const bench::ProcessRun enscript =
      bench::runProcessWatchingMemory({"enscript", "-q", "-2r", "-B", "-L64", "-s0.5", "-fCourier7.8", "-T4", "-o",
                                       (dir / "enscript.ps").string(), source.string()});
  if (enscript.exitedWell)
    std::printf("enscript on %.1f MB: %.3f s, peak_rss_kb %ld\n", double(fs::file_size(source)) / 1e6,
                enscript.seconds, enscript.peakKb);
  else
    std::printf("enscript could not be run\n");
}

int run(int megabytes, const fs::path& pageParent) {
  const std::optional<fs::path> dir = bench::makeTemporaryDirectory("/tmp", "seitwerk-bench");
  if (!dir) return 1;
  const std::optional<fs::path> pageDir =
      pageParent.empty() ? dir : bench::makeTemporaryDirectory(pageParent, "seitwerk-bench");
  if (!pageDir) return 1;
  const fs::path pages = *pageDir / "pages";
  fs::create_directory(pages);
  std::printf("page files in %s\n", pages.c_str());

  const std::optional<fs::path> largest = printJobLines(megabytes, *dir, *pageDir, pages);
  if (!largest || !printFileTargetLine(*largest, *dir, pages)) return 1;
  printEnscriptLine(*largest, *dir);
  std::error_code ignored;
  fs::remove_all(*dir, ignored);
  if (*pageDir != *dir) fs::remove_all(*pageDir, ignored);
  return 0;
}

// A job that ends the program ends the bench with its status.
int endedBy(const ProgramEnd& end) {
  std::fprintf(stderr, "the job ended the program (%d): %s", end.status(), end.consoleText().c_str());
  return end.status();
}

}  // namespace
}  // namespace seitwerk

int main(int argc, char** argv) {
  try {
    if (argc == 4 && std::string_view(argv[1]) == "--job") {
      std::printf("%.6f\n", seitwerk::bench::runJob(argv[2], argv[3], nullptr, false).seconds);
      return 0;
    }
    const int megabytes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    return seitwerk::run(megabytes, argc > 2 ? argv[2] : "");
  } catch (const seitwerk::ProgramEnd& end) {
    return seitwerk::endedBy(end);
  }
}
