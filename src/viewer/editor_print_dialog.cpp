// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/editor_print_dialog.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/text/cp437.h"
#include "platform/text/translation.h"

namespace seitwerk {

namespace {

// Shows the printer settings as a form of text fields and waits in it until Enter or Esc.
// PrinterSettingsDialog copies the settings into a Form of strings, then goes round a loop:
// drawForm paints the strings, one key is read, and the key ends the loop, changes the current
// field or goes to edit. Only store writes to the caller's settings, so leaving with Esc has
// nothing to undo.
constexpr int kLeft = 22, kTop = 8, kRight = 58, kBottom = 16;
constexpr int kLabelColumn = kLeft + 3;
// Labels start at column 25 and fields at 46, so a translated label longer than 21 characters
// loses its end under the field.
constexpr int kFieldColumn = kLeft + 24;
constexpr int kFieldWidth = 3;
constexpr int kFields = 4;
constexpr int kFormFeedField = 3;

// The index of a value is also its row and its place in kLabels and store: top lines, left margin,
// lines per page, form feed.
struct Form {
  std::array<std::string, kFields> values;  // digits, or "J"/"N" for the form feed
  int current = 0;
  bool freshField = true;  // the first digit typed replaces the value
};

// A field emptied with Backspace counts as 0; std::stoi would throw on it.
int valueOf(const std::string& digits) { return digits.empty() ? 0 : std::stoi(digits); }

// The form feed field keeps "J" or "N"; it shows the letter of the language on screen.
const std::string& shownAnswer(const std::string& value) {
  // Translated once, on the first call, so the language must be set before the dialog first opens.
  static const std::string kYes = tr("J"), kNo = tr("N");
  return value == "J" ? kYes : kNo;
}

void drawForm(Kit& kit, const Form& form, ColorPair field) {
  static const std::array<std::string, kFields> kLabels = {
      cp437(tr("Leerzeilen oben  :")), cp437(tr("Linker Rand      :")), cp437(tr("Zeilen pro Seite :")),
      cp437(tr("Seitenvorschub   :"))};
  TextScreen& screen = kit.screen();
  for (int i = 0; i < kFields; ++i) {
    const int row = kTop + 2 + i;
    kit.Say(kLabelColumn, row, kLabels[static_cast<std::size_t>(i)]);
    const std::string& value = i == kFormFeedField ? shownAnswer(form.values[static_cast<std::size_t>(i)])
                                                   : form.values[static_cast<std::size_t>(i)];
    // All three cells are painted, so that "54" cut to "5" leaves no old digit behind.
    for (int c = 0; c < kFieldWidth; ++c) {
      const char32_t ch =
          c < static_cast<int>(value.size()) ? static_cast<char32_t>(value[static_cast<std::size_t>(c)]) : U' ';
      screen.put(kFieldColumn + c, row, Cell{ch, field.attr()});
    }
  }
  // The cursor stands behind the value: with "54" in the third field that is column 48, row 12.
  screen.setCursor(kFieldColumn + static_cast<int>(form.values[static_cast<std::size_t>(form.current)].size()),
                   kTop + 2 + form.current);
  screen.changed();
}

void edit(Form& form, Key key) {
  std::string& value = form.values[static_cast<std::size_t>(form.current)];
  if (form.current == kFormFeedField) {
    // One character, assigned as such (GCC 12 warns falsely on a literal here at -O3).
    // Yes in German or in English, whichever language the dialog shows.
    if (key.ch == 'J' || key.ch == 'j' || key.ch == 'Y' || key.ch == 'y') value.assign(1, 'J');
    if (key.ch == 'N' || key.ch == 'n') value.assign(1, 'N');
    if (key == keys::Space) value.assign(1, value == "J" ? 'N' : 'J');
    return;
  }
  if (key == keys::Backspace) {
    if (!value.empty()) value.pop_back();
  } else if (key.ch >= '0' && key.ch <= '9') {
    // On a field just entered, 6 and 0 turn "54" into "60"; after a Backspace the digits are
    // appended to what is left.
    if (form.freshField) value.clear();
    // A digit typed into a full field is dropped.
    if (static_cast<int>(value.size()) < kFieldWidth) value.push_back(static_cast<char>(key.ch));
  } else {
    return;
  }
  form.freshField = false;
}

void store(const Form& form, EditorPrintSettings& settings) {
  settings.topLines = valueOf(form.values[0]);
  settings.leftMargin = valueOf(form.values[1]);
  // An empty field or a 0 is stored as 1.
  settings.linesPerPage = std::max(1, valueOf(form.values[2]));  // a page holds at least one line
  settings.formFeed = form.values[3] == "J";
}

}  // namespace

void PrinterSettingsDialog(Kit& kit, EditorPrintSettings& settings, ColorPair box, ColorPair field) {
  static const std::string kTitle = cp437(tr(" Druckerparameter "));
  static const std::string kHint = cp437(tr("Enter übernimmt, Esc bricht ab"));
  TextScreen& screen = kit.screen();
  const int cursorColumn = screen.cursorColumn(), cursorRow = screen.cursorRow();
  // The window is two columns and one row larger than the box, which is drawn with a shadow.
  kit.PushWindow(kLeft, kTop, kRight + 2, kBottom + 1);
  kit.PushColors();
  kit.SetColors(box.fg, box.bg, field.fg, field.bg);
  kit.DrawBox(kLeft, kTop, kRight, kBottom, box_style::Double | box_style::Shadow, kTitle);
  kit.Say(kLabelColumn, kBottom - 1, kHint);

  Form form{{std::to_string(settings.topLines), std::to_string(settings.leftMargin),
             std::to_string(settings.linesPerPage), settings.formFeed ? "J" : "N"}};
  for (;;) {
    drawForm(kit, form, field);
    const Key key = kit.keyboard().readKey();
    if (key.ch == 27) break;
    const bool next = key.ch == 13 || key == keys::Tab || key == keys::Down;
    const bool previous = key == keys::ShiftTab || key == keys::Up;
    // Must come before the field change: Enter also counts as next and would wrap to the first
    // field.
    if (key.ch == 13 && form.current == kFields - 1) {
      store(form, settings);
      break;
    }
    if (next || previous) {
      // Going back adds 3 modulo 4, so field 0 leads to field 3 without a negative index.
      form.current = (form.current + (next ? 1 : kFields - 1)) % kFields;
      form.freshField = true;
    } else {
      edit(form, key);
    }
  }
  kit.PopColors();
  kit.PopWindow();
  screen.setCursor(cursorColumn, cursorRow);
  screen.changed();
}

}  // namespace seitwerk
