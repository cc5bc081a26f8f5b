// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A whole-file print job in this process, headless: a generated text formatted into page
// files, every sheet side composed and sent through the printer channel, by default to
// a printer that only counts bytes; with its times, the bytes and pages, and its memory.

#include <cstdint>
#include <filesystem>

#include "printer/output/printer_port.h"

namespace seitwerk::bench {

struct JobFigures {
  double seconds = 0;
  double userSeconds = 0;    // of the job's time, in the program's own code
  double systemSeconds = 0;  // and in the system calls, most of them for the page files
  std::uint64_t printerBytes = 0;
  int pages = 0;
  double sidesSeconds = 0;  // composing and sending the sides again, without formatting
  long peakKbAfterJob = 0;
};

// The two-up job on the source with its page files in `temp`, on the given printer (the
// counting printer when none is given), then the sides alone once more when asked.
JobFigures runJob(const std::filesystem::path& source, const std::filesystem::path& temp,
                  PrinterPort* target = nullptr, bool timeSides = true);

}  // namespace seitwerk::bench
