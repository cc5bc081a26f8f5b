// SPDX-License-Identifier: GPL-3.0-or-later
// Times a whole job printed into a PDF file: `seitwerk -p -d pdf:FILE TEXT`, the whole
// process from start to end (formatting, page files, every side drawn, the file in
// place), beside CUPS's own text filter texttopdf on the same text, run as the
// scheduler runs it (job id, user, title, copies, options, the file; the environment
// of a filter chain ending in application/pdf). Figures for each source size, medians
// of interleaved rounds:
//   wall       from start to the end of the process
//   peak_rss   the process's peak resident memory
//   file       the size of the PDF
//   pages      the PDF's pages (pdfinfo), when poppler-utils are installed
// The goals are printed beside the figures, never asserted.
//
// Usage: pdf_bench [SEITWERK [MEGABYTES...]]   (default: the built program; 1 5 20)
// TEXTTOPDF names the filter (default /usr/lib/cups/filter/texttopdf), BENCH_TEMP the
// parent of the working directory (default /var/tmp).

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "whole_process.h"

namespace {

namespace fs = std::filesystem;
using seitwerk::bench::generateSource;
using seitwerk::bench::median;

constexpr int kRounds = 3;

struct Run {
  bool ok = false;
  double wall = 0;
  long peakKb = 0;
  std::uintmax_t fileBytes = 0;
};

// Runs the command in the environment given, its standard output into `output` when
// the command writes the PDF there; the figures and the size of `output` afterwards.
Run measure(const std::vector<std::string>& command, const std::vector<std::string>& environment,
            const fs::path& output, bool outputIsStdout) {
  const seitwerk::bench::ProcessRun process =
      seitwerk::bench::runProcess(command, environment, outputIsStdout ? output : fs::path());
  Run run{process.exitedWell, process.seconds, process.peakKb};
  std::error_code error;
  run.fileBytes = fs::file_size(output, error);
  if (error) run.ok = false;
  return run;
}

int pdfPages(const fs::path& pdf) {
  const std::string command = "pdfinfo '" + pdf.string() + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  int pages = -1;
  char line[512];
  while (fgets(line, sizeof line, pipe))
    if (std::sscanf(line, "Pages: %d", &pages) == 1) break;
  pclose(pipe);
  return pages;
}

struct Figures {
  double wall = 0;
  long peakKb = 0;
  std::uintmax_t fileBytes = 0;
  int pages = -1;
  bool ok = false;
};

Figures summarize(const std::vector<Run>& runs, const fs::path& pdf) {
  Figures figures;
  std::vector<double> walls;
  std::vector<long> peaks;
  for (const Run& run : runs) {
    if (!run.ok) return figures;
    walls.push_back(run.wall);
    peaks.push_back(run.peakKb);
    figures.fileBytes = run.fileBytes;
  }
  figures.ok = !runs.empty();
  figures.wall = median(walls);
  figures.peakKb = median(peaks);
  figures.pages = pdfPages(pdf);
  return figures;
}

void printLine(const char* what, int megabytes, const Figures& f) {
  if (!f.ok) {
    std::printf("%-10s %3d MB  failed\n", what, megabytes);
    return;
  }
  std::printf("%-10s %3d MB  wall %6.3f s  peak_rss %6.1f MiB  file %7.1f MB  pages %d\n", what, megabytes, f.wall,
              static_cast<double>(f.peakKb) / 1024, static_cast<double>(f.fileBytes) / 1e6, f.pages);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string seitwerk = argc > 1 ? argv[1] : SEITWERK_BINARY;
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {1, 5, 20};
  const char* texttopdfVariable = std::getenv("TEXTTOPDF");
  const std::string texttopdf = texttopdfVariable ? texttopdfVariable : "/usr/lib/cups/filter/texttopdf";
  const bool haveFilter = access(texttopdf.c_str(), X_OK) == 0;
  const char* parentVariable = std::getenv("BENCH_TEMP");
  const fs::path parent = parentVariable ? parentVariable : "/var/tmp";

  const std::optional<fs::path> work = seitwerk::bench::makeTemporaryDirectory(parent, "seitwerk-pdf-bench");
  if (!work) return 1;
  const fs::path& dir = *work;
  const fs::path temp = dir / "temp";
  fs::create_directory(temp);

  std::printf("pdf_bench: %s, %d interleaved rounds, medians; texttopdf: %s\n", seitwerk.c_str(), kRounds,
              haveFilter ? texttopdf.c_str() : "not installed (cups-filters)");
  for (const int megabytes : sizes) {
    const fs::path source = dir / ("source-" + std::to_string(megabytes) + ".txt");
    generateSource(source, static_cast<std::size_t>(megabytes) << 20);
    const fs::path ours = dir / "seitwerk.pdf";
    const fs::path theirs = dir / "texttopdf.pdf";
    std::vector<Run> ourRuns, theirRuns;
    for (int round = 0; round < kRounds; ++round) {
      ourRuns.push_back(measure({seitwerk, "-p", "-d", "pdf:" + ours.string(), source.string()},
                                {"TEMP=" + temp.string()}, ours, false));
      if (haveFilter)
        theirRuns.push_back(measure({texttopdf, "1", "bench", "source.txt", "1", "", source.string()},
                                    {"CONTENT_TYPE=text/plain", "FINAL_CONTENT_TYPE=application/pdf",
                                     "CHARSET=utf-8", "CUPS_DATADIR=/usr/share/cups", "DATADIR=/usr/share/cups",
                                     "PPD=", "PRINTER=bench"},
                                    theirs, true));
    }
    const Figures ourFigures = summarize(ourRuns, ours);
    printLine("seitwerk", megabytes, ourFigures);
    if (haveFilter) {
      const Figures theirFigures = summarize(theirRuns, theirs);
      printLine("texttopdf", megabytes, theirFigures);
      if (ourFigures.ok && theirFigures.ok)
        std::printf("%-10s %3d MB  wall %.2f x  peak_rss %.2f x  file %.2f x  (seitwerk / texttopdf)\n", "ratio",
                    megabytes, ourFigures.wall / theirFigures.wall,
                    static_cast<double>(ourFigures.peakKb) / static_cast<double>(theirFigures.peakKb),
                    static_cast<double>(ourFigures.fileBytes) / static_cast<double>(theirFigures.fileBytes));
    }
    fs::remove(source);
  }
  std::printf(
      "goals: wall <= 0.5 x texttopdf's; peak_rss <= 12 MiB, flat whatever the size; file smaller than "
      "texttopdf's\n");
  std::error_code error;
  fs::remove_all(dir, error);
  return 0;
}
