// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/tmux_session.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/text/character_columns.h"
#include "platform/text/cp437.h"
#include "platform/text/utf8.h"

// Runs a command in a tmux server of its own and reads the pane back as cells with DOS colour
// attributes. Operations on a session start a tmux client through run() and reach the server by
// the socket name drawn in the constructor. capture() hands the client's output to
// CapturedScreen::parse(), and the waiting methods poll either that or ending(). The pane outlives
// its command, so the last screen and the exit status can be read until the destructor stops the
// server. Callers count rows and columns from 1, the vectors behind them from 0.
extern char** environ;

namespace seitwerk::testing {
namespace {

// ANSI numbers colours red-green-blue, DOS blue-green-red; the swap is its own inverse.
constexpr int kDosOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A status of -1 means that the program did not end by exiting, for instance because a signal
// killed it. The output holds standard output and standard error mixed.
struct CommandResult {
  int status = -1;
  std::string output;
};

// Runs a program directly (no shell) with the test's environment less tmux's own
// variables, so that a test started inside tmux does not talk to the user's server.
CommandResult run(const std::vector<std::string>& argv) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string variable = *entry;
    if (!variable.starts_with("TMUX=") && !variable.starts_with("TMUX_PANE=")) environment.push_back(variable);
  }
  // These hold bare pointers into argv and environment, so neither may change or go before the
  // spawn. Both lists end with a null pointer, as the exec family requires.
  std::vector<char*> args, envp;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);

  int pipeFds[2];
  // Close-on-exec keeps the raw pipe ends out of the child; the copies made on descriptors 1 and 2
  // do not carry the flag. A stray write end left open would keep the read loop below from seeing
  // the end of the output.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  // An empty standard input keeps the child from reading the terminal the tests run in.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  // Returns an error number instead of setting errno, and looks the program up in PATH.
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  CommandResult result;
  if (spawned != 0) {
    ::close(pipeFds[0]);
    throw std::runtime_error("cannot start " + argv[0]);
  }
  char buffer[4096];
  // Read to the end before waiting for the child: a child with more output than the pipe holds
  // would block on writing while the parent blocked on its exit. An interrupted read is tried
  // again.
  for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    result.output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string shellQuoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string trimmedLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// The process id keeps test programs running at once apart, and the random part keeps the sessions
// within one program apart. The config file is named after it too.
std::string uniqueSocketName() {
  std::random_device random;
  std::ostringstream name;
  name << "seitwerk-test-" << ::getpid() << "-" << std::hex << random() << random();
  return name.str();
}

// The wait status of a process that has ended but is not yet reaped, from field 52
// (exit_code) of /proc/PID/stat; nothing for a process that runs or is gone.
std::optional<int> zombieWaitStatus(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  // The last parenthesis is taken, as the command name in field 2 may itself contain blanks and
  // parentheses.
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(line.substr(close + 2));  // from field 3, the state, on
  std::vector<std::string> values;
  for (std::string value; fields >> value;) values.push_back(value);
  // values[0] is field 3, so field 52 is at index 49.
  constexpr std::size_t kExitCodeField = 52 - 3;
  if (values.empty() || values[0] != "Z" || values.size() <= kExitCodeField) return std::nullopt;
  // This is the raw wait status, not the exit code: an exit with 3 reads 768 here, and the caller
  // takes it apart with WIFEXITED and WEXITSTATUS.
  return std::stoi(values[kExitCodeField]);
}

// Index 1, ANSI red, gives DOS 4; index 9, its bright form, gives 8 + 4 = 12. Only indexes 0 to 15
// may be passed.
int dosColourOfIndexed(int index) { return index < 8 ? kDosOfAnsi[index] : 8 + kDosOfAnsi[index & 7]; }

// The colours of the SGR state, as DOS colour numbers.
struct SgrState {
  int foreground = 7;
  int background = 0;

  void apply(const std::string& parameters) {
    std::vector<int> codes;
    std::string number;
    // The added semicolon closes the last number. An empty parameter counts as 0, so a bare ESC[m
    // gives the one code 0 and resets the colours.
    for (char c : parameters + ";") {
      if (c == ';' || c == ':') {
        codes.push_back(number.empty() ? 0 : std::stoi(number));
        number.clear();
      } else {
        number += c;
      }
    }
    for (std::size_t i = 0; i < codes.size(); ++i) {
      // Codes without a branch below, such as 1 for bold, change nothing: brightness comes only
      // from the bright colour codes.
      const int code = codes[i];
      if (code == 0) {
        *this = SgrState{};
      } else if (code >= 30 && code <= 37) {
        // Code 31 gives DOS colour 4, and its bright form 91 gives 12 in the next branch.
        foreground = kDosOfAnsi[code - 30];
      } else if (code >= 90 && code <= 97) {
        foreground = 8 + kDosOfAnsi[code - 90];
      } else if (code == 39) {
        foreground = 7;
      } else if (code >= 40 && code <= 47) {
        background = kDosOfAnsi[code - 40];
      } else if (code >= 100 && code <= 107) {
        background = 8 + kDosOfAnsi[code - 100];
      } else if (code == 49) {
        background = 0;
      } else if ((code == 38 || code == 48) && i + 1 < codes.size()) {
        // 38;5;9 sets the foreground to 12. An index of 16 or more leaves the colour as it was.
        // Either way the two extra parameters are skipped, so that they are not taken for codes of
        // their own.
        if (codes[i + 1] == 5 && i + 2 < codes.size()) {
          if (codes[i + 2] < 16) (code == 38 ? foreground : background) = dosColourOfIndexed(codes[i + 2]);
          i += 2;
        } else if (codes[i + 1] == 2) {
          i += 4;  // a true colour has no DOS number
        }
      }
    }
  }
  // Background in the high four bits, foreground in the low four: 15 on 1 gives 0x1F.
  std::uint8_t attr() const { return static_cast<std::uint8_t>((background << 4) | foreground); }
};

}  // namespace

CapturedScreen CapturedScreen::parse(const std::string& captured, int columns, int rows) {
  CapturedScreen screen;
  screen.columns_ = columns;
  // Kept across line ends, so a colour set in one row holds in the next until a sequence changes
  // it.
  SgrState sgr;
  std::vector<ScreenCell> row;
  // Brings a row to exactly `columns` cells, filling or cutting it, so that at() can index it
  // after checking only the bounds. The clear() after the move puts the vector back into a known
  // empty state for the next row.
  auto endRow = [&] {
    row.resize(static_cast<std::size_t>(columns));
    screen.rows_.push_back(std::move(row));
    row.clear();
  };
  for (std::size_t at = 0; at < captured.size();) {
    const auto byte = static_cast<unsigned char>(captured[at]);
    if (byte == '\n') {
      endRow();
      ++at;
    } else if (byte == 0x1B && at + 1 < captured.size() && captured[at + 1] == '[') {
      std::size_t end = at + 2;
      while (end < captured.size() && !(captured[end] >= 0x40 && captured[end] <= 0x7E)) ++end;
      // Only sequences ending in m carry colours; others are skipped whole. One cut off by the end
      // of the capture moves `at` past the end and so finishes the loop.
      if (end < captured.size() && captured[end] == 'm') sgr.apply(captured.substr(at + 2, end - at - 2));
      at = end + 1;
    } else if (byte == 0x1B) {
      at += 2;  // a character set choice and the like: no cell
    } else {
      // The lead byte tells the length: below 0x80 one byte, below 0xE0 two, below 0xF0 three,
      // otherwise four.
      const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
      const std::string character = captured.substr(at, length);
      const Utf8Step step = decodeUtf8Step(character, 0);
      // Bytes that do not decode count as one column, so the cells after them keep their places.
      const int width = step.kind == Utf8Step::Kind::Character ? characterColumns(step.codePoint) : 1;
      at += length;
      // If the last cell is the empty right half of a wide character, the mark belongs to the cell
      // before it. A mark at the start of a row has no cell to join and gets one of its own.
      if (width == 0 && !row.empty()) {
        // A combining mark: tmux gives it with the character of its cell.
        ScreenCell& over = row.back().text.empty() && row.size() > 1 ? row[row.size() - 2] : row.back();
        over.text += character;
        over.ch = '?';
        continue;
      }
      ScreenCell cell;
      cell.text = character;
      const std::string cp437Form = cp437(cell.text);
      // A character whose CP437 form is not a single byte is shown as '?' here; its UTF-8 text
      // stays in `text`.
      cell.ch = cp437Form.size() == 1 ? static_cast<std::uint8_t>(cp437Form[0]) : '?';
      cell.attr = sgr.attr();
      row.push_back(std::move(cell));
      // A wide character's right half: a cell of no text of its own.
      if (width == 2) row.push_back(ScreenCell{"", 0, sgr.attr()});
    }
  }
  // Closes a last row without a line end. After a final line end the row is empty and no extra one
  // is added.
  if (!row.empty()) endRow();
  // Brings the screen to the asked number of rows, with default cells where the capture gave
  // fewer.
  screen.rows_.resize(static_cast<std::size_t>(rows), std::vector<ScreenCell>(static_cast<std::size_t>(columns)));
  return screen;
}

const ScreenCell& CapturedScreen::at(int column, int row) const {
  // Static, so the returned reference stays valid; callers may read past the edges without
  // checking first.
  static const ScreenCell kOutside{};
  if (row < 1 || row > static_cast<int>(rows_.size()) || column < 1 || column > columns_) return kOutside;
  return rows_[row - 1][column - 1];
}

// The length counts cells, not bytes: three cells holding "für" give four bytes. The right half of
// a wide character takes a cell but adds no text.
std::string CapturedScreen::text(int column, int row, int length) const {
  std::string result;
  for (int i = 0; i < length; ++i) result += at(column + i, row).text;
  return result;
}

std::string CapturedScreen::dump() const {
  std::string result;
  for (int row = 1; row <= rows(); ++row) result += rowText(row) + "\n";
  return result;
}

TmuxSession::TmuxSession(const Options& options)
    : socket_(uniqueSocketName()), columns_(options.columns), rows_(options.rows) {
  // A config file of its own takes the place of the user's, whose settings could change what the
  // screen shows.
  configFile_ = std::filesystem::temp_directory_path() / (socket_ + ".conf");
  {
    // The block closes the stream, so the file is complete before tmux reads it.
    std::ofstream config(configFile_);
    config << "set -g status off\n"
           << "set -g remain-on-exit on\n"
           << "set -g default-terminal \"" << options.term << "\"\n";
  }
  // tmux runs the command line through a shell; exec replaces that shell, so the pane's process id
  // is the command's own. The words are quoted to arrive there unchanged.
  std::string command = "exec";
  for (const std::string& word : options.command) command += " " + shellQuoted(word);
  std::vector<std::string> arguments = {"new-session", "-d",
                                        "-s",          "seitwerk",
                                        "-x",          std::to_string(options.columns),
                                        "-y",          std::to_string(options.rows)};
  if (!options.workingDirectory.empty()) {
    arguments.push_back("-c");
    arguments.push_back(options.workingDirectory.string());
  }
  for (const auto& [name, value] : options.environment) {
    arguments.push_back("-e");
    // NOLINTNEXTLINE(performance-inefficient-string-concatenation): once a variable
    arguments.push_back(name + "=" + value);
  }
  arguments.push_back(command);
  tmux(arguments);
  // Remembered now because ending() may need it to find the command's /proc entry after its end.
  commandPid_ = pid();
}

// NOLINTNEXTLINE(bugprone-exception-escape): a tmux that cannot be run to stop the server ends the tests
TmuxSession::~TmuxSession() {
  // A failure status is accepted here, as the server may already be gone.
  tmux({"kill-server"}, false);
  std::error_code ignored;
  std::filesystem::remove(configFile_, ignored);
}

std::string TmuxSession::tmux(const std::vector<std::string>& arguments, bool mustSucceed) {
  // The first call starts the server, which reads the config file then; later calls reach the same
  // server by the socket name.
  std::vector<std::string> argv = {"tmux", "-L", socket_, "-f", configFile_.string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  CommandResult result = run(argv);
  if (mustSucceed && result.status != 0)
    throw std::runtime_error("tmux " + arguments.front() + " failed: " + result.output);
  return result.output;
}

void TmuxSession::sendKeys(const std::vector<std::string>& names) {
  std::vector<std::string> arguments = {"send-keys", "-t", "seitwerk"};
  arguments.insert(arguments.end(), names.begin(), names.end());
  tmux(arguments);
}

// With -l the text is sent as it is: "Enter" types five letters here, while sendKeys() presses the
// key.
void TmuxSession::type(const std::string& text) { tmux({"send-keys", "-t", "seitwerk", "-l", text}); }

void TmuxSession::resize(int columns, int rows) {
  tmux({"resize-window", "-t", "seitwerk", "-x", std::to_string(columns), "-y", std::to_string(rows)});
  // Updated only after tmux has accepted the size, as capture() cuts and fills its rows to these
  // numbers.
  columns_ = columns;
  rows_ = rows;
}

CapturedScreen TmuxSession::capture() {
  // -e keeps the colour sequences and -N the blanks at line ends; without the latter, coloured
  // blanks there would be missing.
  return CapturedScreen::parse(tmux({"capture-pane", "-p", "-e", "-N", "-t", "seitwerk"}), columns_, rows_);
}

bool TmuxSession::waitFor(const std::function<bool(const CapturedScreen&)>& condition,
                          std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Checked before the deadline, so even a timeout of zero looks at the screen once.
    if (condition(capture())) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool TmuxSession::waitForText(int column, int row, const std::string& text, std::chrono::milliseconds timeout) {
  // CP437 has one byte a character, so the size of the converted text serves as the number of
  // cells.
  const int length = static_cast<int>(cp437(text).size());
  return waitFor([&](const CapturedScreen& screen) { return screen.text(column, row, length) == text; }, timeout);
}

bool TmuxSession::waitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!exited()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

std::string TmuxSession::query(const std::string& format) {
  return trimmedLine(tmux({"display-message", "-p", "-t", "seitwerk", format}));
}

// The pane is dead once its pty closes, which may be before tmux has reaped the
// process: only then is the status or the signal known.
TmuxSession::Ending TmuxSession::ending() {
  // A command that exited with 0 answers "1:0:", which splits into dead 1, status "0" and an empty
  // signal. While the pane lives, the first part is not 1 and an empty Ending goes back.
  const std::string answer = query("#{pane_dead}:#{pane_dead_status}:#{pane_dead_signal}");
  const std::size_t first = answer.find(':');
  const std::size_t second = answer.find(':', first + 1);
  Ending ending;
  if (first == std::string::npos || second == std::string::npos || answer.substr(0, first) != "1") return ending;
  const std::string status = answer.substr(first + 1, second - first - 1);
  const std::string signal = answer.substr(second + 1);
  if (!status.empty()) ending.status = std::stoi(status);
  if (!signal.empty() && signal != "0") ending.signal = std::stoi(signal);
  // tmux 3.3 at times leaves the ended command unreaped: its zombie still tells.
  if (!ending.status && !ending.signal) {
    if (auto waitStatus = zombieWaitStatus(commandPid_)) {
      if (WIFEXITED(*waitStatus)) ending.status = WEXITSTATUS(*waitStatus);
      if (WIFSIGNALED(*waitStatus)) ending.signal = WTERMSIG(*waitStatus);
    }
  }
  // Tests whether a value is there, not what it is, so an exit status of 0 counts as ended.
  ending.ended = ending.status || ending.signal;
  return ending;
}

bool TmuxSession::exited() { return ending().ended; }
// Asks tmux anew and does not wait: before the end it is empty, so call waitForExit() first. It is
// empty as well when a signal ended the command.
std::optional<int> TmuxSession::exitStatus() { return ending().status; }
std::optional<int> TmuxSession::exitSignal() { return ending().signal; }

bool TmuxSession::alternateScreenOn() { return query("#{alternate_on}") == "1"; }

bool TmuxSession::cursorVisible() { return query("#{cursor_flag}") == "1"; }

int TmuxSession::pid() { return std::stoi(query("#{pane_pid}")); }

// Reads from the start of the history, not just the visible rows, and without colour sequences.
std::string TmuxSession::plainText() { return tmux({"capture-pane", "-p", "-S", "-", "-t", "seitwerk"}); }

std::vector<int> childProcesses(int pid) {
  std::vector<int> children;
  std::error_code error;
  // With the error code given, a /proc that cannot be opened yields an empty loop and not an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // A process may end between the listing and this read; it is then passed over.
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid ...: the command name may hold blanks and parentheses.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(line.substr(close + 1));
    std::string state;
    int parent = 0;
    // For "12 (a b) S 7 ..." the state is S and the parent 7, so 12 is a child of 7. Only direct
    // children are listed.
    if (fields >> state >> parent && parent == pid) children.push_back(std::stoi(name));
  }
  return children;
}

std::string differencesFromAscii(const CapturedScreen& utf8, const CapturedScreen& ascii) {
  const auto isAscii = [](const std::string& text) {
    return text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80;
  };
  std::string differences;
  for (int row = 1; row <= utf8.rows(); ++row)
    for (int column = 1; column <= utf8.columns(); ++column) {
      const ScreenCell& wide = utf8.at(column, row);
      const ScreenCell& narrow = ascii.at(column, row);
      // What the ASCII screen should show: an ASCII character as itself, any other as "?", and the
      // empty right half of a wide character as a blank. So "ü" is expected as "?", and a wide
      // character as "?" and a blank. The attributes must be equal in all cases.
      const std::string expected = isAscii(wide.text) ? wide.text : wide.text.empty() ? " " : "?";
      if (narrow.text != expected || narrow.attr != wide.attr)
        differences += std::to_string(column) + "," + std::to_string(row) + ": \"" + narrow.text + "\" for \"" +
                       wide.text + "\"\n";
    }
  return differences;
}

}  // namespace seitwerk::testing
