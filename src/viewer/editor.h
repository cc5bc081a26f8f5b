// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The kit's full-screen text editor in its read-only form: shows a file in a framed
// window, lets the operator move through it, find text, mark blocks and print it, and
// gives back the screen, colours, cursor, current directory and the kit's pick-list and
// message-box settings when the operator leaves. Window, colours, key table and print
// settings persist between calls.
//
// Colour slots: 1 text, 2 block marks, 3 frame and title, 4 status row, 5 prompts and
// entry fields (find prompt, printer settings), 6 to 10 reserved.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/kit/kit.h"
#include "platform/text/source_encoding.h"
#include "viewer/editor_key_table.h"
#include "viewer/editor_printout.h"

namespace seitwerk {

namespace editor_slot {
constexpr int Text = 1;
constexpr int Block = 2;
constexpr int Frame = 3;
constexpr int Status = 4;
constexpr int Prompt = 5;
}  // namespace editor_slot

class Editor {
 public:
  static constexpr std::size_t kLineLimit = 1024;
  static constexpr int kColorSlots = 10;
  // The name used when the argument names no file.
  static constexpr std::string_view kDefaultName = "NONAME.TXT  ";

  explicit Editor(Kit& kit);

  // The window of the next EditFile: corners, box style and title (at most 80), CP437
  // or as characters (a file's name).
  void SetEditorWindow(int left, int top, int right, int bottom, int style, std::string_view cp437Title);
  void SetEditorWindow(int left, int top, int right, int bottom, int style, std::u32string_view title);
  // The window of the next EditFile is the whole screen: the screen spans the display
  // while the editor is open, and the window follows the display's size.
  void SetEditorScreen(int style, std::string_view cp437Title);
  void SetEditorScreen(int style, std::u32string_view title);
  // One of the ten colour slots; a slot outside 1 to 10 is ignored.
  void SetEditorColor(int slot, int fg, int bg);
  EditorKeyTable& keyTable() { return keyTable_; }

  // Where the print command sends its bytes; without a printer it prints nothing.
  void setPrinter(EditorPrinter* printer) { printer_ = printer; }
  EditorPrintSettings& printSettings() { return printSettings_; }

  // Shows the file named in the argument, followed by option words, until the
  // operator leaves. The text is never changed and no file is written.
  void EditFile(std::string_view argument);
  // The same for a file name taken as it is, whatever words or blanks it holds (empty:
  // the default name), with the text read in the given character set. No option word
  // is looked for: this editor is always read-only and without a status row, as
  // "PLAIN NOSTATUS" asks of the one-text form.
  void EditFile(const std::string& fileName, SourceEncoding encoding);

  Kit& kit() { return kit_; }
  const BoxPlace& window() const { return window_; }
  // A window that is the whole screen takes the screen's size again; says whether it
  // changed, and then the frame is drawn anew and the inside cleared.
  bool fitWindowToScreen();
  ColorPair color(int slot) const;
  EditorPrinter* printer() { return printer_; }

 private:
  void edit(const std::string& fileName, SourceEncoding encoding);
  // The frame in its colour, with the title on top and the way out at the bottom, and
  // the inside cleared in the text's colour.
  void drawWindow(int style);
  bool checkDefaultFile(const std::string& path);
  void showText(const std::string& path, SourceEncoding encoding);

  Kit& kit_;
  BoxPlace window_{1, 1, 80, 25, box_style::Single, ""};  // its title is title_
  std::u32string title_;
  bool wholeScreen_ = false;
  std::array<ColorPair, kColorSlots> colors_;
  EditorKeyTable keyTable_;
  EditorPrintSettings printSettings_;
  EditorPrinter* printer_ = nullptr;
};

}  // namespace seitwerk
