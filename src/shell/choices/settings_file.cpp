// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/choices/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/os/exit_status.h"
#include "platform/os/file_descriptor.h"
#include "platform/os/program_end.h"
#include "platform/os/run_time_error.h"
#include "platform/os/visible_text.h"
#include "platform/text/ascii_text.h"
#include "platform/text/translation.h"
#include "shell/choices/page_size_choice.h"
#include "shell/choices/setting_words.h"

namespace seitwerk {

namespace {

// Loads a configuration file into a map and then serves it as an Environment. read() opens and
// checks the file, and parse() hands its lines to takeLine in order, which stores each value with
// its line under the full variable name. parse() then runs readWord on the new object itself, so
// that a refused word is reported with the file and line that origin() gives. Failures leave as a
// thrown ProgramEnd, so a caller never gets a half-read object.
constexpr std::string_view kBlanks = " \t\r";

[[noreturn]] void refuseFile(const std::string& path, const std::string& why) {
  throw ProgramEnd(kRefusedSettingStatus,
                   tr("seitwerk: Konfigurationsdatei \"") + visibleName(path) + "\" " + why + "\n");
}

// The variables a file may set: SEITWERK_PRINTER, those that take a word, and
// SEITWERK_SYNTAX, SEITWERK_ZEILEN and SEITWERK_SPALTEN.
std::vector<std::string> settableVariables() {
  // takeLine accepts exactly these names and prints them in this order when it refuses another.
  std::vector<std::string> variables{"SEITWERK_PRINTER"};
  for (const WordSetting* setting : setting_words::all()) variables.push_back(setting->variable);
  variables.push_back(setting_words::kSyntax.variable);
  variables.push_back(page_size_settings::kLines.variable);
  variables.push_back(page_size_settings::kColumns.variable);
  return variables;
}

std::string listed(const std::vector<std::string>& variables) {
  std::string text;
  for (std::size_t k = 0; k < variables.size(); ++k)
    text += (k == 0 ? "" : k + 1 == variables.size() ? tr(" und ") : ", ") + settingName(variables[k]);
  return text;
}

// The line without its comment: from a `#` at its start or after a blank.
std::string_view withoutComment(std::string_view line) {
  // A `#` inside a word belongs to the value: `PRINTER = a#b # note` is cut before the second one
  // only, and the blank left at the end is trimmed by takeLine.
  for (std::size_t k = 0; k < line.size(); ++k)
    if (line[k] == '#' && (k == 0 || kBlanks.find(line[k - 1]) != std::string_view::npos)) return line.substr(0, k);
  return line;
}

// A file as ssh trusts its configuration: a regular file of the user's own or root's,
// that neither its group nor others may write.
void checkTrusted(const std::string& path, const struct stat& file) {
  if (!S_ISREG(file.st_mode)) refuseFile(path, tr("ist nicht verwendbar: sie ist keine Datei."));
  // The owner is compared with the effective user, the one whose rights the process runs with.
  if (file.st_uid != ::geteuid() && file.st_uid != 0)
    refuseFile(path, tr("ist nicht verwendbar: sie gehört einem anderen Benutzer."));
  // Only the write bits matter: mode 0644 passes, 0664 is refused.
  if ((file.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    refuseFile(path, tr("ist nicht verwendbar: andere Benutzer dürfen sie ändern (chmod go-w)."));
}

std::string wholeFile(const std::string& path, int fd) {
  std::string text;
  char chunk[4096];
  for (;;) {
    // A read may bring fewer bytes than the chunk holds, so only a count of zero means the end.
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got == 0) return text;
    // A signal that interrupts the call before any data came is no error of the file; the read is
    // simply tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) refuseFile(path, tr("kann nicht gelesen werden: ") + systemErrorText(errno));
    text.append(chunk, static_cast<std::size_t>(got));
  }
}

}  // namespace

std::optional<SettingsFile> SettingsFile::read(const std::string& path, bool required) {
  // Not blocking, so that a FIFO under the name is refused rather than waited on.
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd) {
    // ENOTDIR counts as absent as well: a part of the path that should be a directory is something
    // else. Other errors, such as a lack of permission, are refused even for a file that is not
    // required.
    if (!required && (errno == ENOENT || errno == ENOTDIR)) return std::nullopt;
    refuseFile(path, tr("kann nicht gelesen werden: ") + systemErrorText(errno));
  }
  struct stat file {};
  // The facts come from the open descriptor and not from the path, so the file that is checked is
  // the one that is read, even if the name is given to another file meanwhile.
  if (::fstat(fd.get(), &file) != 0) refuseFile(path, tr("kann nicht gelesen werden: ") + systemErrorText(errno));
  checkTrusted(path, file);
  return parse(path, wholeFile(path, fd.get()));
}

SettingsFile SettingsFile::parse(const std::string& path, std::string_view text) {
  SettingsFile settings(path);
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    settings.takeLine(text.substr(0, end), ++number);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  // This runs after the last line, so a bad word that a later line of the same name replaces is
  // not refused. The printer, the syntax and the page size are outside all() and are only stored
  // here.
  for (const WordSetting* setting : setting_words::all()) readWord(settings, *setting);
  return settings;
}

void SettingsFile::takeLine(std::string_view line, int number) {
  const std::string_view setting = trimmed(withoutComment(line), kBlanks);
  if (setting.empty()) return;
  const std::string place = "seitwerk: " + visibleName(path_) + ":" + std::to_string(number) + ": ";
  // The first `=` divides the line, so a value may hold more of them: `PRINTER = a=b` gives "a=b".
  const std::size_t equals = setting.find('=');
  // Without an `=` the name is empty, and the test below refuses the line before `equals + 1` is
  // used.
  const std::string_view name = trimmed(setting.substr(0, equals == std::string_view::npos ? 0 : equals), kBlanks);
  if (equals == std::string_view::npos || name.empty() || name.find_first_of(kBlanks) != std::string_view::npos)
    throw ProgramEnd(kRefusedSettingStatus, place + tr("die Zeile ist keine Einstellung NAME = Wert.\n"));
  const std::vector<std::string> variables = settableVariables();
  for (const std::string& variable : variables) {
    if (!sameWord(settingName(variable), name)) continue;
    // A repeated name replaces the value and the line together, so origin() points at the line
    // that counts.
    entries_[variable] = Entry{std::string(trimmed(setting.substr(equals + 1), kBlanks)), number};
    return;
  }
  throw ProgramEnd(kRefusedSettingStatus, place + quotedWord(std::string(name)) +
                                              tr(" ist keine Einstellung; erlaubt sind ") + listed(variables) +
                                              ".\n");
}

std::optional<std::string> SettingsFile::get(const std::string& name) const {
  const auto found = entries_.find(name);
  // A name with nothing after its `=` is found and gives an empty string, not nothing; readWord
  // takes both as the default.
  if (found == entries_.end()) return std::nullopt;
  return found->second.value;
}

std::string SettingsFile::origin(const std::string& name) const {
  const auto found = entries_.find(name);
  // A name the file does not set is its own origin, which refuseSetting words as the plain
  // variable.
  if (found == entries_.end()) return name;
  return visibleName(path_) + ":" + std::to_string(found->second.line);
}

}  // namespace seitwerk
