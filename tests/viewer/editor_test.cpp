// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/editor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/program_end.h"
#include "platform/text/screen_text.h"
#include "support/english_messages.h"
#include "support/kit_fixture.h"
#include "support/temporary_directory.h"
#include "viewer/editor_options.h"
#include "viewer/editor_printout.h"

namespace seitwerk {
namespace {

namespace fs = std::filesystem;
using testing::CurrentDirectoryGuard;
using testing::KitWorld;
using testing::TemporaryDirectory;

// The first two must agree with the SetEditorColor calls in the EditorTest constructor. The
// fixture sets no colour for a marked block, so kBlock is what the editor uses when nobody has
// chosen one.
constexpr std::uint8_t kText = makeAttr(14, 1);
constexpr std::uint8_t kFrame = makeAttr(3, 1);
constexpr std::uint8_t kBlock = makeAttr(1, 7);  // the editor's own block colour

// Every line ends in CR LF: numberedLines(2) gives "Zeile 0001\r\nZeile 0002\r\n". A format must
// take exactly one int, and snprintf cuts the line to what fits into the 64 bytes of the buffer.
std::string numberedLines(int count, const char* format = "Zeile %04d") {
  std::string text;
  char line[64];
  for (int n = 1; n <= count; ++n) {
    std::snprintf(line, sizeof line, format, n);
    text += line;
    text += "\r\n";
  }
  return text;
}

// The top margin of an expected printout: blankLines(6) stands for the six top lines of the
// default EditorPrintSettings.
std::string blankLines(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) lines += "\r\n";
  return lines;
}

// The settings the editor must give back: those of message boxes and pick lists.
void expectSameBoxAndPickSettings(const KitSettings& actual, const KitSettings& expected) {
  // Field by field, so that a failure names the setting. The kit's current colours are not among
  // these; they are compared through colors().
  EXPECT_EQ(actual.messageBoxFrame, expected.messageBoxFrame);
  EXPECT_EQ(actual.messageBoxText, expected.messageBoxText);
  EXPECT_EQ(actual.messageBoxTop, expected.messageBoxTop);
  EXPECT_EQ(actual.messageBoxStyle, expected.messageBoxStyle);
  EXPECT_EQ(actual.messageBoxTitle, expected.messageBoxTitle);
  EXPECT_EQ(actual.pickSearch, expected.pickSearch);
  EXPECT_EQ(actual.pickList, expected.pickList);
  EXPECT_EQ(actual.pickBar, expected.pickBar);
}

// A directory_iterator gives its entries in no particular order, so the result suits tests for an
// empty directory, a single file or a count; a list of several names would have to be sorted
// first.
std::vector<std::string> dirEntries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  return names;
}

// Stands in for a real printer by keeping each job in two forms: the byte string formatPrintout
// makes of it and the pages printoutPages makes of it. Both come from the production layout code,
// so a test of `jobs` covers the layout as well as the command that started it.
struct RecordingPrinter : EditorPrinter {
  void printText(const std::vector<std::u32string>& lines, const EditorPrintSettings& settings) override {
    // formatPrintout takes byte strings, so each line goes through printedLine first;
    // printoutPages gets the lines as they came.
    std::vector<std::string> inCp437;
    inCp437.reserve(lines.size());
    for (const std::u32string& line : lines) inCp437.push_back(printedLine(line));
    jobs.push_back(formatPrintout(inCp437, settings));
    pages.push_back(printoutPages(lines, settings));
  }
  std::vector<std::vector<std::vector<std::u32string>>> pages;
  std::vector<std::string> jobs;
};

// The editor in the current directory of a fresh temporary directory, set up as the
// viewer of a file: the whole screen, a single frame that grows, a title.
class EditorTest : public ::testing::Test {
 protected:
  EditorTest() {
    fs::current_path(dir.path());
    // The frame takes row 1, row 25, column 1 and column 80, which leaves 23 rows of 78 columns
    // for the text, beginning at column 2, row 2. Most numbers in the tests follow from this.
    editor.SetEditorWindow(1, 1, 80, 25, 65, " README.TXT ");
    editor.SetEditorColor(1, 14, 1);
    editor.SetEditorColor(3, 3, 1);
    editor.setPrinter(&printer);
    // The screen is copied when a key is asked for, before that key has acted: seen[0] is the
    // freshly opened file, and what key i did shows in seen[i + 1]. The copies pile up over
    // several edit() calls, so a test that runs the editor again clears `seen` where it wants to
    // count from 0.
    world.keyboard.onRead([this](std::size_t) { seen.push_back(world.screen); });
  }

  // Runs the editor on the argument with the keys; `seen[i]` is the screen as it was
  // when key i was asked for.
  void edit(const std::string& argument, const std::vector<Key>& keys) {
    // All keys are queued before the editor starts, as EditFile returns only when the editor is
    // left. The last key must therefore be the one that leaves; if an earlier one does, the keys
    // left over fail the check below.
    for (Key key : keys) world.keyboard.push(key);
    editor.EditFile(argument);
    EXPECT_EQ(world.keyboard.keysLeft(), 0u) << "the editor left before all keys were read";
  }

  // The characters of a row of a seen screen, as UTF-8.
  std::string row(std::size_t key, int row, int column = 2, int length = 78) const {
    // The defaults cover the inside of the window without its frame. The length counts screen
    // columns, not bytes of the UTF-8 result, and a key that was not asked for makes at() throw
    // rather than read past the end.
    return cp437ToUtf8(seen.at(key).text(column, row, length));
  }

  // The order of these members matters: they are destroyed from the last to the first, so cwdGuard
  // goes while the temporary directory still exists. It is also constructed before the
  // constructor's body changes the current directory.
  TemporaryDirectory dir;
  CurrentDirectoryGuard cwdGuard;
  KitWorld world;
  Editor editor{world.kit};
  RecordingPrinter printer;
  std::vector<TextScreen> seen;
};

// The width is counted in bytes, so the text must be ASCII to fill that many columns; a longer
// text is cut to the width.
std::string padded(std::string text, std::size_t width = 78) {
  text.resize(width, ' ');
  return text;
}

// --- The argument ----------------------------------------------------------------

TEST(EditorOptions, OptionWordsAfterABlankAreTakenOutInAnyCase) {
  // 1 + 120 + 13 = 134 characters, more than a screen row holds: a long name must come through
  // whole, and the options behind it must still be found.
  const std::string longPath = "/" + std::string(120, 'd') + "/seitwerk.doc";
  struct Case {
    std::string argument;
    std::string fileName;
    bool plain, noStatus;
  } cases[] = {
      {"README.TXT PLAIN NOSTATUS", "README.TXT", true, true},
      {"readme.txt plain NoStatus", "readme.txt", true, true},  // the name keeps its case
      {" PLAIN NOSTATUS", "", true, true},
      {std::string(80, ' ') + " PLAIN NOSTATUS", "", true, true},
      {"my file.txt PLAIN", "my file.txt", true, false},
      {"PLAIN.TXT NOSTATUSX", "PLAIN.TXT NOSTATUSX", false, false},  // no blank before, or more letters after
      {longPath + " PLAIN NOSTATUS", longPath, true, true},
  };
  for (const Case& c : cases) {
    const EditorOptions options = parseEditorOptions(c.argument);
    EXPECT_EQ(options.fileName, c.fileName) << c.argument;
    EXPECT_EQ(options.plain, c.plain) << c.argument;
    // PLAIN is one word for several options: besides `plain` it turns on noEdit and noCreate.
    EXPECT_EQ(options.noEdit && options.noCreate, c.plain) << c.argument;
    EXPECT_EQ(options.noStatus, c.noStatus) << c.argument;
  }
  // The remaining options work the same way, in either case; WRAP also carries its column after
  // the equals sign.
  const EditorOptions other = parseEditorOptions("a.txt WRAP=72 RULER nobackup");
  EXPECT_EQ(other.fileName, "a.txt");
  EXPECT_TRUE(other.wrap && other.ruler && other.noBackup);
  EXPECT_EQ(other.wrapColumn, 72);
}

// --- Showing a file ----------------------------------------------------------------

TEST_F(EditorTest, ShowsTitleFrameAndTheFirst23LinesInTheirColours) {
  dir.write("README.TXT", numberedLines(40));
  edit("README.TXT PLAIN NOSTATUS", {keys::Esc});
  const TextScreen& screen = seen.at(0);
  // The title is 12 characters with its blanks, so (80 - 12) / 2 = 34 columns of border come
  // before it and it fills columns 35 to 46. The 14 columns read here add one border character on
  // each side.
  EXPECT_EQ(row(0, 1, 34, 14), "─ README.TXT ─");
  EXPECT_EQ(screen.at(35, 1).attr, kFrame);
  EXPECT_EQ(screen.at(46, 1).attr, kFrame);
  EXPECT_EQ(screen.at(1, 1).ch, U'┌');
  EXPECT_EQ(screen.at(80, 25).ch, U'┘');
  EXPECT_EQ(screen.at(1, 12).attr, kFrame);
  // How to leave, centred in the bottom border.
  EXPECT_EQ(row(0, 25, 24, 33), "── Esc oder q: zurück zum Menü ──");
  // The hint shares the frame's colour. It is 29 columns wide and begins at column 26, after (80 -
  // 29) / 2 = 25 columns of border.
  for (int column = 1; column <= 80; ++column) EXPECT_EQ(screen.at(column, 25).attr, kFrame) << column;
  for (int r = 2; r <= 24; ++r) {
    char expected[32];
    std::snprintf(expected, sizeof expected, "Zeile %04d", r - 1);
    EXPECT_EQ(row(0, r), padded(expected)) << "row " << r;
  }
  EXPECT_EQ(screen.at(2, 2).attr, kText);
  EXPECT_EQ(screen.at(79, 24).attr, kText);
  EXPECT_EQ(screen.cursorColumn(), 2);
  EXPECT_EQ(screen.cursorRow(), 2);
  EXPECT_TRUE(screen.cursorVisible());
}

TEST_F(EditorTest, LinesAreRawBytesWithTabsExpandedToMultiplesOfEight) {
  // In CP437 the bytes 84, 94 and 81 are ä, ö and ü. The file mixes LF and CR LF, and both end a
  // line. A tab fills up to the next multiple of eight: "b" and "x" become the ninth character of
  // their lines, while after eight digits the tab adds a full eight blanks and "y" is the 17th.
  dir.write("tabs.txt", "a\tb\n\x84\x94\x81\tx\r\n12345678\ty\n");
  edit("tabs.txt PLAIN NOSTATUS", {keys::Esc});
  EXPECT_EQ(row(0, 2, 2, 10), "a       b ");
  EXPECT_EQ(row(0, 3, 2, 10), "äöü     x ");
  EXPECT_EQ(row(0, 4, 2, 18), "12345678        y ");
}

TEST_F(EditorTest, MovesScrollsAndPagesThroughTheText) {
  // With 100 lines and 23 rows the last possible top line is 100 - 23 + 1 = 78. Paging down moves
  // the top from 1 to 24, 47 and 70; the next page would begin at 93 and is held at 78, and a
  // further one takes the cursor down to the last line.
  dir.write("long.txt", numberedLines(100));
  struct Case {
    const char* name;
    std::vector<Key> keys;
    const char* topRow;  // row 2
    int cursorRow;
  } cases[] = {
      {"down inside the window", {keys::Down, keys::Down}, "Zeile 0001", 4},
      {"down past the bottom scrolls", std::vector<Key>(23, keys::Down), "Zeile 0002", 24},
      {"up at the top stays", {keys::Up}, "Zeile 0001", 2},
      {"page down", {keys::PgDn}, "Zeile 0024", 2},
      {"page down and up", {keys::PgDn, keys::PgDn, keys::PgUp}, "Zeile 0024", 2},
      {"page down at the end stops", {keys::PgDn, keys::PgDn, keys::PgDn, keys::PgDn, keys::PgDn}, "Zeile 0078", 24},
      {"ctrl+end", {keys::CtrlEnd}, "Zeile 0078", 24},
      {"ctrl+page down", {keys::CtrlPgDn}, "Zeile 0078", 24},
      {"ctrl+end, ctrl+home", {keys::CtrlEnd, keys::CtrlHome}, "Zeile 0001", 2},
      {"ctrl+end, ctrl+page up", {keys::CtrlEnd, keys::CtrlPgUp}, "Zeile 0001", 2},
      {"ctrl+x and ctrl+c", {keys::ctrl('X'), keys::ctrl('C')}, "Zeile 0024", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    std::vector<Key> keys = c.keys;
    // Esc is needed to leave, and asking for it also records the screen after the case's last key,
    // which seen.back() then holds.
    keys.push_back(keys::Esc);
    edit("long.txt PLAIN NOSTATUS", keys);
    const TextScreen& last = seen.back();
    EXPECT_EQ(row(seen.size() - 1, 2, 2, 10), c.topRow);
    EXPECT_EQ(last.cursorRow(), c.cursorRow);
  }
}

TEST_F(EditorTest, ScrollsSidewaysForLinesLongerThanTheWindow) {
  std::string wide;
  for (int i = 0; i < 100; ++i) wide += static_cast<char>('A' + i % 26);
  dir.write("wide.txt", wide + "\nkurz\n");
  edit("wide.txt PLAIN NOSTATUS", {keys::End, keys::Down, keys::Home, keys::Esc});
  EXPECT_EQ(row(0, 2, 79, 1), std::string(1, wide[77]));  // the 78th character at the right edge
  // At the end of the line the cursor stands after its 100th character: 23 columns scrolled.
  EXPECT_EQ(row(1, 2, 2, 77), wide.substr(23));
  EXPECT_EQ(seen[1].cursorColumn(), 79);
  // Down keeps the column reached with End although "kurz" is far shorter, so the window stays
  // scrolled by 23 columns.
  EXPECT_EQ(row(2, 3, 2, 4), std::string(4, ' '));  // "kurz" is left of the window
  // The sideways scroll belongs to the window, not to a line: Home on the second line brings the
  // beginning of the first one back too.
  EXPECT_EQ(row(3, 2, 2, 78), wide.substr(0, 78));
  EXPECT_EQ(seen[3].cursorColumn(), 2);
}

// The cursor stands on a wide character's own cell, never on its right half: it steps
// over it whole, and a line above or below puts it onto the character's left half.
TEST_F(EditorTest, TheCursorStepsOverAWideCharacterWhole) {
  // The literal is split before "b" because a hex escape takes in every hex digit that follows,
  // and b is one. E6 97 A5 is the single character 日 in UTF-8.
  dir.write("wide.txt",
            "a\xE6\x97\xA5"
            "b\nxyzw\n");
  // The keys are pushed here because edit() has no parameter for the encoding, which this file
  // needs to be read as UTF-8.
  for (const Key key : {keys::Right, keys::Right, keys::Left, keys::Down, keys::Right, keys::Up, keys::Esc})
    world.keyboard.push(key);
  editor.EditFile("wide.txt", SourceEncoding::Utf8);
  EXPECT_EQ(seen[0].characters(2, 2, 4), (std::u32string{U'a', U'日', kRightHalf, U'b'}));
  // "a" is at column 2, 日 at 3 and 4, "b" at 5. Right goes to 3 and then past 4 to 5, Left back to
  // 3, Down to "y" at 3, Right to "z" at 4. Up from there would land on the right half, so the
  // cursor goes to 3.
  const int columns[] = {2, 3, 5, 3, 3, 4, 3};
  for (std::size_t key = 0; key < seen.size(); ++key) EXPECT_EQ(seen[key].cursorColumn(), columns[key]) << key;
}

TEST_F(EditorTest, FindsTextAndFindsItAgain) {
  std::string text = numberedLines(60);
  text += "Hier steht das Ziel und noch ein ziel\n";
  dir.write("find.txt", text);
  // The indices used below follow from this list: 0 and 1 open the prompt, 2 to 5 are the letters,
  // 6 is Enter, 7 and 8 search again, 9 closes the box and 10 leaves.
  std::vector<Key> keys = {keys::ctrl('Q'), keys::character('f')};
  for (char c : std::string("ZIEL")) keys.push_back(keys::character(static_cast<std::uint8_t>(c)));
  keys.push_back(keys::Enter);
  keys.push_back(keys::ctrl('L'));
  keys.push_back(keys::ctrl('L'));  // no third one
  keys.push_back(keys::Esc);        // closes the box
  keys.push_back(keys::Esc);
  edit("find.txt PLAIN NOSTATUS", keys);
  // The prompt stands on the top border while the text is typed.
  EXPECT_EQ(row(6, 1, 2, 17), "Suchen nach: ZIEL");
  // Found, case ignored, in line 61: the window scrolled to show it.
  const std::size_t afterFind = 7;
  EXPECT_EQ(seen[afterFind].cursorRow(), 24);
  // "Hier steht das " has 15 characters before the first match, and 33 come before the second,
  // counted from the text's first column, 2.
  EXPECT_EQ(seen[afterFind].cursorColumn(), 2 + 15);
  EXPECT_EQ(row(afterFind, 1, 2, 13), "─────────────");  // the border is back
  EXPECT_EQ(seen[afterFind + 1].cursorColumn(), 2 + 33);
  EXPECT_NE(seen[afterFind + 2].rowText(12).find("Suchtext nicht gefunden."), std::string::npos);
  // A search without a result leaves the cursor on the last match.
  EXPECT_EQ(seen[afterFind + 3].cursorColumn(), 2 + 33);
}

TEST_F(EditorTest, MarkedBlockShowsInItsColourUntilHidden) {
  dir.write("block.txt", "abcdef\nghijkl\n");
  edit("block.txt PLAIN NOSTATUS", {keys::Right, keys::ctrl('K'), keys::character('b'), keys::Down, keys::ctrl('K'),
                                    keys::ctrl('K'), keys::ctrl('K'), keys::character('H'), keys::Esc});
  // Keys 1 and 2 set the beginning of the block at "b", keys 4 and 5 its end one line lower, in
  // front of "h". So seen[6] is the first screen with the finished block, and seen[8] the one
  // after keys 6 and 7 have hidden it.
  const TextScreen& marked = seen.at(6);
  EXPECT_EQ(marked.at(2, 2).attr, kText);  // "a" is before the block
  for (int column = 3; column <= 7; ++column) EXPECT_EQ(marked.at(column, 2).attr, kBlock) << column;
  EXPECT_EQ(marked.at(8, 2).attr, kText);  // after the line's end
  EXPECT_EQ(marked.at(2, 3).attr, kBlock);
  EXPECT_EQ(marked.at(3, 3).attr, kText);  // the block ends before the cursor
  EXPECT_EQ(seen.at(8).at(4, 2).attr, kText);
}

TEST_F(EditorTest, EditingKeysChangeNothingAndLeavingWritesNothing) {
  const std::string original = "erste Zeile\r\nzweite Zeile\r\n";
  dir.write("text.txt", original);
  // Reading the text back would not show a file that was rewritten with the same content; the time
  // of the last write does.
  const auto mtime = fs::last_write_time(dir.file("text.txt"));
  std::vector<Key> keys;
  // Any letters but q, which would leave the editor here.
  for (char c : std::string("xyz")) keys.push_back(keys::character(static_cast<std::uint8_t>(c)));
  for (Key key : {keys::Enter, keys::Backspace, keys::Del, keys::Tab, keys::Ins, keys::ctrl('Y'), keys::ctrl('T'),
                  keys::ctrl('N'), keys::F(2), keys::F(10)})
    keys.push_back(key);
  // Ctrl+K and d leave, and no question about saving may come between, or the keys would not
  // suffice.
  keys.push_back(keys::ctrl('K'));
  keys.push_back(keys::character('d'));
  edit("text.txt PLAIN NOSTATUS", keys);
  // Begins at 1 because seen[0] is from before the first key; seen[i] shows what key i - 1 left
  // behind.
  for (std::size_t i = 1; i < seen.size(); ++i) {
    EXPECT_EQ(row(i, 2), padded("erste Zeile")) << "after key " << i;
    EXPECT_EQ(row(i, 3), padded("zweite Zeile")) << "after key " << i;
  }
  EXPECT_EQ(dir.read("text.txt"), original);
  EXPECT_EQ(fs::last_write_time(dir.file("text.txt")), mtime);
  EXPECT_EQ(dirEntries(dir.path()), std::vector<std::string>{"text.txt"});  // no backup
}

TEST_F(EditorTest, EveryWayOutLeavesAtOnce) {
  dir.write("text.txt", "Text\n");
  const std::vector<std::vector<Key>> waysOut = {
      {keys::Esc},
      {keys::ctrl('K'), keys::character('d')},
      {keys::ctrl('K'), keys::character('X')},
      {keys::ctrl('K'), keys::ctrl('Q')},
      {keys::ctrl('W')},
      {keys::alt('X')},
      {keys::alt('Q')},
      {keys::character('q')},
      {keys::character('Q')},
  };
  for (const auto& keys : waysOut) {
    seen.clear();
    edit("text.txt PLAIN NOSTATUS", keys);
    // One screen for each key: a question before leaving would ask for a further key and record a
    // further screen.
    EXPECT_EQ(seen.size(), keys.size());
    EXPECT_EQ(dir.read("text.txt"), "Text\n");
    EXPECT_EQ(dirEntries(dir.path()).size(), 1u);
  }
}

TEST_F(EditorTest, HoldsAtMost1024LinesAndSaysSo) {
  dir.write("big.txt", numberedLines(1100));
  // Space answers the message that stands over the window in seen[0]; the text itself is first
  // seen in seen[1].
  edit("big.txt PLAIN NOSTATUS", {keys::Space, keys::CtrlEnd, keys::Esc});
  const TextScreen& box = seen.at(0);
  std::string shown;
  // The rows are joined so that the messages are found wherever the box stands.
  for (int r = 1; r <= 25; ++r) shown += cp437ToUtf8(box.rowText(r)) + "\n";
  EXPECT_NE(shown.find("Höchstens 1024 Zeilen zulässig"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Datei nicht vollständig eingeladen."), std::string::npos);
  EXPECT_NE(shown.find("Taste drücken..."), std::string::npos);
  // While the file is read, the top border names it.
  EXPECT_EQ(row(0, 1, 2, 7), "Lesen  ");
  // The path is shown with its directory although the argument was the bare name. Its size in
  // bytes serves as a number of columns, which holds for an ASCII path.
  EXPECT_EQ(row(0, 1, 9, static_cast<int>(dir.file("big.txt").size())), dir.file("big.txt"));
  EXPECT_EQ(row(1, 1, 34, 14), "─ README.TXT ─");
  EXPECT_EQ(row(1, 2, 2, 10), "Zeile 0001");
  EXPECT_EQ(row(2, 24, 2, 10), "Zeile 1024");
}

TEST_F(EditorTest, ShowsExactly1024LinesWithoutAMessage) {
  dir.write("full.txt", numberedLines(1024));
  edit("full.txt PLAIN NOSTATUS", {keys::CtrlEnd, keys::Esc});
  EXPECT_EQ(row(0, 2, 2, 10), "Zeile 0001");
  EXPECT_EQ(row(1, 24, 2, 10), "Zeile 1024");
}

TEST_F(EditorTest, MissingFileShowsEmptyAndIsNotCreated) {
  edit("missing.txt PLAIN NOSTATUS", {keys::Esc});
  for (int r = 2; r <= 24; ++r) EXPECT_EQ(row(0, r), std::string(78, ' '));
  EXPECT_EQ(seen[0].at(40, 12).attr, kText);
  // PLAIN includes noCreate, so leaving must not put an empty file there.
  EXPECT_FALSE(fs::exists(dir.file("missing.txt")));
}

TEST_F(EditorTest, NoNameShowsAnExistingNonameTxtOrAnEmptyText) {
  edit(" PLAIN NOSTATUS", {keys::Esc});
  EXPECT_EQ(row(0, 2), std::string(78, ' '));
  // Without a name the editor tries whether NONAME.TXT can be created, and that attempt must leave
  // nothing behind.
  EXPECT_TRUE(dirEntries(dir.path()).empty()) << "the trial file must be gone";

  dir.write("NONAME.TXT", "ohne Namen\n");
  seen.clear();
  edit(" PLAIN NOSTATUS", {keys::Esc});
  EXPECT_EQ(row(0, 2, 2, 10), "ohne Namen");
}

TEST_F(EditorTest, NoNameWhereNoFileCanBeCreatedSaysSoAndReturns) {
  // Not even root creates a file in /proc.
  if (!fs::is_directory("/proc")) GTEST_SKIP() << "needs /proc, where no file can be created";
  fs::current_path("/proc");
  // The only key answers the message. No Esc follows, because EditFile returns without opening a
  // window.
  edit(" PLAIN NOSTATUS", {keys::Space});
  EXPECT_EQ(seen.size(), 1u) << "no text is shown after the message";
  std::string shown;
  for (int r = 1; r <= 25; ++r) shown += cp437ToUtf8(seen.at(0).rowText(r)) + "\n";
  EXPECT_NE(shown.find("NONAME.TXT   ungültiger Dateiname."), std::string::npos) << shown;
  EXPECT_NE(shown.find("Taste drücken..."), std::string::npos);
}

// The whole screen is the display's whatever its size: the frame on its last row and
// column, as many lines and columns as fit. A new size lays the window out anew, the
// line at the top staying there and the cursor kept inside; leaving gives back the
// standard screen as it was.
TEST_F(EditorTest, AWholeScreenWindowSpansTheDisplayAndFollowsItsSize) {
  dir.write("long.txt", numberedLines(300, "Zeile %04d "));
  // A pattern rather than an empty screen, so that cells the editor failed to give back would
  // differ from `before`.
  testing::paintPattern(world.screen);
  const TextScreen before = world.screen;
  world.screen.setDisplaySize({120, 40});
  // Takes the place of the fixed 80 x 25 window set in the constructor; only a window set this way
  // follows the display.
  editor.SetEditorScreen(65, " README.TXT ");
  // This hook replaces the constructor's, so it has to record the screen itself. It does so before
  // changing the size: seen[2] is still 120 x 40, and seen[3] is the first screen laid out at 80 x
  // 24.
  world.keyboard.onRead([&](std::size_t read) {
    seen.push_back(world.screen);
    if (read == 2) world.screen.setDisplaySize({80, 24});   // then the Resize key
    if (read == 8) world.screen.setDisplaySize({100, 30});  // while the "not found" box is open
  });
  edit("long.txt", {keys::PgDn, keys::Down, keys::Resize, keys::Down, keys::ctrl('Q'), keys::character('f'),
                    keys::character('#'), keys::Enter, keys::Resize, keys::Esc, keys::Esc});
  // 120 x 40: 38 rows of 118 columns.
  const TextScreen& first = seen.at(0);
  EXPECT_EQ(first.columns(), 120);
  EXPECT_EQ(first.rows(), 40);
  EXPECT_EQ(first.at(120, 40).ch, U'┘');
  EXPECT_EQ(first.at(120, 1).ch, U'┐');
  EXPECT_EQ(row(0, 1, 54, 14), "─ README.TXT ─");
  EXPECT_EQ(row(0, 40, 46, 29), " Esc oder q: zurück zum Menü ");
  EXPECT_EQ(row(0, 39, 2, 118), padded("Zeile 0038 ", 118));
  EXPECT_EQ(row(1, 2, 2, 10), "Zeile 0039");  // a page of 38 rows
  // 80 x 24 after the resize: the same line at the top, the cursor (line 40) inside.
  const TextScreen& shrunk = seen.at(3);
  EXPECT_EQ(shrunk.columns(), 80);
  EXPECT_EQ(shrunk.rows(), 24);
  EXPECT_EQ(shrunk.at(80, 24).ch, U'┘');
  EXPECT_EQ(shrunk.at(1, 12).ch, U'│');
  EXPECT_EQ(row(3, 24, 26, 29), " Esc oder q: zurück zum Menü ");
  EXPECT_EQ(row(3, 2, 2, 10), "Zeile 0039");
  EXPECT_EQ(row(3, 23, 2, 10), "Zeile 0060");
  EXPECT_EQ(shrunk.cursorRow(), 3);
  EXPECT_EQ(row(4, 2, 2, 10), "Zeile 0039");
  EXPECT_EQ(seen.at(4).cursorRow(), 4);
  // A resize under the "not found" box: once it closes, the window at 100 x 30.
  const TextScreen& last = seen.at(10);
  EXPECT_EQ(last.columns(), 100);
  EXPECT_EQ(last.rows(), 30);
  EXPECT_EQ(last.at(100, 30).ch, U'┘');
  EXPECT_EQ(row(10, 2, 2, 10), "Zeile 0039");
  EXPECT_EQ(row(10, 29, 2, 10), "Zeile 0066");
  // Back: the standard screen as it was.
  EXPECT_EQ(world.screen.columns(), 80);
  EXPECT_EQ(world.screen.rows(), 25);
  EXPECT_EQ(world.screen.saveRect(1, 1, 80, 25), before.saveRect(1, 1, 80, 25));
}

TEST_F(EditorTest, GivesBackScreenColoursCursorDirectoryAndKitSettings) {
  dir.write("text.txt", "Text\n");
  fs::create_directory(dir.path() / "sub");
  // Everything from here to SetPickColors gives the caller's state values of its own. Against a
  // fresh kit and screen, an editor that merely reset to defaults could pass.
  testing::paintPattern(world.screen);
  world.screen.setCursor(17, 9);
  world.screen.setCursorVisible(false);
  world.kit.SetColors(2, 4, 6, 0);
  world.kit.SetMessageBoxColors(7, 5, 15, 5);
  world.kit.settings().messageBoxTitle = "Titel";
  world.kit.settings().messageBoxTop = 3;
  world.kit.SetPickColors(0, 3, 14, 0);
  const TextScreen before = world.screen;
  const KitSettings settingsBefore = world.kit.settings();

  // The editor is started one level below the file, so it has to follow a relative path and still
  // come back to "sub".
  fs::current_path(dir.path() / "sub");
  edit("../text.txt PLAIN NOSTATUS", {keys::F(1), keys::Esc});  // F1: a message box of its own
  // Row by row first, so that a failure shows which row differs; saveRect then compares the whole
  // screen at once.
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(world.screen.rowText(r), before.rowText(r));
  EXPECT_EQ(world.screen.saveRect(1, 1, 80, 25), before.saveRect(1, 1, 80, 25));
  EXPECT_EQ(world.screen.cursorColumn(), 17);
  EXPECT_EQ(world.screen.cursorRow(), 9);
  EXPECT_FALSE(world.screen.cursorVisible());
  EXPECT_EQ(world.kit.colors(), (KitColors{{2, 4}, {6, 0}}));
  expectSameBoxAndPickSettings(world.kit.settings(), settingsBefore);
  EXPECT_EQ(fs::current_path(), dir.path() / "sub");
}

TEST_F(EditorTest, ADirectoryThatCannotBeRegainedIsARunTimeError) {
  dir.write("text.txt", "Text\n");
  fs::create_directory(dir.path() / "gone");
  fs::current_path(dir.path() / "gone");
  world.keyboard.push(keys::Esc);
  // The directory disappears while the editor waits for its only key, so it was there when
  // EditFile started and is gone when it wants to return. fs::remove takes only an empty
  // directory: text.txt lies one level up, and PLAIN keeps the editor from creating one here.
  world.keyboard.onRead([&](std::size_t) {
    fs::current_path(dir.path());
    fs::remove(dir.path() / "gone");
  });
  // The program's end arrives as an exception, so EditFile does not return and FAIL is reached
  // only if it does. The message must name the lost directory.
  try {
    editor.EditFile("text.txt PLAIN NOSTATUS");
    FAIL() << "expected the program to end";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status(), 3);
    EXPECT_NE(end.consoleText().find("gone"), std::string::npos) << end.consoleText();
  }
}

// --- Printing --------------------------------------------------------------------

TEST(EditorPrintout, LaysOutPagesWithTopLinesMarginAndFormFeeds) {
  // The defaults give six top lines, a margin of ten blanks and a form feed. The empty line gets
  // no margin, and the blanks after "drei" are dropped.
  EXPECT_EQ(formatPrintout({"eins", "", "drei   "}, EditorPrintSettings{}),
            blankLines(6) + "          eins\r\n\r\n          drei\r\n\f");
  // One top line, a margin of two, two lines a page: "a" and "b" fill the first page, and "c"
  // opens a second with a top line and a form feed of its own.
  EXPECT_EQ(formatPrintout({"a", "b", "c"}, EditorPrintSettings{1, 2, 2, true}),
            "\r\n  a\r\n  b\r\n\f\r\n  c\r\n\f");
  // Without top lines and form feed nothing marks the change of page, even at one line a page.
  EXPECT_EQ(formatPrintout({"a", "b"}, EditorPrintSettings{0, 0, 1, false}), "a\r\nb\r\n");
  // No lines make no page, so not even the top margin is printed.
  EXPECT_EQ(formatPrintout({}, EditorPrintSettings{}), "");
}

TEST_F(EditorTest, PrintCommandAsksAndPrintsOnlyAfterJOrY) {
  dir.write("text.txt", "eins\n\tzwei\n");
  // 59 is the scan code of F1, 60 that of F2. The table belongs to the editor, so the change holds
  // for all edit() calls of the test.
  editor.keyTable().set(59, EditorCommand::Print);
  // "zwei" stands after 18 blanks: the margin of 10 and the 8 of its expanded tab.
  const std::string job = blankLines(6) + "          eins\r\n                  zwei\r\n\f";
  struct Case {
    std::vector<Key> answer;
    bool prints;
  } cases[] = {
      {{keys::character('J')}, true},
      {{keys::character('j')}, true},
      {{keys::character('Y')}, true},
      {{keys::character('y')}, true},
      {{keys::character('N')}, false},
      {{keys::character('n')}, false},
      {{keys::Esc}, false},
      {{keys::character('x'), keys::character('q'), keys::character('y')}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(cp437ToUtf8(std::string(1, static_cast<char>(c.answer.back().ch))));
    seen.clear();
    // Printer and editor outlive the pass of the loop; a job left from the case before would be
    // counted for this one.
    printer.jobs.clear();
    std::vector<Key> keys{keys::F(1)};
    keys.insert(keys.end(), c.answer.begin(), c.answer.end());
    keys.push_back(keys::Esc);
    edit("text.txt PLAIN NOSTATUS", keys);
    // Both middle rows are joined because the question may stand in either.
    const std::string box = cp437ToUtf8(seen.at(1).rowText(12)) + cp437ToUtf8(seen.at(1).rowText(13));
    EXPECT_NE(box.find("Drucken ?"), std::string::npos) << box;
    EXPECT_EQ(printer.jobs, c.prints ? std::vector<std::string>{job} : std::vector<std::string>{});
    EXPECT_EQ(row(seen.size() - 1, 2, 2, 4), "eins");  // back in the text, still open
  }
}

// q leaves only as a key of its own: inside the find prompt it is text to look for.
TEST_F(EditorTest, AQInTheFindPromptIsText) {
  dir.write("text.txt", "eins\nquer\n");
  edit("text.txt PLAIN NOSTATUS",
       {keys::ctrl('Q'), keys::character('f'), keys::character('q'), keys::Enter, keys::Esc});
  EXPECT_EQ(row(3, 1, 2, 14), "Suchen nach: q");
  // Enter has found "quer" in the second line, which is row 3. Had q left the editor, Enter and
  // Esc would remain unread and edit() would report it.
  EXPECT_EQ(seen.at(4).cursorRow(), 3);
}

TEST_F(EditorTest, PrinterSettingsChangeTheLayoutForLaterPrints) {
  dir.write("text.txt", "a\nb\nc\n");
  editor.keyTable().set(59, EditorCommand::Print);
  editor.keyTable().set(60, EditorCommand::PrinterSettings);
  // The four answers are top lines, margin, lines a page and form feed. A typed digit replaces the
  // value shown: 1 in place of the default 6 gives 1, not 61.
  std::vector<Key> keys = {keys::F(2),
                           keys::character('1'),
                           keys::Enter,
                           keys::character('0'),
                           keys::Enter,
                           keys::character('2'),
                           keys::Enter,
                           keys::character('n'),
                           keys::Enter,
                           keys::F(1),
                           keys::character('j'),
                           keys::F(2),
                           keys::character('9'),
                           keys::Esc,  // dropped
                           keys::F(1),
                           keys::character('j'),
                           keys::Esc};
  edit("text.txt PLAIN NOSTATUS", keys);
  EXPECT_NE(row(1, 8, 2, 78).find("Druckerparameter"), std::string::npos) << row(1, 8);
  ASSERT_EQ(printer.jobs.size(), 2u);
  // Two lines a page: an empty top line, "a" and "b", then another top line and "c", with no form
  // feed after either page.
  EXPECT_EQ(printer.jobs[0], "\r\na\r\nb\r\n\r\nc\r\n");
  // The 9 typed before Esc was dropped, so the second job comes out like the first.
  EXPECT_EQ(printer.jobs[1], printer.jobs[0]);
  EXPECT_EQ(editor.printSettings(), (EditorPrintSettings{1, 0, 2, false}));
  EXPECT_EQ(row(16, 2, 2, 1), "a");
}

// The form feed field asks yes or no: it takes the letters of the language it shows, and
// y in German too.
TEST_F(EditorTest, TheFormFeedFieldTakesYesInGermanAndInEnglish) {
  dir.write("text.txt", "a\n");
  editor.keyTable().set(60, EditorCommand::PrinterSettings);
  for (const char yes : {'j', 'J', 'y', 'Y'}) {
    seen.clear();
    // Turned off first, as the settings stay with the editor from one EditFile to the next;
    // without this, a letter that did nothing would go unnoticed. The three Enters pass the number
    // fields without changing them.
    edit("text.txt PLAIN NOSTATUS",
         {keys::F(2), keys::Enter, keys::Enter, keys::Enter, keys::character('n'), keys::Enter, keys::Esc});
    EXPECT_FALSE(editor.printSettings().formFeed);
    edit("text.txt PLAIN NOSTATUS",
         {keys::F(2), keys::Enter, keys::Enter, keys::Enter, keys::character(yes), keys::Enter, keys::Esc});
    // The first run recorded screens 0 to 6, so 12 is the second run's screen after the letter was
    // typed. The field shows J for y as well.
    EXPECT_EQ(row(12, 13, 46, 1), "J") << yes;
    EXPECT_TRUE(editor.printSettings().formFeed) << yes;
  }
}

TEST_F(EditorTest, InEnglishTheFormFeedFieldShowsAndTakesYes) {
  // Must live as long as the editor runs, hence a named object rather than a temporary.
  const testing::EnglishMessages english;
  dir.write("text.txt", "a\n");
  editor.keyTable().set(60, EditorCommand::PrinterSettings);
  edit("text.txt PLAIN NOSTATUS",
       {keys::F(2), keys::Enter, keys::Enter, keys::Enter, keys::character('y'), keys::Enter, keys::Esc});
  // The answer stands at column 25 + 21 = 46, the same place as in the German form.
  EXPECT_EQ(row(5, 13, 25, 22), "Form feed        :   Y");
  EXPECT_TRUE(editor.printSettings().formFeed);
}

TEST_F(EditorTest, KeyTableEntriesSetToNothingDoNothing) {
  dir.write("text.txt", "Text\n");
  // First the counterpart: with its default entry F9 opens the find prompt. One Esc closes the
  // prompt, the second leaves the editor.
  edit("text.txt PLAIN NOSTATUS", {keys::F(9), keys::Esc, keys::Esc});  // F9 finds by default
  EXPECT_EQ(row(1, 1, 2, 13), "Suchen nach: ");
  // The scan codes of F1, F2, F3, F9 and Shift+F2, the keys pressed in the second run.
  for (std::uint8_t scan :
       {std::uint8_t{59}, std::uint8_t{60}, std::uint8_t{61}, std::uint8_t{67}, std::uint8_t{85}})
    editor.keyTable().set(scan, EditorCommand::Nothing);
  seen.clear();
  edit("text.txt PLAIN NOSTATUS", {keys::F(9), keys::F(1), keys::F(2), keys::F(3), keys::ShiftF(2), keys::Esc});
  // Every later screen is compared with the one before the first key, so a box or prompt opened by
  // any of the five keys would show.
  for (std::size_t i = 1; i < seen.size(); ++i)
    EXPECT_EQ(seen[i].saveRect(1, 1, 80, 25), seen[0].saveRect(1, 1, 80, 25));
  EXPECT_TRUE(printer.jobs.empty());
}

}  // namespace
}  // namespace seitwerk
