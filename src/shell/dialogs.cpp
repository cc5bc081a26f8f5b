// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/dialogs.h"

#include <unistd.h>

#include <string>

#include "platform/kit/field_entry.h"
#include "platform/kit/file_picker.h"
#include "platform/kit/pick_list.h"
#include "platform/os/directory_search.h"
#include "platform/os/run_time_error.h"
#include "platform/text/cp437.h"
#include "platform/text/translation.h"

namespace seitwerk {

namespace {

// Shadow, growing effect, single-line frame.
constexpr int kDialogStyle = box_style::Shadow | box_style::Grow | box_style::Single;

struct ListDialog {
  int left, top, right, bottom;
  const char* title;  // UTF-8
  std::int32_t items;
  std::int32_t start;
};

// The list's item number: the low byte of the result, Esc taking the start item. A list
// that could not be shown gives a number outside the list.
std::int32_t runList(Kit& kit, const ListDialog& dialog, const PickItemText& itemText) {
  SetPickWindow(kit, dialog.left, dialog.top, dialog.right, dialog.bottom, kDialogStyle, cp437(dialog.title));
  const std::int32_t item = PickList(kit, itemText, 1, dialog.items, dialog.start) & 0xFF;
  return item == 0 ? dialog.start : item;
}

bool inList(const ListDialog& dialog, std::int32_t item) { return item >= 1 && item <= dialog.items; }

std::string numberItem(long number) { return rightAligned(number, 9); }

}  // namespace

Dialogs::Dialogs(Kit& kit, JobRequest& settings) : kit_(kit), settings_(settings) {}

bool Dialogs::SelectFile() {
  for (;;) {
    SetPickWindow(kit_, 2, 3, 22, 13, kDialogStyle, tr("Dateien"));
    const PickedEntry picked = PickFile(kit_, "*.* NORMAL+DIRECTORY");
    // The whole name, exactly as it is: a Linux name may be longer than the 80
    // characters a DOS path had and may end in blanks, and a cut or trimmed one would
    // name another file, or none. Only the empty result is "nothing chosen".
    settings_.FileName = picked.name;
    if (picked.name.empty()) return false;
    if (picked.attributes != attribute::Directory) {
      kit_.Say(2, 5, Blanks(15));
      kit_.Say(2, 6, Blanks(15));
      return true;
    }
    if (chdir(picked.name.c_str()) != 0) raiseRunTimeErrorFromErrno(picked.name);
  }
}

void Dialogs::SelectPrintMode() {
  // The folded booklet is the fourth entry, under the three of old; the window grows by
  // its row.
  static const ListDialog kDialog{16, 3, 34, 8, tr("Druckmodus"), 4, 1};
  static const std::string kItems[] = {tr(" 2 Seiten/Blatt"), tr(" 4 Seiten/Blatt"), tr(" Buchmodus"),
                                       tr(" Heftmodus")};
  static constexpr char kModes[] = {print_mode::TwoUp, print_mode::FourUp, print_mode::Booklet, print_mode::Folded};
  const std::int32_t item =
      runList(kit_, kDialog, [](std::int32_t i) { return kItems[static_cast<std::size_t>(i - 1)]; });
  if (inList(kDialog, item)) settings_.PrintMode = kModes[item - 1];
}

void Dialogs::SelectTabWidth() {
  static const ListDialog kDialog{35, 3, 60, 14, tr("Zeichen pro TAB"), 10, 6};
  const std::int32_t item = runList(kit_, kDialog, [](std::int32_t i) { return numberItem(i + 2); });
  if (inList(kDialog, item)) settings_.TabWidth = static_cast<std::uint8_t>(item + 2);
}

void Dialogs::SelectMarginTrim() {
  static const ListDialog kDialog{40, 3, 60, 14, tr("Randlöschung"), 10, 1};
  const std::int32_t item = runList(kit_, kDialog, [](std::int32_t i) { return numberItem(i - 1); });
  if (inList(kDialog, item)) settings_.MarginTrim = static_cast<std::uint8_t>(item - 1);
}

void Dialogs::AskSheetNumber() {
  kit_.PushWindow(53, 3, 76, 9);
  kit_.PushColors();
  kit_.SetColors(0, 3, 14, 0);
  kit_.DrawBox(53, 3, 74, 7, kDialogStyle, tr("Einzelblatt"));
  kit_.Say(55, 4, tr("Kleinste Seite des"));
  kit_.Say(55, 5, tr("zu druckenden"));
  FieldEntry fields(kit_);
  fields.SayGet(55, 6, tr("Blattes  "), settings_.SheetNumber, 3, 0);
  fields.PICTURE("@K");
  if (fields.ReadGets() > 0) settings_.SheetNumber = 0;
  kit_.PopColors();
  kit_.PopWindow();
}

}  // namespace seitwerk
