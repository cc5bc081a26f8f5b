// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/seitwerk_pane.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "platform/screen/text_screen.h"

namespace seitwerk::testing {

namespace {

// Drives the program under test as a user would: starts it in a tmux pane, sends keys and polls
// the captured screen until the expected one is there. One of the start methods must come first,
// since typing, waiting and recording all use the session it creates. Most waits go through
// await(), which turns a timeout into an exception carrying the screen. Recorded terminal bytes go
// to a log file in the pane's own directory, and everShown() replays such a recording to find text
// that may have been on the screen only briefly.
std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Inside single quotes sh treats no character specially except the quote itself, so that is the
// only one replaced: it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

SeitwerkPane::SeitwerkPane(std::string binary) : binary_(std::move(binary)) {
  // create_directory makes one level only; root_ is a member and so already built when this body
  // runs.
  std::filesystem::create_directory(work());
  std::filesystem::create_directory(temp());
}

void SeitwerkPane::writeFile(const std::string& relativePath, const std::string& bytes) const {
  const std::filesystem::path path = work() / relativePath;
  std::filesystem::create_directories(path.parent_path());
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the program can be asked to open it.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string SeitwerkPane::printerOutput() const { return fileBytes(printerFile()); }

TmuxSession& SeitwerkPane::start(const std::map<std::string, std::string>& environment) {
  return startCommand({binary_}, environment);
}

// sh -c takes the words after its script as $0 and $1, so both paths arrive as parameters and the
// script needs no quoting for them. A relative input path is looked up from work(), where the pane
// starts.
TmuxSession& SeitwerkPane::startWithInput(const std::string& standardInput,
                                          const std::map<std::string, std::string>& environment) {
  // The shell gives way to the program, which keeps the pane's process id.
  return startCommand({"sh", "-c", "exec \"$0\" < \"$1\"", binary_, standardInput}, environment);
}

TmuxSession& SeitwerkPane::startCommand(const std::vector<std::string>& command,
                                        const std::map<std::string, std::string>& environment) {
  TmuxSession::Options options;
  options.command = command;
  // The terminal is a UTF-8 one whatever locale the tests run in, unless a test says otherwise;
  // long lines are split and cut as the golden files have them, unless a test says otherwise.
  options.environment = {{"SEITWERK_PRINTER", "file:" + printerFile().string()},
                         {"SEITWERK_UMBRUCH", "aus"},
                         {"TEMP", temp().string()},
                         {"LANG", "C.UTF-8"},
                         {"LC_CTYPE", ""},
                         {"LC_ALL", ""}};
  // Applied after the defaults, so a test's value wins. The empty LC_ALL and LC_CTYPE count as
  // unset and leave the choice to LANG; a test that sets LC_ALL overrides both others.
  for (const auto& [name, value] : environment) options.environment[name] = value;
  options.workingDirectory = work();
  options.columns = columns_;
  options.rows = rows_;
  // The new session is built before the old one is destroyed, so for a moment two run side by
  // side, each on its own socket. A reference returned by an earlier start is dead after this
  // line.
  session_ = std::make_unique<TmuxSession>(options);
  return *session_;
}

CapturedScreen SeitwerkPane::await(const std::function<bool(const CapturedScreen&)>& condition,
                                   const std::string& what) {
  if (!session_->waitFor(condition))
    throw std::runtime_error("timed out waiting for " + what + "; the screen:\n" + session_->capture().dump());
  // A fresh capture, not the one that met the condition: if the program is still drawing, the two
  // can differ. awaitSteady() narrows that gap.
  return session_->capture();
}

CapturedScreen SeitwerkPane::awaitSteady(const std::function<bool(const CapturedScreen&)>& condition,
                                         const std::string& what) {
  // Lives across the polls of one wait. It starts empty, so the first capture cannot count as
  // steady and at least two are needed. The attributes go into the compared string too, so a bar
  // that moves by colour alone still counts as a change.
  std::string previous;
  return await(
      [&](const CapturedScreen& screen) {
        std::string shown;
        for (int row = 1; row <= screen.rows(); ++row)
          for (int column = 1; column <= screen.columns(); ++column)
            shown += screen.at(column, row).text + static_cast<char>(screen.attr(column, row));
        const bool steady = condition(screen) && shown == previous;
        previous = shown;
        return steady;
      },
      what + " (steady)");
}

CapturedScreen SeitwerkPane::awaitText(int column, int row, const std::string& text) {
  int cells = 0;  // UTF-8 lead bytes: one a screen cell
  // Bytes of the form 10xxxxxx continue a character and are left out: "für" has four bytes but
  // counts three cells.
  for (char c : text) cells += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return await([&](const CapturedScreen& s) { return s.text(column, row, cells) == text; },
               "\"" + text + "\" at " + std::to_string(column) + "," + std::to_string(row));
}

CapturedScreen SeitwerkPane::awaitMainMenu(int barColumn) {
  return awaitSteady(
      [&](const CapturedScreen& s) {
        // The text of the menu does not tell where the bar stands, so the attribute at barColumn
        // is checked along with it.
        return s.text(74, 1, 5) == "Hilfe" && s.attr(barColumn, 1) == makeAttr(0, 7) &&
               s.text(18, 20, 8) == "Seitwerk";
      },
      "the main menu with the bar at column " + std::to_string(barColumn));
}

void SeitwerkPane::awaitExit() {
  if (!session_->waitForExit())
    throw std::runtime_error("the program did not end; the screen:\n" + session_->capture().dump());
}

void SeitwerkPane::chooseFile(const std::string& name) {
  session_->type("D");
  // Waiting for the name before Enter makes sure the dialog is open; a key sent earlier could
  // reach the menu instead.
  awaitText(4, 4, name);
  session_->sendKeys({"Enter"});
  awaitText(2, 3, name);
}

void SeitwerkPane::chooseMode(const std::string& key, const std::string& label) {
  session_->type("M");
  awaitText(17, 6, " Buchmodus");
  session_->type(key);
  session_->sendKeys({"Enter"});
  awaitText(16, 3, label);
}

void SeitwerkPane::awaitRefeedPrompt() {
  await(
      [](const CapturedScreen& s) {
        return s.rowText(11).find("Wenn der Drucker fertig ist,") != std::string::npos;
      },
      "the re-feed prompt");
}

std::optional<int> SeitwerkPane::quit() {
  session_->type("E");
  awaitExit();
  // Asked only after the exit has been seen. It is empty if a signal ended the program.
  return session_->exitStatus();
}

std::string SeitwerkPane::consoleText() {
  std::string text = session_->plainText();
  // Removes each line end, the wrapped ones and the real ones alike, so a message is found whole
  // but separate messages run together.
  std::erase(text, '\n');
  return text;
}

void SeitwerkPane::startRecording() {
  const std::string socket = session_->query("#{socket_path}");
  // Quoted twice because two shells read it: the one std::system starts takes off the outer
  // quotes, and the one tmux runs for the pipe takes off those around the log path. The log is
  // appended to, so a later recording adds to an earlier one.
  const std::string command = "tmux -S " + shellQuoted(socket) + " pipe-pane -o -t seitwerk " +
                              shellQuoted("cat >> " + shellQuoted((root() / "terminal.log").string()));
  if (std::system(command.c_str()) != 0) throw std::runtime_error("tmux pipe-pane failed");
}

std::string SeitwerkPane::recorded() const { return fileBytes(root() / "terminal.log"); }

bool SeitwerkPane::awaitRecorded(const std::string& bytes) const {
  // 200 tries 25 ms apart make about five seconds. The log is written by a separate cat process,
  // so bytes may reach it later than the screen.
  for (int attempt = 0; attempt < 200; ++attempt) {
    if (recorded().find(bytes) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

bool everShown(const std::string& recording, int column, int row, const std::string& text) {
  // Only the wanted row is kept, one string a cell, since text written to other rows cannot affect
  // the answer.
  std::vector<std::string> line(CapturedScreen::kColumns, " ");
  auto shows = [&] {
    std::string shown;
    for (int c = column; c <= CapturedScreen::kColumns; ++c) shown += line[c - 1];
    return shown.rfind(text, 0) == 0;
  };
  int cursorRow = 1;
  int cursorColumn = 1;
  std::size_t at = 0;
  while (at < recording.size()) {
    const auto byte = static_cast<unsigned char>(recording[at]);
    if (byte == 0x1b && at + 1 < recording.size() && recording[at + 1] == '[') {
      // A control sequence runs up to its first byte from 0x40 to 0x7e, which names it; only H,
      // the cursor move, is acted on.
      std::size_t end = at + 2;
      while (end < recording.size() && (recording[end] < 0x40 || recording[end] > 0x7e)) ++end;
      if (end < recording.size() && recording[end] == 'H') {
        const std::string parameters = recording.substr(at + 2, end - at - 2);
        const std::size_t semicolon = parameters.find(';');
        // atoi stops at the semicolon, so "12;40" gives row 12 and column 40. Missing or zero
        // values become 1, as a terminal reads them.
        cursorRow = std::atoi(parameters.c_str());
        cursorColumn = semicolon == std::string::npos ? 1 : std::atoi(parameters.c_str() + semicolon + 1);
        if (cursorRow < 1) cursorRow = 1;
        if (cursorColumn < 1) cursorColumn = 1;
      }
      at = end + 1;
    } else if (byte == 0x1b) {
      at += 2;
    } else if (byte < 0x20) {
      ++at;
    } else {
      std::size_t length = 1;
      while (at + length < recording.size() && (static_cast<unsigned char>(recording[at + length]) & 0xC0) == 0x80)
        ++length;
      if (cursorRow == row && cursorColumn <= CapturedScreen::kColumns) {
        line[cursorColumn - 1] = recording.substr(at, length);
        // Checked after each character written to the row, so text that is overwritten later is
        // still found.
        if (shows()) return true;
      }
      ++cursorColumn;
      at += length;
    }
  }
  return false;
}

std::string screenDifferences(const CapturedScreen& before, const CapturedScreen& after) {
  std::ostringstream out;
  int shown = 0;
  for (int row = 1; row <= std::max(before.rows(), after.rows()); ++row)
    for (int column = 1; column <= std::max(before.columns(), after.columns()); ++column) {
      // at() also answers for cells outside a screen, so screens of different sizes can be
      // compared up to the larger one.
      const ScreenCell& a = before.at(column, row);
      const ScreenCell& b = after.at(column, row);
      if (a.text == b.text && a.attr == b.attr) continue;
      // Counts all differences but prints the first ten: with 12 there are ten lines and then "...
      // 12 cells differ".
      if (shown++ < 10)
        out << column << "," << row << ": '" << a.text << "' " << int(a.attr) << " -> '" << b.text << "' "
            << int(b.attr) << "\n";
    }
  if (shown > 10) out << "... " << shown << " cells differ\n";
  return out.str();
}

}  // namespace seitwerk::testing
