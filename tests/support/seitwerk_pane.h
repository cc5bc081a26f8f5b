// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built program in a tmux pane (80 x 25 unless asked otherwise) on a world of its own: a working directory
// that the file dialog lists, a page-file directory (TEMP) and a printer file, the last
// two outside the working directory so that the dialog shows only what a test puts
// there. Waiting helpers throw with the screen in the message when the time is up, so a
// test stops at the step that went wrong.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/temporary_directory.h"
#include "support/tmux_session.h"

namespace seitwerk::testing {

class SeitwerkPane {
 public:
  explicit SeitwerkPane(std::string binary);

  std::filesystem::path work() const { return root_.path() / "work"; }
  std::filesystem::path temp() const { return root_.path() / "temp"; }
  std::filesystem::path printerFile() const { return root_.path() / "printer.out"; }
  std::filesystem::path root() const { return root_.path(); }
  // Writes a file below the working directory, creating its folders.
  void writeFile(const std::string& relativePath, const std::string& bytes) const;
  std::string printerOutput() const;

  // The size of the pane that the next start opens.
  void setPaneSize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
  }
  // Starts the program; `environment` adds to or replaces SEITWERK_PRINTER, TEMP and the
  // locale (LANG=C.UTF-8, LC_CTYPE and LC_ALL empty).
  TmuxSession& start(const std::map<std::string, std::string>& environment = {});
  // Starts the program with its standard input read from that path.
  TmuxSession& startWithInput(const std::string& standardInput,
                              const std::map<std::string, std::string>& environment = {});
  TmuxSession& session() { return *session_; }

  // Waits until the condition holds; throws naming `what` with the screen otherwise.
  CapturedScreen await(const std::function<bool(const CapturedScreen&)>& condition, const std::string& what);
  // As await, and the screen then also unchanged in the next capture: the program draws
  // in steps and the terminal may show one half done, so whole-screen comparisons use this.
  CapturedScreen awaitSteady(const std::function<bool(const CapturedScreen&)>& condition, const std::string& what);
  CapturedScreen awaitText(int column, int row, const std::string& text);
  // The menu bar is up with the bar on the item at `column` and the start-up box shown,
  // the screen steady.
  CapturedScreen awaitMainMenu(int barColumn = 5);
  void awaitExit();

  // The steps of the menu that the printing tests share, each waiting for its result:
  // the file dialog ("D") on the name shown first, taken with Enter, the name then in
  // row 2; the mode menu ("M") with the key, row 3 then showing the label.
  void chooseFile(const std::string& name);
  void chooseMode(const std::string& key, const std::string& label);
  // Waits for the box that asks for the sheets to be fed again.
  void awaitRefeedPrompt();
  // "E" and the end of the program; its exit status.
  std::optional<int> quit();
  // What the terminal shows after the end, its lines joined: a long message wraps.
  std::string consoleText();

  // Records from now on every byte the program writes to the terminal.
  void startRecording();
  std::string recorded() const;
  // Waits until the recording holds the bytes; says whether it came to.
  bool awaitRecorded(const std::string& bytes) const;

 private:
  TmuxSession& startCommand(const std::vector<std::string>& command,
                            const std::map<std::string, std::string>& environment);

  std::string binary_;
  int columns_ = CapturedScreen::kColumns;
  int rows_ = CapturedScreen::kRows;
  TemporaryDirectory root_;
  std::unique_ptr<TmuxSession> session_;
};

// Whether bytes written to an 80 x 25 terminal (a recording) showed the UTF-8 text at
// that column and row at some moment; cursor moves (CSI row;col H) are followed, other
// escape sequences are passed over, and cells not written count as blank.
bool everShown(const std::string& recording, int column, int row, const std::string& text);

// Every cell and attribute of two screens; empty when they agree, else the first cells
// that differ.
std::string screenDifferences(const CapturedScreen& before, const CapturedScreen& after);

}  // namespace seitwerk::testing
