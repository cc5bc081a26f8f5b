#pragma once
// The two viewers of the main menu: "Lesen" shows the file chosen for printing, "Hilfe"
// the program's help file, both in the kit's read-only editor on the whole screen. The
// editor's print command reaches the printer through the printer channel.

#include <string>
#include <string_view>

#include "engine/job_settings.h"
#include "platform/kit/editor/editor.h"
#include "platform/kit/kit.h"
#include "printer/printer_channel.h"

namespace seitwerk {

class Viewers : private EditorPrinter {
 public:
  // installedHelpDirectory: where the help file installed with the program lives, for
  // a start-up directory that has none.
  Viewers(Kit& kit, Editor& editor, JobSettings& settings, PrinterChannel& channel,
          std::string installedHelpDirectory);

  void ShowFile();
  void ShowHelp();

  // The help file that ShowHelp shows: the start-up directory's, else the installed one.
  std::string helpFilePath() const;

 private:
  void setKeyTable();
  void printText(std::string_view bytes) override;

  Kit& kit_;
  Editor& editor_;
  JobSettings& settings_;
  PrinterChannel& channel_;
  std::string installedHelpDirectory_;
};

}  // namespace seitwerk
