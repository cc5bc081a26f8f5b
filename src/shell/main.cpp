// SPDX-License-Identifier: GPL-3.0-or-later
// Seitwerk: prints text files on a DeskJet in landscape, two pages a sheet side.
// main() reads the call and runs the menu or a print without it; a bad call is
// refused before anything is opened.

#include <csignal>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "platform/os/environment.h"
#include "platform/os/exit_status.h"
#include "platform/os/program_end.h"
#include "platform/os/visible_text.h"
#include "platform/text/translation.h"
#include "shell/choices/configuration.h"
#include "shell/command_line.h"
#include "shell/programs.h"

namespace {

std::string currentDirectory() {
  std::error_code error;
  const auto path = std::filesystem::current_path(error);
  return error ? std::string(".") : path.string();
}

// The installed help file: beside the program's own prefix, where it was installed,
// or in the source tree for a program run from its build directory.
std::string helpDirectory() {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  const fs::path candidates[] = {
      error ? fs::path() : exe.parent_path().parent_path() / "share" / "seitwerk",
      SEITWERK_DATA_DIR,
      SEITWERK_SOURCE_DATA_DIR,
  };
  for (const fs::path& dir : candidates)
    if (!dir.empty() && fs::exists(dir / "seitwerk.doc", error)) return dir.string();
  return SEITWERK_DATA_DIR;
}

// The message catalogues: beside the program's own prefix, where it was installed, or
// the build's own for a program run from its build directory. English is the one
// catalogue that every build has.
std::string catalogueDirectory() {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  const fs::path candidates[] = {
      error ? fs::path() : exe.parent_path().parent_path() / "share" / "locale",
      SEITWERK_LOCALE_DIR,
      SEITWERK_BUILD_LOCALE_DIR,
  };
  for (const fs::path& dir : candidates)
    if (!dir.empty() && fs::exists(dir / "en" / "LC_MESSAGES" / "seitwerk.mo", error)) return dir.string();
  return SEITWERK_LOCALE_DIR;
}

// The manual page of this program: installed beside its prefix, else the checkout's
// own for a program run from its build directory, else where it was installed
// (compressed, as a package puts it, or not).
std::string manualPage() {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  // The page in the language of the messages first (below man/LANG/), then the German.
  std::vector<fs::path> pages;
  for (const fs::path& language : {fs::path(seitwerk::tr("Handbuchsprache", ".")), fs::path(".")}) {
    const fs::path installed = fs::path(SEITWERK_MAN_DIR) / language / "man1" / "seitwerk.1";
    if (!error) {
      const fs::path beside = exe.parent_path().parent_path() / "share" / "man" / language / "man1" / "seitwerk.1";
      pages.insert(pages.end(), {beside, fs::path(beside.string() + ".gz")});
    }
    pages.insert(pages.end(), {fs::path(SEITWERK_SOURCE_DATA_DIR) / language / "seitwerk.1", installed,
                               fs::path(installed.string() + ".gz")});
  }
  for (const fs::path& page : pages)
    if (fs::exists(page, error)) return page.lexically_normal().string();
  return (fs::path(SEITWERK_SOURCE_DATA_DIR) / "seitwerk.1").string();
}

}  // namespace

// NOLINTNEXTLINE(bugprone-exception-escape): runMenu and runPrint take every exception; before them only want of memory
int main(int argc, char** argv) {
  using namespace seitwerk;
  // A scheduler or reader that went away is a write error where the write happens (a
  // printer that is not ready), never the end of the program.
  std::signal(SIGPIPE, SIG_IGN);
  startTranslation(catalogueDirectory());
  const auto parsed = parseCommandLine(std::vector<std::string>(argv, argv + argc));
  if (const auto* error = std::get_if<UsageError>(&parsed)) {
    std::cerr << visibleConsoleText(error->message);
    return kUsageStatus;
  }
  const CommandLine& commandLine = std::get<CommandLine>(parsed);
  switch (commandLine.action) {
    case ProgramAction::Help: std::cout << helpText(manualPage()); return 0;
    case ProgramAction::Version: std::cout << versionText(); return 0;
    default: break;
  }
  ProcessEnvironment process;
  std::optional<ConfiguredEnvironment> configured;
  try {
    configured.emplace(process, ConfigurationCall{commandLine.configFile, commandLine.noConfig});
  } catch (const ProgramEnd& refused) {
    std::cerr << visibleConsoleText(refused.consoleText());
    return refused.status();
  }
  // The options stand in front of the variables they replace, the variables in front of
  // the configuration files.
  OverlayEnvironment environment(*configured, commandLine.environment, commandLine.origins);
  const ProgramPlace place{currentDirectory(), helpDirectory()};
  if (commandLine.action == ProgramAction::Print) return runPrint(commandLine, environment, place);
  return runMenu(commandLine, environment, place);
}
