// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real program in a real terminal: a command in a tmux pane (80 x 25 unless asked
// otherwise) on a tmux
// server of its own (own socket, no user configuration, no status line), with keys
// sent by name or as literal text, the screen captured cell by cell with the DOS
// attribute of every cell, and the exit status read after the command ends (the pane
// remains). The server ends with the session.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace seitwerk::testing {

// A wide character's cell holds it, the cell after it (its right half) no text; a
// combining mark is in its character's cell.
struct ScreenCell {
  std::string text = " ";  // the character as UTF-8
  std::uint8_t ch = ' ';   // the same in CP437 ('?' without a CP437 form)
  std::uint8_t attr = 0x07;
};

// A captured pane: rows and columns count from 1, as on the text screen.
class CapturedScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  // Parses `capture-pane -p -e -N` output of a pane of that size; the SGR state
  // carries across lines.
  static CapturedScreen parse(const std::string& captured, int columns = kColumns, int rows = kRows);

  int columns() const { return columns_; }
  int rows() const { return static_cast<int>(rows_.size()); }
  const ScreenCell& at(int column, int row) const;
  std::uint8_t attr(int column, int row) const { return at(column, row).attr; }
  // The characters of a row, from a column on for a length, as UTF-8.
  std::string text(int column, int row, int length) const;
  std::string rowText(int row) const { return text(1, row, columns_); }
  // All rows, one a line, for failure messages.
  std::string dump() const;

 private:
  int columns_ = kColumns;
  std::vector<std::vector<ScreenCell>> rows_;
};

// Where an ASCII terminal's screen does not show each cell as the UTF-8 terminal's
// does where that is ASCII, a wide character's right half as a blank and '?' for
// anything else, in the same colours: a line "column,row: ..." each; empty where none.
std::string differencesFromAscii(const CapturedScreen& utf8, const CapturedScreen& ascii);

class TmuxSession {
 public:
  struct Options {
    std::vector<std::string> command;                // executed directly, no shell
    std::map<std::string, std::string> environment;  // set for the command
    std::filesystem::path workingDirectory;          // empty: the test's own
    std::string term = "tmux-256color";              // TERM inside the pane
    int columns = CapturedScreen::kColumns;
    int rows = CapturedScreen::kRows;
  };
  static constexpr std::chrono::milliseconds kDefaultTimeout{10'000};

  explicit TmuxSession(const Options& options);
  // NOLINTNEXTLINE(bugprone-exception-escape): a tmux that cannot be run to stop the server ends the tests
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // tmux key names: "Enter", "Escape", "F2", "S-F1", "C-c", "Up", "BSpace", ...
  void sendKeys(const std::vector<std::string>& names);
  // Literal text, each character as typed.
  void type(const std::string& text);

  // Makes the pane this size, as a user would by resizing the terminal window.
  void resize(int columns, int rows);

  CapturedScreen capture();
  // Polls until the condition holds or the time is up; says whether it held.
  bool waitFor(const std::function<bool(const CapturedScreen&)>& condition,
               std::chrono::milliseconds timeout = kDefaultTimeout);
  bool waitForText(int column, int row, const std::string& text,
                   std::chrono::milliseconds timeout = kDefaultTimeout);
  bool waitForExit(std::chrono::milliseconds timeout = kDefaultTimeout);

  bool exited();
  // The command's exit status, once it has ended by itself; nothing if a signal ended it.
  std::optional<int> exitStatus();
  // The signal that ended the command; nothing if it ended by itself or still runs.
  std::optional<int> exitSignal();
  bool alternateScreenOn();
  bool cursorVisible();
  // The process id of the command.
  int pid();

  // What the pane shows as plain text, with the lines scrolled off above it (after
  // the command ended: the normal screen, up to tmux's "Pane is dead" line).
  std::string plainText();
  // A tmux format for the pane, e.g. "#{cursor_x}".
  std::string query(const std::string& format);

 private:
  struct Ending {
    bool ended = false;
    std::optional<int> status;
    std::optional<int> signal;
  };
  Ending ending();
  std::string tmux(const std::vector<std::string>& arguments, bool mustSucceed = true);

  std::string socket_;
  int columns_, rows_;  // the pane's size
  int commandPid_ = 0;
  std::filesystem::path configFile_;
};

// The processes whose parent is `pid` (a command started through a shell).
std::vector<int> childProcesses(int pid);

}  // namespace seitwerk::testing
