// SPDX-License-Identifier: GPL-3.0-or-later
// Times the real program as the operator waits for it: `seitwerk FILE` in a terminal of
// its own (a pty of 80 x 25), the file target as the printer, "P" typed once the menu
// shows, Enter on the notice of the lines cut short, as the operator closes it, and "E"
// once the job reports "fertig". Any other box, or a screen that stands still for 30 s
// without "fertig", stops the bench with what the screen shows. Figures, for each source
// size, for TEMP on a disk-backed directory and on a memory file system, and for TEMP
// unset (the program's private directory under /tmp, and under XDG_RUNTIME_DIR on the
// memory file system):
//   p_to_exit   from "P" to the end of the process (the whole job, Ende included)
//   ende        from "E" to the end of the process
//   cpu         the process's CPU time, user and system
//   peak_rss    the process's peak resident memory
// and enscript -2r on the same text in the same run (medians of interleaved runs),
// with the ratio to it; and, where a private cupsd can run, the same through a raw
// CUPS queue. Under the TEMP disk line a second line gives the engine alone on the same
// text (print_job_bench --job: formatting, page files and sides to a printer that only
// counts, no terminal, no Ende), the figure the benchmarks gave before this one. At the
// end every goal is printed with its figure and the ratio to its bound, never asserted.
//
// Usage: program_bench [SEITWERK [MEGABYTES...]]   (default: the built program; 1 5 20)
// DISK_TEMP names the disk-backed parent directory (default /var/tmp), SHM_TEMP the
// memory one (default /dev/shm).

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "whole_process.h"

#ifdef SEITWERK_BENCH_CUPSD
#include "support/private_cupsd.h"
#endif

namespace {

namespace fs = std::filesystem;
using seitwerk::bench::Clock;
using seitwerk::bench::generateSource;
using seitwerk::bench::median;
using seitwerk::bench::secondsSince;

constexpr int kRounds = 3;
constexpr long kMagicTmpfs = 0x01021994;

struct ProgramRun {
  bool ok = false;
  double printToExit = 0;
  double ende = 0;
  double cpu = 0;
  long peakKb = 0;
  std::string failure;
};

// The program's output on its pty, searched for what the screen shows.
class Pty {
 public:
  explicit Pty(int fd) : fd_(fd) {}
  // Reads until the text has appeared since the last mark, or the time is up.
  bool awaitText(const std::string& text, double seconds) {
    const auto start = Clock::now();
    while (seen_.find(text, mark_) == std::string::npos) {
      if (secondsSince(start) > seconds || !readSome(100)) return false;
    }
    return true;
  }
  // Reads until one of the texts has appeared since the last mark: its index. -1 when the
  // program ends first or the time is up, -2 when the screen stays unchanged for
  // `stillSeconds`.
  int awaitFirst(const std::vector<std::string>& texts, double seconds, double stillSeconds) {
    const auto start = Clock::now();
    auto changed = start;
    for (;;) {
      std::size_t first = std::string::npos;
      int found = -1;
      for (std::size_t k = 0; k < texts.size(); ++k) {
        const std::size_t at = seen_.find(texts[k], mark_);
        if (at < first) {
          first = at;
          found = static_cast<int>(k);
        }
      }
      if (found >= 0) {
        found_ = first;
        return found;
      }
      if (secondsSince(start) > seconds) return -1;
      if (secondsSince(changed) > stillSeconds) return -2;
      const std::size_t before = seen_.size();
      if (!readSome(100)) return -1;
      if (seen_.size() != before) changed = Clock::now();
    }
  }
  // The text drawn from the last text found on, without the terminal's control sequences.
  std::string textFromFound() const { return plainText(seen_.substr(found_)); }
  // The text drawn since the last mark, as textFromFound.
  std::string textSinceMark() const { return plainText(seen_.substr(mark_)); }
  // Reads until the program closes its end, or the time is up: false then.
  bool drain(double seconds) {
    const auto start = Clock::now();
    while (readSome(100))
      if (secondsSince(start) > seconds) return false;
    return true;
  }
  // Later searches look at what is read from here on (and a little before, for a text
  // that came in two reads).
  void mark() { mark_ = seen_.size() > 64 ? seen_.size() - 64 : 0; }
  // Later searches look from the text found last on.
  void markFound() { mark_ = found_; }
  void type(char key) { [[maybe_unused]] ssize_t n = ::write(fd_, &key, 1); }

 private:
  // The terminal's escape sequences go; runs of blanks and box lines become one blank.
  static std::string plainText(const std::string& bytes) {
    std::string text;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      const char c = bytes[at];
      if (c == '\x1B') {
        if (at + 1 < bytes.size() && bytes[at + 1] == '[') {
          at += 2;
          while (at < bytes.size() && !(bytes[at] >= '@' && bytes[at] <= '~')) ++at;
        } else {
          ++at;
        }
        text += ' ';
        continue;
      }
      text += static_cast<unsigned char>(c) < ' ' ? ' ' : c;
    }
    for (const std::string line : {"\u2500", "\u2502", "\u250C", "\u2510", "\u2514", "\u2518"})
      for (std::size_t at; (at = text.find(line)) != std::string::npos;) text.replace(at, line.size(), " ");
    std::string plain;
    for (const char c : text)
      if (c != ' ' || (!plain.empty() && plain.back() != ' ')) plain += c;
    while (!plain.empty() && plain.back() == ' ') plain.pop_back();
    return plain;
  }
  bool readSome(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return true;
    char buffer[65536];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) return false;
    seen_.append(buffer, static_cast<std::size_t>(n));
    if (seen_.size() > (1u << 20)) {
      const std::size_t cut = seen_.size() - 4096;
      seen_.erase(0, cut);
      mark_ = mark_ > cut ? mark_ - cut : 0;
      found_ = found_ > cut ? found_ - cut : 0;
    }
    return true;
  }
  int fd_;
  std::string seen_;
  std::size_t mark_ = 0;
  std::size_t found_ = 0;
};

// How long the screen may stand still while the job runs: the progress moves at every
// page, so a screen unchanged this long waits for a key that the bench does not know.
constexpr double kStillSeconds = 30;
constexpr double kJobSeconds = 600;
constexpr double kEndSeconds = 10;  // for a run that went wrong to end on SIGTERM

// Takes the job from "P" to its "fertig" as the operator would: the notice of the lines
// cut short is read and closed with Enter. Any other box, or a screen that stands still,
// ends the run with what the screen shows. Empty when "fertig" shows.
std::string followJob(Pty& pty) {
  const std::string kBoxCorner = "\u250C";
  const std::string kBoxEnd = "\u2518";
  for (;;) {
    const int seen = pty.awaitFirst({"fertig", kBoxCorner}, kJobSeconds, kStillSeconds);
    if (seen == 0) return {};
    if (seen == -1) return "no \"fertig\"; the screen shows: " + pty.textSinceMark();
    if (seen == -2) return "the screen stands still without \"fertig\": " + pty.textSinceMark();
    // A box: read it whole, then see what it says.
    pty.markFound();
    pty.awaitText(kBoxEnd, 5);
    const std::string box = pty.textFromFound();
    if (box.find("gekürzt.") == std::string::npos || box.find("SEITWERK_UMBRUCH=1") == std::string::npos)
      return "an unexpected box: " + box;
    pty.mark();
    pty.type('\r');
  }
}

// Where the page files go: TEMP under a parent, or (TEMP unset) the program's own
// private directory, under XDG_RUNTIME_DIR when it is given, else under /tmp.
struct Place {
  const char* name;
  fs::path parent;
  bool temp = true;
};

void placeTheFiles(const Place& place, const fs::path& directory) {
  ::unsetenv("TMPDIR");
  if (place.temp) {
    ::setenv("TEMP", directory.c_str(), 1);
    return;
  }
  ::unsetenv("TEMP");
  if (place.parent.empty())
    ::unsetenv("XDG_RUNTIME_DIR");
  else
    ::setenv("XDG_RUNTIME_DIR", directory.c_str(), 1);
}

ProgramRun runProgram(const std::string& program, const fs::path& source, const std::string& printer,
                      const Place& place, const fs::path& temp, const std::string& cupsServer = {}) {
  ProgramRun run;
  winsize size{25, 80, 0, 0};
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) {
    run.failure = "forkpty failed";
    return run;
  }
  if (child == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("SEITWERK_PRINTER", printer.c_str(), 1);
    if (!cupsServer.empty()) setenv("CUPS_SERVER", cupsServer.c_str(), 1);
    placeTheFiles(place, temp);
    execl(program.c_str(), "seitwerk", source.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  Pty pty(master);
  if (!pty.awaitText("ilfe", 10)) run.failure = "no menu; the screen shows: " + pty.textSinceMark();
  ::usleep(200 * 1000);  // the menu waits for its key
  pty.mark();
  const auto printPressed = Clock::now();
  if (run.failure.empty()) {
    pty.type('P');
    run.failure = followJob(pty);
  }
  pty.mark();
  const auto endePressed = Clock::now();
  // A run that went wrong is ended: the program may be waiting for anything.
  if (run.failure.empty())
    pty.type('E');
  else
    ::kill(child, SIGTERM);
  if (!pty.drain(run.failure.empty() ? kJobSeconds : kEndSeconds)) {
    ::kill(-child, SIGKILL);
    pty.drain(kEndSeconds);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const auto ended = Clock::now();
  ::close(master);
  run.printToExit = std::chrono::duration<double>(ended - printPressed).count();
  run.ende = std::chrono::duration<double>(ended - endePressed).count();
  run.peakKb = usage.ru_maxrss;
  run.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  if (run.failure.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
    run.failure = "exit status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  run.ok = run.failure.empty();
  return run;
}

// The engine alone on the counting printer, by print_job_bench beside this program;
// false when it is not there or fails.
bool runCountingJob(const fs::path& source, const fs::path& temp, double& seconds) {
  std::error_code error;
  const fs::path bench = fs::canonical("/proc/self/exe", error).parent_path() / "print_job_bench";
  if (error || !fs::exists(bench)) return false;
  const std::string command = "'" + bench.string() + "' --job '" + source.string() + "' '" + temp.string() + "'";
  FILE* output = ::popen(command.c_str(), "r");
  if (!output) return false;
  const int got = std::fscanf(output, "%lf", &seconds);
  return ::pclose(output) == 0 && got == 1;
}

bool isMemoryFileSystem(const fs::path& dir) {
  struct statfs info {};
  return ::statfs(dir.c_str(), &info) == 0 && static_cast<long>(info.f_type) == kMagicTmpfs;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = argc > 1 ? argv[1] : SEITWERK_BINARY;
  std::vector<int> megabytes;
  for (int i = 2; i < argc; ++i) megabytes.push_back(std::atoi(argv[i]));
  if (megabytes.empty()) megabytes = {1, 5, 20};
  const char* diskParent = std::getenv("DISK_TEMP");
  const char* shmParent = std::getenv("SHM_TEMP");
  // TEMP on a disk and on a memory file system; and TEMP unset, with the private
  // directory under /tmp (servers, containers, ssh) and under a runtime directory on the
  // memory file system (a desktop's default).
  const Place places[] = {{"disk", diskParent ? diskParent : "/var/tmp"},
                          {"tmpfs", shmParent ? shmParent : "/dev/shm"},
                          {"unset /tmp", "", false},
                          {"unset XDG", shmParent ? shmParent : "/dev/shm", false}};

  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each line as it is measured, into a pipe too
  const fs::path work = fs::temp_directory_path() / ("seitwerk-program-bench-" + std::to_string(getpid()));
  fs::create_directories(work);
  std::printf("program: %s\n", program.c_str());
  for (const Place& place : places) {
    const fs::path under = place.parent.empty() ? fs::path("/tmp") : place.parent;
    std::printf("TEMP %-10s under %s (%s)\n", place.name, under.c_str(),
                isMemoryFileSystem(under) ? "memory file system" : "disk-backed");
  }

  // A private scheduler with a raw queue and one whose filter takes PDF, for the figures
  // of a CUPS target in PCL and in PDF.
  std::string cupsSocket;
#ifdef SEITWERK_BENCH_CUPSD
  std::unique_ptr<seitwerk::testing::PrivateCupsd> cupsd;
  if (seitwerk::testing::PrivateCupsd::unavailableReason().empty()) {
    try {
      cupsd = std::make_unique<seitwerk::testing::PrivateCupsd>();
      cupsd->addRawQueue("Q");
      cupsd->addPdfQueue("P");
      cupsSocket = cupsd->socket();
    } catch (const std::exception& failure) {
      std::printf("no private cupsd: %s\n", failure.what());
    }
  }
#endif
  // A run that went wrong stops the bench: the figures after it would mean nothing.
  auto stop = [&work] {
    std::printf("stopped: a run did not go as the operator's would\n");
    fs::remove_all(work);
    return 1;
  };
  bool enscriptMissing = false;
  // The figures the goals are judged on.
  struct Figure {
    int mb;
    std::string what;
    double value;
  };
  std::vector<Figure> pToExitRatio, endeSeconds, fileRss, cupsRss, cupsPdfRss;
  for (const int mb : megabytes) {
    const fs::path source = work / ("source-" + std::to_string(mb) + ".txt");
    generateSource(source, static_cast<std::size_t>(mb) << 20);
    std::vector<double> enscriptSeconds, enscriptCpu;
    std::vector<long> enscriptKb;
    for (const Place& place : places) {
      // A private directory under /tmp is the program's own, and stays as it leaves it.
      const fs::path temp = place.parent.empty() ? fs::path()
                                                 : place.parent / ("seitwerk-bench-" + std::to_string(getpid()));
      if (!temp.empty()) fs::create_directories(temp);
      if (!place.temp && !temp.empty()) fs::permissions(temp, fs::perms::owner_all);
      std::vector<double> total, ende, counting, cpu;
      std::vector<long> peak;
      std::string failure;
      const bool onDisk = &place == &places[0];
      for (int round = 0; round < kRounds; ++round) {
        if (!enscriptMissing) {
          // enscript -2r on the same text.
          const seitwerk::bench::ProcessRun e =
              seitwerk::bench::runProcess({"enscript", "-q", "-2r", "-B", "-L64", "-s0.5", "-fCourier7.8", "-T4",
                                           "-p", (work / "enscript.ps").string(), source.string()});
          if (e.exitedWell) {
            enscriptSeconds.push_back(e.seconds);
            enscriptCpu.push_back(e.cpuSeconds);
            enscriptKb.push_back(e.peakKb);
          } else {
            enscriptMissing = true;
          }
        }
        const ProgramRun run = runProgram(program, source, "file:" + (work / "printer.out").string(), place, temp);
        if (!run.ok) {
          failure = run.failure;
          break;
        }
        total.push_back(run.printToExit);
        ende.push_back(run.ende);
        cpu.push_back(run.cpu);
        peak.push_back(run.peakKb);
        double countingSeconds = 0;
        if (onDisk && runCountingJob(source, temp, countingSeconds)) counting.push_back(countingSeconds);
      }
      if (!temp.empty()) fs::remove_all(temp);
      if (!failure.empty()) {
        std::printf("%3d MB  TEMP %-10s  the program failed: %s\n", mb, place.name, failure.c_str());
        return stop();
      }
      const double printed = double(fs::file_size(work / "printer.out")) / 1e6;
      std::printf(
          "%3d MB  TEMP %-10s  p_to_exit %.3f s  ende %.3f s  cpu %.3f s  peak_rss %.2f MiB  printer %.1f MB", mb,
          place.name, median(total), median(ende), median(cpu), double(median(peak)) / 1024, printed);
      if (!enscriptSeconds.empty())
        std::printf("  ratio to enscript %.2f x, cpu %.2f x", median(total) / median(enscriptSeconds),
                    median(cpu) / median(enscriptCpu));
      std::printf("\n");
      if (!counting.empty()) {
        std::printf("%3d MB  TEMP %-10s  counting printer, engine alone  %.3f s", mb, place.name, median(counting));
        if (!enscriptSeconds.empty())
          std::printf("  ratio to enscript %.2f x", median(counting) / median(enscriptSeconds));
        std::printf("\n");
      }
      const std::string where = std::string("file, TEMP ") + place.name;
      if (!enscriptSeconds.empty()) pToExitRatio.push_back({mb, where, median(total) / median(enscriptSeconds)});
      endeSeconds.push_back({mb, where, median(ende)});
      fileRss.push_back({mb, where, double(median(peak)) / 1024});
    }
    if (!enscriptSeconds.empty())
      std::printf("%3d MB  enscript -2r  %.3f s  peak_rss %.2f MiB\n", mb, median(enscriptSeconds),
                  double(median(enscriptKb)) / 1024);
    if (!cupsSocket.empty()) {
      for (const auto& [queue, name] : {std::pair{"Q", "CUPS queue (PCL)"}, std::pair{"P", "CUPS queue (PDF)"}}) {
        const fs::path temp = places[0].parent / ("seitwerk-bench-" + std::to_string(getpid()));
        fs::create_directories(temp);
        const ProgramRun run =
            runProgram(program, source, std::string("cups:") + queue, places[0], temp, cupsSocket);
        fs::remove_all(temp);
        if (run.ok) {
          std::printf("%3d MB  %s, TEMP disk  p_to_exit %.3f s  ende %.3f s  peak_rss %.2f MiB\n", mb, name,
                      run.printToExit, run.ende, double(run.peakKb) / 1024);
          (std::string(queue) == "P" ? cupsPdfRss : cupsRss).push_back({mb, name, double(run.peakKb) / 1024});
        } else {
          std::printf("%3d MB  %s  the program failed: %s\n", mb, name, run.failure.c_str());
          return stop();
        }
      }
    }
  }
  if (enscriptMissing) std::printf("enscript not installed: no comparison\n");
  // Each goal: its figure, the bound, the figure as a multiple of the bound (at most
  // 1.00 meets it).
  std::printf("goals (figure / bound; at most 1.00 meets the goal):\n");
  auto goal = [](const Figure& f, const char* figure, double value, const char* unit, double bound) {
    std::printf("  %3d MB  %-22s %-16s %8.3f %-3s  bound %6.3f %-3s  %5.2f  %s\n", f.mb, f.what.c_str(), figure,
                value, unit, bound, unit, value / bound, value <= bound ? "met" : "missed");
  };
  for (const Figure& f : pToExitRatio) {
    if (f.what == "file, TEMP disk" || f.what == "file, TEMP unset /tmp")
      goal(f, "p_to_exit/ensc.", f.value, "x", 0.5);
    if (f.what == "file, TEMP unset XDG") goal(f, "p_to_exit/ensc.", f.value, "x", 0.4);
  }
  for (const Figure& f : endeSeconds) goal(f, "ende", f.value, "s", 0.100);
  auto memory = [&](const std::vector<Figure>& figures, double bound) {
    for (const Figure& f : figures) goal(f, "peak_rss", f.value, "MiB", bound);
    // Flat: the largest job's peak against the smallest's, for each target.
    for (const Figure& first : figures)
      for (const Figure& last : figures)
        if (first.what == last.what && first.mb == megabytes.front() && last.mb == megabytes.back() &&
            first.mb != last.mb)
          std::printf("  %3d MB  %-22s peak_rss against %d MB: %.2f x (flat is 1.00)\n", last.mb, last.what.c_str(),
                      first.mb, last.value / first.value);
  };
  memory(fileRss, 4.0);
  memory(cupsRss, 8.0);
  // A queue that takes PDF draws the pages in the process: it is held to the PDF
  // drawing's own bound, as a pdf: file is.
  memory(cupsPdfRss, 16.0);
  fs::remove_all(work);
  return 0;
}
