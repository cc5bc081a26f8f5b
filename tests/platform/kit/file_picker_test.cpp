// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/kit/file_picker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/kit/pick_list.h"
#include "support/kit_fixture.h"
#include "support/temporary_directory.h"

namespace seitwerk {
namespace {

using testing::CurrentDirectoryGuard;
using testing::KitWorld;
using testing::TemporaryDirectory;

// Runs PickFile against real entries in a temporary directory and checks the window it draws as
// well as the entry it returns. A test creates its entries, queues the keys and then calls
// PickFile, which reads those keys until Enter or Esc ends the call. What the window looked like
// is captured in an onRead callback, which has to be installed before the call because it runs
// while PickFile waits for a key. The callback's argument counts the reads from 0, so read 0 sees
// the list before any key has acted.
struct FilePickerTest : ::testing::Test {
  KitWorld world;
  Kit& kit = world.kit;
  TemporaryDirectory directory;
  // Declared after directory and therefore destroyed before it, which matters because SetUp makes
  // that directory the current one.
  CurrentDirectoryGuard guard;

  void SetUp() override {
    kit.SetColors(14, 1, 0, 7);
    kit.SetPickColors(0, 3, 14, 0);
    kit.SetPickSearch();
    // The corners are column 2, row 3 and column 22, row 13. The frame takes rows 3 and 13, which
    // leaves rows 4 to 12, so at most nine entries show at once.
    SetPickWindow(kit, 2, 3, 22, 13, 193, "Dateien");
    // PickFile gets a pattern but no path, so the entries a test creates are found only because
    // their directory is the current one.
    std::filesystem::current_path(directory.path());
  }
  void makeDirectory(const std::string& name) { std::filesystem::create_directory(directory.path() / name); }
  // The rows of the window's inside as shown (without the frame), until the bottom frame.
  std::vector<std::string> shownRows(int width = 14) const {
    std::vector<std::string> rows;
    // Row 4 is the first one below the top frame. The left frame in column 2 ends the loop: at the
    // bottom it is a corner instead of '│', so the number of rows returned is the height of the
    // list.
    for (int row = 4; row <= 25 && world.screen.at(2, row).ch == U'│'; ++row)
      rows.push_back(world.screen.text(3, row, width));
    return rows;
  }
  // Pads or cuts to the 14 columns inside a window 16 wide. It counts bytes, which equal cells
  // here because the names passed in are ASCII.
  std::string row(const std::string& text) const { return (text + std::string(14, ' ')).substr(0, 14); }
};

TEST_F(FilePickerTest, OffersReadableFilesThenDirectoriesSortedAndLeavesTheRestOut) {
  // Only dot names are hidden: "-dash", "#hash" and " lead.txt" are names like any other.
  for (const char* name : {"Alpha.txt", "1st", "readonly.txt", ".hidden", "-dash", "#hash", " lead.txt"})
    directory.write(name, "x");
  // Being readable is enough to be offered; the file need not be writable.
  std::filesystem::permissions(directory.path() / "readonly.txt", std::filesystem::perms::owner_read);
  makeDirectory("sub");
  makeDirectory("Docs");
  makeDirectory(".config");
  // A pipe is neither a regular file nor a directory, and the link below points at a target that
  // does not exist. Both are missing from the expected rows.
  ASSERT_EQ(mkfifo((directory.path() / "pipe").c_str(), 0600), 0);
  std::filesystem::create_symlink(directory.path() / "nowhere", directory.path() / "dangling");
  std::vector<std::string> rows;
  world.keyboard.onRead([&](std::size_t read) {
    if (read == 0) rows = shownRows();
  });
  world.keyboard.push(keys::Esc);
  EXPECT_EQ(PickFile(kit, "*.* NORMAL+DIRECTORY").name, "");
  // Names sort by character code within each group: blank, '#', '-', '1', 'A', 'r' for the files,
  // then '.', 'D', 's' for the directories. These six files and three directories fill the nine
  // rows exactly, so one more entry would push the last row out of view.
  EXPECT_EQ(rows, (std::vector<std::string>{row("  lead.txt"), row(" #hash"), row(" -dash"), row(" 1st"),
                                            row(" Alpha.txt"), row(" readonly.txt"), row(" [..]"), row(" [Docs]"),
                                            row(" [sub]")}));
}

TEST_F(FilePickerTest, UnreadableFileIsNotOffered) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file, so no file is unreadable";
  directory.write("secret.txt", "x");
  directory.write("open.txt", "x");
  // Without any permission bits even the owner cannot open the file, whereas the owner-read file
  // of the test above is offered.
  std::filesystem::permissions(directory.path() / "secret.txt", std::filesystem::perms::none);
  std::vector<std::string> rows;
  world.keyboard.onRead([&](std::size_t) { rows = shownRows(); });
  world.keyboard.push(keys::Esc);
  PickFile(kit, "*.* NORMAL+DIRECTORY");
  EXPECT_EQ(rows, (std::vector<std::string>{row(" open.txt"), row(" [..]")}));
}

TEST_F(FilePickerTest, WindowIsSixteenWideAndShrinksToTheEntries) {
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) directory.write(name, "x");
  world.keyboard.onRead([&](std::size_t read) {
    if (read != 0) return;
    EXPECT_EQ(world.screen.at(2, 3).ch, U'┌');
    EXPECT_EQ(world.screen.at(17, 3).ch, U'┐');
    // Three files and [..] make four entries in rows 4 to 7, so the bottom frame moves up to row 8
    // although the set-up allows row 13. Columns 2 to 17 give the width of 16.
    EXPECT_EQ(world.screen.at(2, 8).ch, U'└');
    EXPECT_EQ(world.screen.at(17, 8).ch, U'┘');
    EXPECT_EQ(world.text(6, 3, 9), "─Dateien─");
    EXPECT_EQ(world.attr(18, 4), makeAttr(8, 0));  // the shadow
    EXPECT_EQ(world.attr(3, 4), makeAttr(14, 0));  // the bar on the first entry
    EXPECT_EQ(world.attr(16, 4), makeAttr(14, 0));
    EXPECT_EQ(world.attr(3, 5), makeAttr(0, 3));
  });
  world.keyboard.push({keys::Down, keys::Enter});
  const PickedEntry picked = PickFile(kit, "*.* NORMAL+DIRECTORY");
  EXPECT_EQ(picked.name, "b.txt");
  // A file comes back with attributes 0; directories, ".." included, come back with 16.
  EXPECT_EQ(picked.attributes, 0);
  // The set-up is the same again for the next call.
  EXPECT_EQ(kit.settings().pickWindow.right, 22);
  EXPECT_EQ(kit.settings().pickWindow.bottom, 13);
}

TEST_F(FilePickerTest, ManyEntriesFillTheWindowAndScroll) {
  // Starting at 10 keeps two digits in each name, so sorting by character gives the same order as
  // sorting by number.
  for (int i = 0; i < 11; ++i) directory.write("f" + std::to_string(10 + i), "x");
  std::vector<std::string> firstRows, lastRows;
  world.keyboard.onRead([&](std::size_t read) {
    // Checked at each read: the frame stays in row 13 while the list scrolls inside it.
    EXPECT_EQ(world.screen.at(2, 13).ch, U'└');
    if (read == 0) firstRows = shownRows();
    if (read == 12) lastRows = shownRows();
  });
  // Eleven files and [..] make twelve entries, so eleven steps reach the last one. The twelfth
  // Down shows that the bar stays there instead of wrapping to the top.
  world.keyboard.push({keys::Down, keys::Down, keys::Down, keys::Down, keys::Down, keys::Down, keys::Down,
                       keys::Down, keys::Down, keys::Down, keys::Down, keys::Down, keys::Enter});
  const PickedEntry picked = PickFile(kit, "*.* NORMAL+DIRECTORY");
  EXPECT_EQ(picked.name, "..");
  EXPECT_EQ(picked.attributes, 16);
  ASSERT_EQ(firstRows.size(), 9u);
  EXPECT_EQ(firstRows.front(), row(" f10"));
  ASSERT_EQ(lastRows.size(), 9u);
  // At the end the last nine of the twelve entries are in view, which drops f10 to f12 and puts
  // f13 on top.
  EXPECT_EQ(lastRows.front(), row(" f13"));
  EXPECT_EQ(lastRows.back(), row(" [..]"));
}

// The window grows to the right for the longest name, so that names alike in their
// first 12 characters can be told apart; names of 12 characters or fewer keep it 16 wide
// (above).
TEST_F(FilePickerTest, LongAndNonTextNamesShowWholeAndComeBackWhole) {
  const std::string raw = "caf\xE9.txt";              // not UTF-8
  const std::string umlauts = "Größenübersicht.txt";  // 19 characters, 22 bytes
  for (const std::string& name :
       {umlauts, std::string("protokoll_2024_01.txt"), std::string("protokoll_2024_02.txt"), raw})
    directory.write(name, "x");
  makeDirectory("averylongdirectory");
  std::vector<std::string> rows;
  world.keyboard.onRead([&](std::size_t read) {
    if (read != 0) return;
    // 1 + 21 + 1 columns inside: from column 2 to column 26.
    EXPECT_EQ(world.screen.at(2, 3).ch, U'┌');
    EXPECT_EQ(world.screen.at(26, 3).ch, U'┐');
    EXPECT_EQ(world.attr(25, 4), makeAttr(14, 0)) << "the bar spans the whole inside";
    EXPECT_EQ(world.attr(27, 4), makeAttr(8, 0)) << "the shadow";
    rows = shownRows(23);
  });
  // Upper case sorts before lower case, so the list starts with the umlaut name, then the caf
  // name, and two steps down reach the first protokoll file.
  world.keyboard.push({keys::Down, keys::Down, keys::Enter});
  EXPECT_EQ(PickFile(kit, "*.* NORMAL+DIRECTORY").name, "protokoll_2024_01.txt");
  // One cell a character; bytes that are no UTF-8 show as '?'.
  const auto wide = [](const std::string& text) { return (text + std::string(23, ' ')).substr(0, 23); };
  // The screen text is in CP437, where ö is 0x94, ß is 0xE1 and ü is 0x81. The literal is split
  // because a hex escape takes in all hex digits that follow, and the 'e' and 'b' after the
  // escapes are such digits.
  EXPECT_EQ(rows, (std::vector<std::string>{wide(" Gr\x94\xE1"
                                                 "en\x81"
                                                 "bersicht.txt"),
                                            wide(" caf?.txt"), wide(" protokoll_2024_01.txt"),
                                            wide(" protokoll_2024_02.txt"), wide(" [..]"),
                                            wide(" [averylongdirectory]")}));
  EXPECT_EQ(kit.settings().pickWindow.right, 22) << "the set-up is the same again";
  world.keyboard.push({keys::Down, keys::Enter});
  // The '?' is for display only; the name returned still holds the byte 0xE9, so it can be used to
  // open the file.
  EXPECT_EQ(PickFile(kit, "*.* NORMAL+DIRECTORY").name, raw);
  world.keyboard.push({keys::Enter});
  EXPECT_EQ(PickFile(kit, "*.* NORMAL+DIRECTORY").name, umlauts);
  world.keyboard.push({keys::End, keys::Enter});
  const PickedEntry directoryPicked = PickFile(kit, "*.* NORMAL+DIRECTORY");
  EXPECT_EQ(directoryPicked.name, "averylongdirectory");
  EXPECT_EQ(directoryPicked.attributes, 16);
}

// A name shows its own characters, those CP437 lacks too; only what would act on the
// terminal, or is no UTF-8, does not. The order stays that of the CP437 codes.
TEST_F(FilePickerTest, NamesShowTheirCharactersBeyondCp437InCp437Order) {
  const std::string euro = "Rechnung 12,50 \u20AC.txt";
  const std::string cyrillic = "\u041F\u0440\u0438\u0432\u0435\u0442.txt";  // Привет.txt
  // The fifth name holds two control characters, BEL and U+009B in UTF-8. They must show as the
  // bullet and '?' rather than reach the terminal.
  for (const std::string& name : {euro, cyrillic, std::string("\xC3\xA9t\xC3\xA9"), std::string("\xC3\xA4rger"),
                                  std::string("bell\x07\xC2\x9B"),
                                  std::string("\xC3\x9F"
                                              "enf")})
    directory.write(name, "x");
  std::vector<std::u32string> rows;
  world.keyboard.onRead([&](std::size_t read) {
    if (read != 0) return;
    for (int row = 4; world.screen.at(2, row).ch == U'\u2502'; ++row)
      rows.push_back(world.screen.characters(3, row, 22));
  });
  world.keyboard.push({keys::Down, keys::Enter});
  // One step down from the Cyrillic name, which sorts first as '?' (0x3F) before 'R' (0x52).
  EXPECT_EQ(PickFile(kit, "*.* NORMAL").name, euro);
  const auto wide = [](const std::u32string& text) { return (text + std::u32string(22, U' ')).substr(0, 22); };
  // CP437 order: the Cyrillic name ('?' in CP437) first, then "R", "b", é (0x82),
  // ä (0x84), ß (0xE1).
  EXPECT_EQ(rows, (std::vector<std::u32string>{wide(U" \u041F\u0440\u0438\u0432\u0435\u0442.txt"),
                                               wide(U" Rechnung 12,50 \u20AC.txt"), wide(U" bell\u2022?"),
                                               wide(U" \u00E9t\u00E9"), wide(U" \u00E4rger"), wide(U" \u00DFenf")}));
}

// A name too long for the screen is cut at its edge with the mark.
TEST_F(FilePickerTest, ANameLongerThanTheScreenIsCutAtItsEdge) {
  const std::string name = std::string(90, 'x') + ".txt";
  directory.write(name, "x");
  std::string shown;
  world.keyboard.onRead([&](std::size_t read) {
    if (read != 0) return;
    EXPECT_EQ(world.screen.at(80, 3).ch, U'┐') << "the right edge on the screen's last column";
    shown = world.screen.text(3, 4, 77);
  });
  world.keyboard.push(keys::Enter);
  EXPECT_EQ(PickFile(kit, "*.* NORMAL+DIRECTORY").name, name);
  // Columns 3 to 79 give 77 cells inside: a blank, 74 letters, the mark 0xAF ('»' in CP437) and a
  // blank. The name returned above is still the full 94 characters.
  EXPECT_EQ(shown, " " + std::string(74, 'x') + "\xAF ");
}

TEST_F(FilePickerTest, OptionWordsChooseFilesOrDirectories) {
  directory.write("a.txt", "x");
  makeDirectory("dir");
  // End goes to the last entry, and directories come after files. Getting a.txt therefore proves
  // that no directory, not even [..], is in the list.
  world.keyboard.push({keys::End, keys::Enter});
  EXPECT_EQ(PickFile(kit, "*.* NORMAL").name, "a.txt");
  world.keyboard.push({keys::End, keys::Enter});
  EXPECT_EQ(PickFile(kit, "*.* DIRECTORY").name, "dir");
  world.keyboard.push({keys::End, keys::Enter});
  // The pattern filters directories too: with "*.txt" neither [..] nor [dir] is left behind a.txt.
  // "*.*" by contrast also takes names without a dot, such as "1st" and "Docs" above.
  EXPECT_EQ(PickFile(kit, "*.txt NORMAL+DIRECTORY").name, "a.txt");
}

TEST_F(FilePickerTest, EmptyListShowsItsBoxUntilEscAndGivesBackTheScreen) {
  directory.write("a.txt", "x");
  // A copy of the whole screen, taken before the box is drawn, to compare with at the end.
  const TextScreen before = world.screen;
  world.keyboard.onRead([&](std::size_t) {
    EXPECT_EQ(world.screen.at(2, 3).ch, U'┌');
    EXPECT_EQ(world.screen.at(23, 5).ch, U'┘');
    EXPECT_EQ(world.text(3, 3, 20), "─<Esc> Taste drücken");
    EXPECT_EQ(world.text(3, 4, 20), "   Keine Dateien    ");
    EXPECT_EQ(world.attr(3, 4), makeAttr(0, 3));
  });
  // Enter and 'x' must leave the box open. Had one of them closed it, the keys after it would
  // still be queued and keysLeft would not be 0.
  world.keyboard.push({keys::Enter, keys::character('x'), keys::Esc});
  EXPECT_EQ(PickFile(kit, "*.pdf NORMAL").name, "");
  EXPECT_EQ(world.keyboard.keysLeft(), 0u);
  // Compares characters and colours over the whole screen, so a leftover of the box or of a shadow
  // would fail too.
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(world.screen.at(c, r), before.at(c, r)) << c << "," << r;
}

}  // namespace
}  // namespace seitwerk
