// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's call: `seitwerk [OPTIONEN] [DATEI]`, or with -p or -b several files.
// parseCommandLine turns the arguments into what to do (the menu, a print without it,
// the help or the version), the job settings the options choose and the environment
// values they set in place of the process's own. It reads and changes nothing outside
// its arguments, so that a bad call (a UsageError with the German message for standard
// error) is found before anything is opened.

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/job_request.h"
#include "engine/page_list.h"
#include "engine/pass_choice.h"

namespace seitwerk {

enum class ProgramAction { Menu, Print, Help, Version };

struct CommandLine {
  ProgramAction action = ProgramAction::Menu;
  std::optional<std::string> file;     // DATEI; "-" stands for the standard input
  std::vector<std::string> moreFiles;  // the files after it, printed in the same run
  std::optional<char> printMode;       // print_mode::
  std::optional<std::uint8_t> tabWidth;
  std::optional<std::uint8_t> marginTrim;
  bool formFeed = false;
  std::optional<std::int16_t> sheet;   // -b: the smallest page number of the sheet
  std::optional<PageList> pages;       // --seiten: the sheets that hold these pages
  std::optional<std::int16_t> copies;  // -n
  PassChoice passes = PassChoice::Both;
  std::optional<int> waitSeconds;
  std::optional<std::string> configFile;  // --config: the one configuration file to read
  bool noConfig =
      false;  // --no-config: none  // --warten: how long a print without a terminal waits for the printer
  // Values that stand in front of the process environment (SEITWERK_PRINTER, ...), and
  // for each of them the option that set it, as a refusal names it ("-d", "--duplex").
  std::map<std::string, std::string> environment;
  std::map<std::string, std::string> origins;

  bool readsStandardInput() const {
    return !file || *file == "-" || std::find(moreFiles.begin(), moreFiles.end(), "-") != moreFiles.end();
  }
  bool namesPrinter() const { return environment.contains("SEITWERK_PRINTER"); }  // -d
  bool twoPassMode() const {
    return printMode == print_mode::FourUp || printMode == print_mode::Booklet || printMode == print_mode::Folded;
  }
};

struct UsageError {
  std::string message;  // UTF-8, ends with a newline
};

// arguments[0] is the program's name.
std::variant<CommandLine, UsageError> parseCommandLine(const std::vector<std::string>& arguments);

// The settings chosen on the command line, over the defaults. The source is the file
// named, else the standard input when `standardInputIsSource` (a pipe or a file on it),
// else it stays unchosen.
void applyCommandLine(const CommandLine& commandLine, bool standardInputIsSource, JobRequest& settings);

// Whether the descriptor is a pipe, a socket or a regular file: something to print from.
bool isSourceDescriptor(int fd);

// For --help and --version (UTF-8). The help names the manual page of this program,
// installed or in its checkout, for "man -l".
std::string helpText(std::string_view manualPage);
std::string versionText();

}  // namespace seitwerk
