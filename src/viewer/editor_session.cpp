// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/editor_session.h"

#include <algorithm>

#include "platform/kit/message_box.h"
#include "platform/text/cp437.h"
#include "platform/text/cp437_text.h"
#include "platform/text/screen_text.h"
#include "platform/text/translation.h"
#include "platform/text/utf8.h"
#include "viewer/editor_print_dialog.h"

namespace seitwerk {

namespace {

// Lets a reader move through, search, mark and print a text that stays unchanged. Each round of
// run fits the window, draws, reads a key and hands it to handle, which moves the cursor, opens a
// prompt or box, or answers Leave. Cursor and scroll position are indexes into the text, and draw
// subtracts one from the other to place the cursor on screen. For that the cursor must lie inside
// the shown area, which moveTo ensures through keepCursorVisible and layOut by clamping.
constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kCtrlW = 23;
constexpr std::size_t kFindLength = 40;

// The letter of the second key of a Ctrl+K or Ctrl+Q command: typed either way, or
// with Ctrl held.
char commandLetter(Key key) {
  // Ctrl+F arrives as 6, and 'A' + 6 - 1 is 'F'.
  if (key.ch >= 1 && key.ch <= 26) return static_cast<char>('A' + key.ch - 1);
  if (key.ch >= 'a' && key.ch <= 'z') return static_cast<char>(key.ch - 'a' + 'A');
  return static_cast<char>(key.ch);
}

// Ctrl with a letter gives its place in the alphabet, so 'K' is tested as 11.
bool isCtrl(Key key, char letter) { return key.ch == letter - 'A' + 1; }

// Only a to z are folded; other letters, umlauts among them, must match exactly.
char32_t foldCase(char32_t c) { return (c >= U'a' && c <= U'z') ? c - 32 : c; }

bool sameGlyph(const Glyph& a, const Glyph& b) { return foldCase(a.ch) == foldCase(b.ch) && a.marks == b.marks; }

// Where the text occurs in the line from a column on, ignoring the case of ASCII letters.
std::optional<std::size_t> findInLine(const EditorLine& line, const EditorLine& what, std::size_t from) {
  // An empty search text would otherwise match at any place.
  if (what.empty() || line.size() < what.size()) return std::nullopt;
  // In a line of 10 cells a text of 3 is tried up to cell 7; a start beyond that gives no match.
  for (std::size_t at = from; at + what.size() <= line.size(); ++at) {
    std::size_t i = 0;
    while (i < what.size() && sameGlyph(line[at + i], what[i])) ++i;
    if (i == what.size()) return at;
  }
  return std::nullopt;
}

// A control code of the text shows as its CP437 glyph, NUL as a blank.
char32_t shownCharacter(char32_t ch) { return ch < 0x20 || ch == 0x7F ? cp437Character(static_cast<char>(ch)) : ch; }

}  // namespace

// The session keeps references to the editor and its kit, so both must outlive it. layOut has to
// run here because the area members have no initial values.
EditorSession::EditorSession(Editor& editor, std::vector<EditorLine> lines)
    : editor_(editor), kit_(editor.kit()), lines_(std::move(lines)) {
  for (const EditorLine& line : lines_) widestLine_ = std::max(widestLine_, line.size());
  layOut();
}

void EditorSession::layOut() {
  const BoxPlace& window = editor_.window();
  const int inset = (window.style & box_style::FrameMask) == box_style::NoFrame ? 0 : 1;
  areaLeft_ = window.left + inset;
  areaTop_ = window.top + inset;
  // A framed window from column 1 to 80 leaves 78 columns. The minimum of 1 keeps the upper bounds
  // of the clamps below from falling under the lower ones.
  areaColumns_ = std::max(1, window.right - window.left + 1 - 2 * inset);
  areaRows_ = std::max(1, window.bottom - window.top + 1 - 2 * inset);
  const std::size_t rows = static_cast<std::size_t>(areaRows_);
  const std::size_t columns = static_cast<std::size_t>(areaColumns_);
  line_ = std::clamp(line_, topLine_, topLine_ + rows - 1);
  column_ = std::clamp(column_, leftColumn_, leftColumn_ + columns - 1);
}

void EditorSession::run() {
  kit_.CursorOn();
  for (;;) {
    // Also after a box that was open when the display changed its size.
    if (editor_.fitWindowToScreen()) layOut();
    draw();
    const Key key = kit_.keyboard().readKey();
    // A Resize key only starts the next round, where the window is fitted again.
    if (key != keys::Resize && handle(key) == Next::Leave) return;
  }
}

EditorSession::Next EditorSession::handle(Key key) {
  // q leaves as the pagers do; a reader tries it first.
  if (key.ch == kEsc || key.ch == 'q' || key.ch == 'Q' || key.ch == kCtrlW || key == keys::alt('X') ||
      key == keys::alt('Q'))
    return Next::Leave;
  if (isCtrl(key, 'K')) return handleBlockPrefix();
  if (isCtrl(key, 'Q')) {
    handleQuickPrefix();
    return Next::Stay;
  }
  // The table comes before the built-in movement keys, so an entry for an extended key, even
  // Nothing, takes that key away from them.
  if (key.ch == 0) {
    if (const auto command = editor_.keyTable().find(key.scan)) {
      runCommand(*command);
      return Next::Stay;
    }
  }
  if (key == keys::Up || isCtrl(key, 'E'))
    moveBy(-1, 0);
  else if (key == keys::Down || isCtrl(key, 'X'))
    moveBy(1, 0);
  else if (key == keys::Left || isCtrl(key, 'S'))
    moveBy(0, -1);
  else if (key == keys::Right || isCtrl(key, 'D'))
    moveBy(0, 1);
  else if (key == keys::PgUp || isCtrl(key, 'R'))
    page(-1);
  else if (key == keys::PgDn || isCtrl(key, 'C'))
    page(1);
  else if (key == keys::Home)
    moveTo(line_, 0);
  else if (key == keys::End)
    moveTo(line_, lineLength(line_));
  else if (key == keys::CtrlHome || key == keys::CtrlPgUp)
    moveTo(0, 0);
  else if (key == keys::CtrlEnd || key == keys::CtrlPgDn)
    moveTo(lastLine(), lineLength(lastLine()));
  else if (isCtrl(key, 'L'))
    findAgain();
  // Typing and every editing key leave the text as it is.
  return Next::Stay;
}

// Waits for the second key of the command; a key without a meaning here is swallowed. The marks
// may be set in either order, since inBlock judges them only when drawing.
EditorSession::Next EditorSession::handleBlockPrefix() {
  switch (commandLetter(kit_.keyboard().readKey())) {
    case 'B':
      blockBegin_ = Position{line_, column_};
      blockHidden_ = false;
      break;
    case 'K':
      blockEnd_ = Position{line_, column_};
      blockHidden_ = false;
      break;
    // Hiding keeps both marks, so the same command brings the block back.
    case 'H': blockHidden_ = !blockHidden_; break;
    case 'D':
    case 'X':
    case 'Q': return Next::Leave;  // nothing to save, nothing to ask
    default: break;
  }
  return Next::Stay;
}

void EditorSession::handleQuickPrefix() {
  switch (commandLetter(kit_.keyboard().readKey())) {
    case 'F': findText(); break;
    case 'R': moveTo(0, 0); break;
    case 'C': moveTo(lastLine(), lineLength(lastLine())); break;
    case 'S': moveTo(line_, 0); break;
    case 'D': moveTo(line_, lineLength(line_)); break;
    // Without a mark the cursor stays where it is.
    case 'B':
      if (blockBegin_) moveTo(blockBegin_->line, blockBegin_->column);
      break;
    case 'K':
      if (blockEnd_) moveTo(blockEnd_->line, blockEnd_->column);
      break;
    default: break;
  }
}

void EditorSession::runCommand(EditorCommand command) {
  switch (command) {
    case EditorCommand::Print: print(); break;
    // The dialog works on the editor's own settings, which print reads later.
    case EditorCommand::PrinterSettings:
      PrinterSettingsDialog(kit_, editor_.printSettings(), editor_.color(editor_slot::Frame),
                            editor_.color(editor_slot::Prompt));
      break;
    case EditorCommand::Find: findText(); break;
    // Saving, opening, the directory and the default extension have no place in a
    // read-only text; the editor's own help is not part of this kit.
    default: break;
  }
}

void EditorSession::moveTo(std::size_t line, std::size_t column, bool forward) {
  line_ = std::min(line, lastLine());
  // The limit is the widest line, not the current one, so the cursor keeps its column when it
  // crosses shorter lines and may stand behind their end.
  column_ = std::min(column, widestLine_);
  // The cursor stands on a wide character's own cell, never on its right half.
  while (column_ > 0 && column_ < lineLength(line_) && lines_[line_][column_].ch == kRightHalf)
    forward ? ++column_ : --column_;
  keepCursorVisible();
}

void EditorSession::moveBy(long lines, long columns) {
  const long line = std::max(0L, static_cast<long>(line_) + lines);
  const long column = std::max(0L, static_cast<long>(column_) + columns);
  moveTo(static_cast<std::size_t>(line), static_cast<std::size_t>(column), columns > 0);
}

// Scrolls first and then moves the cursor by the same amount, which keeps its row on screen in the
// middle of the text. With 100 lines and 20 rows the top stops at 80, so from top 70 and cursor 75
// the result is top 80 and cursor 95.
void EditorSession::page(long pages) {
  const long rows = areaRows_;
  const long lastTop = std::max(0L, static_cast<long>(lines_.size()) - rows);
  topLine_ = static_cast<std::size_t>(std::clamp(static_cast<long>(topLine_) + pages * rows, 0L, lastTop));
  moveBy(pages * rows, 0);
}

void EditorSession::keepCursorVisible() {
  const std::size_t rows = static_cast<std::size_t>(areaRows_);
  const std::size_t columns = static_cast<std::size_t>(areaColumns_);
  if (line_ < topLine_) topLine_ = line_;
  if (line_ >= topLine_ + rows) topLine_ = line_ - rows + 1;
  // A wide character under the cursor is shown whole.
  const std::size_t width = column_ < lineLength(line_) && isWide(lines_[line_][column_]) ? 2 : 1;
  if (column_ < leftColumn_) leftColumn_ = column_;
  // With 78 columns shown from 0, a wide character at column 77 needs 79, so the view starts at 1.
  // In a window one column wide, min keeps the view from starting past the cursor.
  if (column_ + width > leftColumn_ + columns) leftColumn_ = column_ + std::min(width, columns) - columns;
}

void EditorSession::findText() {
  static const std::string kPrompt = cp437(tr("Suchen nach: "));
  const std::optional<std::string> what = promptForText(kPrompt);
  // Esc or an empty input leaves the former search text in place for Ctrl+L.
  if (!what || what->empty()) return;
  // The typed CP437 bytes become cells like those of the text, so that findInLine can compare
  // glyph by glyph.
  findWhat_ = cellText(cp437Characters(*what));
  findAgain();
}

void EditorSession::findAgain() {
  if (findWhat_.empty()) return;
  // Starts one cell after the cursor, so that a repeated search goes on from the last match. Later
  // lines are searched from cell 0, and the search ends at the last line without wrapping to the
  // top.
  std::size_t from = column_ + 1;
  for (std::size_t line = line_; line < lines_.size(); ++line, from = 0) {
    if (const auto at = findInLine(lines_[line], findWhat_, from)) {
      moveTo(line, *at);
      return;
    }
  }
  static const std::string kNotFound = cp437(tr("CENTERTEXTSuchtext nicht gefunden.;Taste drücken..."));
  MessageBox(kit_, kNotFound, "");
}

// A line of input on the window's top row, over the frame; Enter takes it, Esc drops it.
std::optional<std::string> EditorSession::promptForText(const std::string& prompt) {
  TextScreen& screen = kit_.screen();
  const int row = editor_.window().top;
  const int column = editor_.window().left + 1;
  const TextScreen::SavedCells border = screen.saveRow(row);
  const std::uint8_t attr = editor_.color(editor_slot::Prompt).attr();
  std::string typed;
  std::optional<std::string> result;
  for (;;) {
    const std::string shown = prompt + typed;
    for (std::size_t i = 0; i < shown.size(); ++i)
      screen.put(column + static_cast<int>(i), row, Cell{cp437ToUnicode(static_cast<std::uint8_t>(shown[i])), attr});
    // This blank lies under the cursor and also wipes the last character after a Backspace.
    screen.put(column + static_cast<int>(shown.size()), row, Cell{' ', attr});
    screen.setCursor(column + static_cast<int>(shown.size()), row);
    screen.changed();
    const Key key = kit_.keyboard().readKey();
    if (key.ch == kEsc) break;
    if (key.ch == 13) {
      result = typed;
      break;
    }
    if (key == keys::Backspace) {
      if (!typed.empty()) typed.pop_back();
      // Brings the frame back behind the shortened input, where the former cursor blank would
      // otherwise remain.
      screen.restoreRow(row, border);
    } else if (key.ch >= ' ' && typed.size() < kFindLength) {
      typed.push_back(static_cast<char>(key.ch));
    }
  }
  screen.restoreRow(row, border);
  screen.changed();
  return result;
}

void EditorSession::print() {
  static const std::string kAsk = cp437(tr("Drucken ?"));
  // Yes in German or in English.
  const Key answer = MessageBox(kit_, kAsk, "JjYyNn\x1b");
  if (answer.ch != 'J' && answer.ch != 'j' && answer.ch != 'Y' && answer.ch != 'y') return;
  EditorPrinter* printer = editor_.printer();
  // The editor may have no printer; a yes then has no effect.
  if (!printer || lines_.empty()) return;  // an empty text is no print job
  std::vector<std::u32string> printed;
  printed.reserve(lines_.size());
  // The whole text is printed, whatever block is marked.
  for (const EditorLine& line : lines_) printed.push_back(charactersOf(line));
  printer->printText(printed, editor_.printSettings());
}

bool EditorSession::inBlock(std::size_t line, std::size_t column) const {
  // A missing mark, or an end that is not after the beginning, means no block.
  if (blockHidden_ || !blockBegin_ || !blockEnd_ || !(*blockBegin_ < *blockEnd_)) return false;
  const Position here{line, column};
  return *blockBegin_ <= here && here < *blockEnd_;
}

void EditorSession::draw() {
  TextScreen& screen = kit_.screen();
  const std::uint8_t text = editor_.color(editor_slot::Text).attr();
  const std::uint8_t block = editor_.color(editor_slot::Block).attr();
  for (int row = 0; row < areaRows_; ++row) {
    const std::size_t line = topLine_ + static_cast<std::size_t>(row);
    // Rows below the last line have no text and are filled with blanks.
    const EditorLine* shown = line < lines_.size() ? &lines_[line] : nullptr;
    for (int cell = 0; cell < areaColumns_; ++cell) {
      const std::size_t column = leftColumn_ + static_cast<std::size_t>(cell);
      const bool hasChar = shown && column < shown->size();
      Glyph glyph = hasChar ? (*shown)[column] : Glyph{};
      // A wide character cut by the window's edge shows as a blank.
      const bool cut = (cell == 0 && glyph.ch == kRightHalf) || (cell == areaColumns_ - 1 && isWide(glyph));
      if (cut) glyph = Glyph{};
      // Cells behind a line's end keep the text colour, even inside a block.
      const std::uint8_t attr = hasChar && inBlock(line, column) ? block : text;
      screen.put(areaLeft_ + cell, areaTop_ + row, Cell{shownCharacter(glyph.ch), attr, glyph.marks});
    }
  }
  screen.setCursor(areaLeft_ + static_cast<int>(column_ - leftColumn_),
                   areaTop_ + static_cast<int>(line_ - topLine_));
  screen.changed();
}

}  // namespace seitwerk
