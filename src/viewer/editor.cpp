// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/editor.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/kit/message_box.h"
#include "platform/os/run_time_error.h"
#include "platform/screen/cell_text.h"
#include "platform/text/cp437.h"
#include "platform/text/screen_text.h"
#include "platform/text/translation.h"
#include "viewer/editor_options.h"
#include "viewer/editor_session.h"
#include "viewer/editor_text.h"

namespace seitwerk {

namespace {

// What EditFile gives back on leaving.
class SavedState {
 public:
  // Copies everything at construction, so it has to be made before the editor touches screen or
  // settings. Destruction gives nothing back: restore() must be called, and once only, because its
  // PopColors answers the PushColors made here.
  explicit SavedState(Kit& kit)
      : kit_(kit),
        screen_(kit.screen().saveRect(1, 1, TextScreen::kColumns, TextScreen::kRows)),
        cursorColumn_(kit.screen().cursorColumn()),
        cursorRow_(kit.screen().cursorRow()),
        cursorVisible_(kit.screen().cursorVisible()),
        spanned_(kit.screen().spansDisplay()),
        settings_(kit.settings()),
        directory_(currentDirectory()) {
    kit.PushColors();
  }

  void restore() {
    TextScreen& screen = kit_.screen();
    // The span goes back first, so that the saved cells land on a screen laid out as it was when
    // they were taken.
    screen.spanDisplay(spanned_);
    screen.restoreRect(1, 1, TextScreen::kColumns, TextScreen::kRows, screen_);
    screen.setCursor(cursorColumn_, cursorRow_);
    screen.setCursorVisible(cursorVisible_);
    screen.changed();
    kit_.PopColors();
    KitSettings& settings = kit_.settings();
    // Only the message-box and pick-list settings are put back, field by field. A further setting
    // that the editor changes needs its own line here, or the change outlives the editor.
    settings.messageBoxFrame = settings_.messageBoxFrame;
    settings.messageBoxText = settings_.messageBoxText;
    settings.messageBoxTop = settings_.messageBoxTop;
    settings.messageBoxStyle = settings_.messageBoxStyle;
    settings.messageBoxTitle = settings_.messageBoxTitle;
    settings.pickSearch = settings_.pickSearch;
    settings.pickList = settings_.pickList;
    settings.pickBar = settings_.pickBar;
    settings.pickWindow = settings_.pickWindow;
    // Comes last because it can raise an error; by then the screen, colours and settings are
    // already the caller's again. An empty name means the directory could not be read at the
    // start, and then it is left alone.
    if (directory_.empty() || ::chdir(directory_.c_str()) == 0) return;
    // A directory that is gone is a path that is not found.
    if (errno == ENOENT || errno == ENOTDIR) raiseRunTimeError(error_code::PathNotFound, directory_);
    raiseRunTimeErrorFromErrno(directory_);
  }

 private:
  // With the error_code argument a failure gives an empty path instead of an exception.
  static std::string currentDirectory() {
    std::error_code error;
    return std::filesystem::current_path(error).string();
  }

  Kit& kit_;
  TextScreen::SavedCells screen_;
  int cursorColumn_, cursorRow_;
  bool cursorVisible_;
  bool spanned_;
  KitSettings settings_;
  std::string directory_;
};

// For the reading notice only. The dots are worked out on the text, without looking at the disk:
// "../x.txt" in /a/b becomes /a/x.txt. If no absolute path can be formed, the path is shown as
// given.
std::string absolutePath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(path, error);
  return error ? path : full.lexically_normal().string();
}

}  // namespace

Editor::Editor(Kit& kit) : kit_(kit) {
  colors_ = {ColorPair{7, 1}, ColorPair{1, 7}, ColorPair{15, 1}, ColorPair{0, 3}, ColorPair{0, 7},
             ColorPair{7, 0}, ColorPair{7, 0}, ColorPair{7, 0},  ColorPair{7, 0}, ColorPair{7, 0}};
}

void Editor::SetEditorWindow(int left, int top, int right, int bottom, int style, std::string_view cp437Title) {
  SetEditorWindow(left, top, right, bottom, style, cp437Characters(cp437Title));
}

void Editor::SetEditorWindow(int left, int top, int right, int bottom, int style, std::u32string_view title) {
  window_ = BoxPlace{left, top, right, bottom, style, ""};
  title_ = std::u32string(title.substr(0, 80));
  wholeScreen_ = false;
}

void Editor::SetEditorScreen(int style, std::string_view cp437Title) {
  SetEditorScreen(style, cp437Characters(cp437Title));
}

void Editor::SetEditorScreen(int style, std::u32string_view title) {
  SetEditorWindow(1, 1, TextScreen::kColumns, TextScreen::kRows, style, title);
  // Must follow the call above, which clears the flag for windows of a fixed size.
  wholeScreen_ = true;
}

// A redraw leaves the inside blank, so the caller has to draw the text again when this returns
// true.
bool Editor::fitWindowToScreen() {
  const TextScreen& screen = kit_.screen();
  if (!wholeScreen_ || (window_.right == screen.columns() && window_.bottom == screen.rows())) return false;
  window_.right = screen.columns();
  window_.bottom = screen.rows();
  drawWindow(window_.style & ~box_style::Grow);  // it is open already
  return true;
}

void Editor::SetEditorColor(int slot, int fg, int bg) {
  if (slot < 1 || slot > kColorSlots) return;
  // Slots count from 1 and the array from 0: slot 10 is the last element, index 9.
  colors_[static_cast<std::size_t>(slot - 1)] = ColorPair{fg, bg};
}

ColorPair Editor::color(int slot) const {
  if (slot < 1 || slot > kColorSlots) return ColorPair{};
  return colors_[static_cast<std::size_t>(slot - 1)];
}

void Editor::EditFile(std::string_view argument) {
  // The option words are split off so that they do not end up in the file name; of the parsed
  // result only that name is used.
  edit(parseEditorOptions(argument).fileName, SourceEncoding::Cp437);
}

void Editor::EditFile(const std::string& fileName, SourceEncoding encoding) { edit(fileName, encoding); }

// Frames the whole visit: save, draw the window, show the text, restore. It returns only when the
// operator has left or the default name was refused.
void Editor::edit(const std::string& fileName, SourceEncoding encoding) {
  // Has to stand before SetMessageBox and spanDisplay, or restore() would give back the editor's
  // own values.
  SavedState saved(kit_);
  // The editor's own message boxes: centred, double frame with a shadow, no title.
  SetMessageBox(kit_, 0, box_style::Double | box_style::Shadow, "");

  if (wholeScreen_) {
    kit_.screen().spanDisplay(true);
    // Read after spanDisplay, since spanning the display can change the screen's size.
    window_.right = kit_.screen().columns();
    window_.bottom = kit_.screen().rows();
  }
  drawWindow(window_.style);

  const std::string name = fileName.empty() ? TrimRight(kDefaultName) : fileName;
  // Only the default name is checked beforehand; a name that was given goes straight to showText.
  // After a refusal the editor shows no text, but restore() still runs.
  if (!fileName.empty() || checkDefaultFile(name)) showText(name, encoding);
  saved.restore();
}

void Editor::drawWindow(int style) {
  const ColorPair frame = color(editor_slot::Frame);
  const ColorPair text = color(editor_slot::Text);
  // Only the normal pair changes; the enhanced pair is passed back as it stands.
  kit_.SetColors(frame.fg, frame.bg, kit_.colors().enhanced.fg, kit_.colors().enhanced.bg);
  kit_.DrawBox(window_.left, window_.top, window_.right, window_.bottom, style, title_);
  const bool framed = (style & box_style::FrameMask) != box_style::NoFrame;
  const int inset = framed ? 1 : 0;
  // The inset keeps the frame: a framed window from 1,1 to 80,25 is filled from 2,2 to 79,24, one
  // without a frame right to its edges.
  kit_.screen().fill(window_.left + inset, window_.top + inset, window_.right - inset, window_.bottom - inset,
                     Cell{' ', text.attr()});
  // A reader who has never met the editor learns from its frame how to get out again.
  static const std::string kWayOut = cp437(tr(" Esc oder q: zurück zum Menü "));
  // The columns between the corners. For a window from 1 to 80 that is 78; the German hint has 29
  // characters, so it starts at column 1 + 1 + 24 = 26. The size is taken from the CP437 form,
  // where each character is one byte, and a window too narrow for the hint goes without it.
  const int room = window_.right - window_.left - 1;
  if (framed && room >= static_cast<int>(kWayOut.size()))
    kit_.Say(window_.left + 1 + (room - static_cast<int>(kWayOut.size())) / 2, window_.bottom, kWayOut);
  kit_.screen().changed();
}

// The default name in the current directory: an existing file is shown; otherwise it
// must be possible to create one there, which is tried and undone at once.
bool Editor::checkDefaultFile(const std::string& path) {
  std::error_code error;
  if (std::filesystem::exists(path, error)) return true;
  // O_EXCL makes the call fail if the file already exists, so the unlink below can only remove the
  // empty file made here.
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (descriptor >= 0) {
    ::close(descriptor);
    ::unlink(path.c_str());
    return true;
  }
  static const std::string kInvalid =
      cp437("CENTERTEXT" + std::string(kDefaultName) + tr(" ungültiger Dateiname. ;Taste drücken..."));
  MessageBox(kit_, kInvalid, "");
  return false;
}

// The top border serves as a notice line while the file loads, and gets its title back before the
// session starts.
void Editor::showText(const std::string& path, SourceEncoding encoding) {
  TextScreen& screen = kit_.screen();
  // Taken before the notice is written, as the title cannot be read from the row afterwards.
  const TextScreen::SavedCells border = screen.saveRow(window_.top);
  static const std::u32string kReading = cp437Characters(cp437(tr("Lesen  ")));
  const std::u32string reading = kReading + displayCharacters(absolutePath(path));
  // The lower bound matters for a window one column wide, where the sum is -1: cast to size_t it
  // would become a huge length.
  const int room = std::max(0, window_.right - window_.left - 1);  // over the border, inside the corners
  kit_.Say(window_.left + 1, window_.top,
           charactersOf(leadingCells(cellText(reading), static_cast<std::size_t>(room))));

  EditorText text = loadEditorText(path, kLineLimit, encoding);
  // A text that was cut is not refused: after the message the session opens with the lines that
  // were loaded.
  if (!text.complete) {
    static const std::string kTooLong = cp437(tr("CENTERTEXTHöchstens ") + std::to_string(kLineLimit) +
                                              tr(" Zeilen zulässig;Datei nicht vollständig eingeladen.;"
                                                 "Taste drücken..."));
    MessageBox(kit_, kTooLong, "");
  }
  screen.restoreRow(window_.top, border);
  screen.changed();

  // The session takes over the lines, so text.lines must not be used after this.
  EditorSession session(*this, std::move(text.lines));
  session.run();
}

}  // namespace seitwerk
