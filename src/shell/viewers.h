// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two viewers of the main menu: "Lesen" shows the file chosen for printing, "Hilfe"
// the program's help file, both in the kit's read-only editor on the whole screen. The
// editor's print command reaches the printer through the printer channel.

#include <string>
#include <vector>

#include "engine/job_request.h"
#include "platform/kit/kit.h"
#include "printer/channel/printer_channel.h"
#include "printer/pcl/printer_profile.h"
#include "viewer/editor.h"

namespace seitwerk {

class Viewers : private EditorPrinter {
 public:
  // installedHelpDirectory: where the help file installed with the program lives, for
  // a start-up directory that has none. The editor draws on the kit it was made with.
  // commandBytes: how the text's own printer commands print (the printer profile's).
  Viewers(Editor& editor, JobRequest& settings, PrinterChannel& channel, std::string installedHelpDirectory,
          TextCommandBytes commandBytes);
  Viewers(const Viewers&) = delete;
  Viewers& operator=(const Viewers&) = delete;

  void ShowFile();
  void ShowHelp();

  // The help file that ShowHelp shows: the start-up directory's, else the installed one.
  std::string helpFilePath() const;

 private:
  // The viewers' key bindings, and this object as the editor's printer.
  void prepareEditor();
  void printText(const std::vector<std::u32string>& lines, const EditorPrintSettings& settings) override;

  Editor& editor_;
  JobRequest& settings_;
  PrinterChannel& channel_;
  std::string installedHelpDirectory_;
  TextCommandBytes commandBytes_;
  std::string viewed_;  // the file in the viewer: the title of a job printed from it
};

}  // namespace seitwerk
