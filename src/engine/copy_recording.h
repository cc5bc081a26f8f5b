// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bytes of one copy as they went to the printer, kept (in little memory, the rest in
// a file of the user's) and sent again for each copy after it, so that the sides' pages
// are read and placed once however many copies a job makes. A side's bytes depend on its
// pages alone, so every copy is the first one's bytes.

#include <functional>

#include "printer/channel/printer_channel.h"
#include "printer/output/job_spool.h"

namespace seitwerk {

class CopyRecording {
 public:
  // Records what the channel delivers from now on, until stop() or the end.
  explicit CopyRecording(PrinterChannel& channel);
  ~CopyRecording();
  CopyRecording(const CopyRecording&) = delete;
  CopyRecording& operator=(const CopyRecording&) = delete;

  void stop();
  // Sends the copy's bytes once more, as they were delivered; `beforePiece` runs before
  // each piece (a look at the keyboard).
  void sendAgain(const std::function<void()>& beforePiece);

 private:
  PrinterChannel& channel_;
  JobSpool bytes_;  // what does not fit the file stays in memory
};

}  // namespace seitwerk
