// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/kit/file_picker.h"

#include <algorithm>
#include <new>
#include <vector>

#include "platform/kit/pick_list.h"
#include "platform/os/directory_search.h"
#include "platform/screen/cell_text.h"
#include "platform/text/cp437.h"
#include "platform/text/screen_text.h"
#include "platform/text/translation.h"

namespace seitwerk {

namespace {

constexpr int kWindowWidth = 16;
// Besides the text shown a row holds a blank before it and one after it.
constexpr int kRowMargin = 2;
constexpr char32_t kCutMark = U'»';

struct Offered {
  DirectoryEntry entry;
  std::u32string shown;  // a blank, then the name as the screen shows it
  std::string order;     // what the list is sorted by: the text shown in CP437, so far as it goes
};

struct Options {
  bool normal = false;
  bool directories = false;
};

Options optionsOf(std::string_view words) {
  return {words.find("NORMAL") != std::string_view::npos, words.find("DIRECTORY") != std::string_view::npos};
}

bool isOffered(const DirectoryEntry& entry, const Options& options) {
  // Dot names are the hidden ones; the parent stays, shown as "[..]".
  if (entry.name.starts_with('.') && entry.name != "..") return false;
  const std::uint8_t attributes = entry.attributes & ~attribute::Archive;
  if (attributes == attribute::Directory) return options.directories;
  return attributes == 0 && options.normal;
}

template <typename Text>
Text framed(const DirectoryEntry& entry, const Text& name) {
  const bool directory = (entry.attributes & attribute::Directory) != 0;
  Text text(1, ' ');
  if (directory) text.push_back('[');
  text += name;
  if (directory) text.push_back(']');
  return text;
}

// Ends a text longer than the cells of a row in the cut mark.
void cutToRow(std::u32string& shown, std::size_t cells) { shown = cutToCells(shown, cells, kCutMark); }

// The window's right edge: wide enough for the longest text shown, never narrower than
// the picker's 16 columns, and at most the screen's edge.
int rightEdgeFor(const std::vector<Offered>& entries, int left) {
  std::size_t longest = 0;
  for (const Offered& offered : entries) longest = std::max(longest, cellCount(offered.shown) + 1);
  const int width = std::max(kWindowWidth, static_cast<int>(longest) + kRowMargin);
  return std::min(left + width - 1, TextScreen::kColumns);
}

std::vector<Offered> listEntries(const std::string& mask, const Options& options) {
  std::vector<Offered> files, directories;
  for (DirectoryEntry& entry : searchDirectory(".", mask)) {
    if (!isOffered(entry, options)) continue;
    std::u32string shown = framed(entry, displayCharacters(entry.name));
    std::string order = framed(entry, displayCp437(entry.name));
    auto& group = (entry.attributes & attribute::Directory) ? directories : files;
    group.push_back({std::move(entry), std::move(shown), std::move(order)});
  }
  // In the order of the CP437 codes, as the list has always been; names that CP437
  // alone cannot tell apart go by their characters, then by their bytes.
  const auto byShownText = [](const Offered& a, const Offered& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.shown != b.shown ? a.shown < b.shown : a.entry.name < b.entry.name;
  };
  std::sort(files.begin(), files.end(), byShownText);
  std::sort(directories.begin(), directories.end(), byShownText);
  files.insert(files.end(), std::make_move_iterator(directories.begin()),
               std::make_move_iterator(directories.end()));
  return files;
}

// The box that stands in for an empty list; only Esc closes it.
void showNoFiles(Kit& kit, const BoxPlace& window) {
  static const std::string kTitle = cp437(tr("<Esc> Taste drücken"));
  const int left = window.left, top = window.top, right = left + 21, bottom = top + 2;
  TextScreen& screen = kit.screen();
  const TextScreen::SavedCells saved = screen.saveRect(left, top, right + 2, bottom + 1);
  const int cursorColumn = screen.cursorColumn(), cursorRow = screen.cursorRow();
  const bool cursorVisible = screen.cursorVisible();
  kit.PushColors();
  const ColorPair list = kit.settings().pickList;
  kit.SetColors(list.fg, list.bg, kit.settings().pickBar.fg, kit.settings().pickBar.bg);
  kit.DrawBox(left, top, right, bottom, window.style, kTitle);
  kit.Say(left + 1, top + 1, tr("   Keine Dateien"));
  kit.CursorOff();
  while (kit.keyboard().readKey() != keys::Esc) {
  }
  kit.PopColors();
  screen.restoreRect(left, top, right + 2, bottom + 1, saved);
  screen.setCursor(cursorColumn, cursorRow);
  screen.setCursorVisible(cursorVisible);
  screen.changed();
}

}  // namespace

PickedEntry PickFile(Kit& kit, std::string_view maskAndOptions) {
  const std::size_t blank = maskAndOptions.find(' ');
  const std::string mask(maskAndOptions.substr(0, blank));
  const Options options =
      optionsOf(blank == std::string_view::npos ? std::string_view() : maskAndOptions.substr(blank + 1));

  std::vector<Offered> entries;
  try {
    entries = listEntries(mask, options);
  } catch (const std::bad_alloc&) {
    kit.raiseError(217, "[PickFile]");
  }

  // The picker's own shape for this call; the window set up is the same again afterwards.
  const BoxPlace setUp = kit.settings().pickWindow;
  if (entries.empty()) {
    showNoFiles(kit, setUp);
    return {};
  }
  BoxPlace window = setUp;
  window.right = rightEdgeFor(entries, window.left);
  const std::size_t rowCells = static_cast<std::size_t>(window.right - window.left - kRowMargin);
  for (Offered& offered : entries) cutToRow(offered.shown, rowCells);
  const int rows = window.bottom - window.top - 1;
  if (static_cast<int>(entries.size()) < rows) window.bottom = window.top + 1 + static_cast<int>(entries.size());
  kit.settings().pickWindow = window;
  const auto itemText = [&entries](std::int32_t item) { return entries[static_cast<std::size_t>(item - 1)].shown; };
  const std::int32_t chosen = PickList(kit, itemText, 1, static_cast<std::int32_t>(entries.size()), 1);
  kit.settings().pickWindow = setUp;

  if (chosen < 1) return {};
  const DirectoryEntry& entry = entries[static_cast<std::size_t>(chosen - 1)].entry;
  // Looked up again: what the entry is now, not what it was when listed.
  std::uint8_t attributes = entry.name == ".." ? attribute::Directory : attributesOf(entry.name, entry.name);
  if (attributes == 0xFF) attributes = entry.attributes;
  return {entry.name, attributes};
}

}  // namespace seitwerk
