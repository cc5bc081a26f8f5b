// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/formatter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/source_input.h"
#include "platform/os/program_end.h"
#include "platform/screen/keys.h"
#include "platform/text/character_columns.h"
#include "platform/text/cp437_text.h"
#include "platform/text/wrap_mark.h"
#include "shell/typed_source_input.h"
#include "support/print_job.h"
#include "support/program_end_capture.h"
#include "support/temporary_directory.h"

namespace seitwerk {
namespace {

using testing::KitWorld;
using testing::TemporaryDirectory;

// The lines of one page that are not blank, by line number.
using PageLines = std::map<int, std::string>;

// Builds the whole expected page file: 64 lines of 80 columns and CR LF, 64 * 82 = 5248 bytes.
// Numbers missing from the map become blank lines, so a test names just the lines with text, and
// the comparison also catches stray text elsewhere on the page. Numbers outside 1 to 64 are not
// looked at, and resize cuts a text over 80 columns without notice.
std::string pageBytes(const PageLines& lines) {
  std::string bytes;
  for (int i = 1; i <= 64; ++i) {
    std::string line = lines.count(i) ? lines.at(i) : "";
    line.resize(80, ' ');
    bytes += line + "\r\n";
  }
  return bytes;
}

std::string repeated(const std::string& line, int times) {
  std::string bytes;
  for (int k = 0; k < times; ++k) bytes += line;
  return bytes;
}

using testing::endOf;

// Reads a fixture as raw bytes, since its backspaces and line ends are what is tested. A file that
// cannot be opened gives an empty string, so the caller has to check for content it relies on.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(SEITWERK_SOURCE_DIR) + "/tests/engine/fixtures/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct FormatterTest : ::testing::Test, testing::FormatterWorld {
  Formatter formatter{settings, pageFiles, io.kit};

  bool format(const std::string& source) {
    useSource(source);
    return formatWith(formatter);
  }
  // The page file itself: UTF-8.
  std::string pageFile(int n) const { return temp.read("hf" + std::to_string(n) + ".pge"); }
  // The page as the printer's CP437 has it, one byte a column (appendCp437Columns).
  std::string page(int n) const {
    std::string printed;
    std::istringstream lines(pageFile(n));
    for (std::string line; std::getline(lines, line, '\n');) {
      appendCp437Columns(printed, line);
      printed += '\n';
    }
    return printed;
  }
  bool pageExists(int n) const { return std::filesystem::exists(temp.file("hf" + std::to_string(n) + ".pge")); }
};

// The settings a case may change. The defaults let a case write {} or a single field, such as
// {.marginTrim = 3}, and still have the others defined. PagesFromSources copies all three for each
// case, so nothing is left over from the case before.
struct Settings {
  bool formFeed = false;
  std::uint8_t tabWidth = 8;
  std::uint8_t marginTrim = 0;
};

// One source and the pages it has to give. The list of pages may be shorter than pageCount,
// because a job is filled up with blank pages to a multiple of 4: 1 page of text gives 4, 5 pages
// give 8.
struct Case {
  const char* name;
  std::string source;
  Settings settings;
  std::vector<PageLines> pages;  // the pages with text; the others up to the count are blank
  int pageCount;
  int cutLines = 0;  // the lines that lost text past the limit
};

// The constants from here to kCases are initialised in the order they stand; kCases copies from
// them and has to come after them.
const std::string k80(80, 'a');
const std::string nine = repeated("x\r\n", 9);
const std::string lines63 = repeated("x\r\n", 63);
PageLines xs(int count) {
  PageLines lines;
  for (int i = 1; i <= count; ++i) lines[i] = "x";
  return lines;
}
const PageLines x63 = xs(63);
// Takes its map by value, so x63 and x9 stay as they are, and calls can be nested to set two
// lines. A line already in the map is replaced.
PageLines with(PageLines lines, int i, std::string text) {
  lines[i] = std::move(text);
  return lines;
}
const PageLines x9 = xs(9);

const Case kCases[] = {
    {"one line", "hello\r\n", {}, {{{1, "hello"}}}, 4},
    {"no line end at the end", "hello", {}, {{{1, "hello"}}}, 4},
    {"64 lines make one page of text", repeated("x\r\n", 64), {}, {with(x63, 64, "x")}, 4},
    {"line 65 opens page 2", repeated("x\r\n", 64) + "y\r\n", {}, {with(x63, 64, "x"), {{1, "y"}}}, 4},
    {"line ends: LF, CR, CR LF", "a\nb\rc\r\n\nd", {}, {{{1, "a"}, {2, "b"}, {3, "c"}, {5, "d"}}}, 4},
    {"character 26 ends the text", "abc\032def\r\nmore\r\n", {}, {{{1, "abc"}}}, 4},
    {"margin trim", "abcdef\r\nab\r\n\tabcd\r\n", {.marginTrim = 3}, {{{1, "def"}, {3, "cd"}}}, 4},
    {"a trimmed tab counts as one", "a\t\tb\r\n", {.marginTrim = 2}, {{{1, "        b"}}}, 4},
    {"exactly 80 is not split", k80 + "\r\nz", {}, {{{1, k80}, {2, "z"}}}, 4},
    {"100 characters: split at the 80th printed column, both parts cleaned",
     "\001" + std::string(79, 'a') + "\001" + std::string(18, 'b') + "\t!\r\nz",
     {},
     {{{1, std::string(79, 'a') + "b"}, {2, std::string(17, 'b') + "        !"}, {3, "z"}}},
     4},
    {"a tab near column 80 carries the text on",
     std::string(72, 'x') + "\t?END\r\n",
     {},
     {{{1, std::string(72, 'x') + std::string(8, ' ')}, {2, "?END"}}},
     4},
    {"blanks of a tab at the end make the split too",
     std::string(78, 'a') + "\tb\r\n",
     {},
     {{{1, std::string(78, 'a')}, {2, "      b"}}},
     4},
    {"the 160 limit counts printed columns",
     std::string(150, 'a') + "\txyz\r\nn",
     {},
     {{{1, std::string(80, 'a')}, {2, std::string(70, 'a') + std::string(8, ' ') + "xy"}, {3, "n"}}},
     4,
     1},
    {"controls do not count towards the split",
     std::string(40, '\a') + std::string(80, 'a') + "\r\n",
     {},
     {{{1, std::string(80, 'a')}}},
     4},
    {"only 160 characters count",
     std::string(80, 'a') + std::string(80, 'b') + std::string(40, 'c') + "\r\nz",
     {},
     {{{1, std::string(80, 'a')}, {2, std::string(80, 'b')}, {3, "z"}}},
     4,
     1},
    {"trim after the 160 cut",
     std::string(161, 'a') + "\r\n",
     {.marginTrim = 3},
     {{{1, std::string(80, 'a')}, {2, std::string(77, 'a')}}},
     4,
     1},
    {"tabs are blanks, not tab stops", "\tabc\r\na\tb\r\n", {}, {{{1, "        abc"}, {2, "a        b"}}}, 4},
    {"tab width 3", "a\tb\r\n", {.tabWidth = 3}, {{{1, "a   b"}}}, 4},
    {"every tab of a line is expanded",
     "\tx\ty\r\n\t\t\tx\r\n",
     {},
     {{{1, "        x        y"}, {2, std::string(24, ' ') + "x"}}},
     4},
    {"neighbouring control characters all go",
     "a\001\002b\r\nBEL\a\bBS\r\n\t\a\tz\r\n",
     {},
     {{{1, "ab"}, {2, "BELBS"}, {3, std::string(16, ' ') + "z"}}},
     4},
    {"codes 20 to 31 pass",
     "\033\024\037\023E\r\n" + std::string("\177\377"),
     {},
     {{{1, "\033\024\037E"}, {2, "\177\377"}}},
     4},
    {"form feed off is deleted", "abc\fdef\r\nnext\r\n", {}, {{{1, "abcdef"}, {2, "next"}}}, 4},
    {"form feed on line 10: the text after it begins the next page",
     nine + "abc\fd\001ef\r\nnext\r\n",
     {.formFeed = true},
     {with(x9, 10, "abc"), {{1, "def"}, {2, "next"}}},
     4},
    {"a line of only a form feed", nine + "\f\r\nnext\r\n", {.formFeed = true}, {x9, {{1, "next"}}}, 4},
    {"form feed before Kapitel 2",
     nine + "\fKapitel 2\r\nnext\r\n",
     {.formFeed = true},
     {x9, {{1, "Kapitel 2"}, {2, "next"}}},
     4},
    {"a form feed first in the source leaves the first page blank",
     "\fKapitel 1\r\n",
     {.formFeed = true},
     {{}, {{1, "Kapitel 1"}}},
     4},
    {"form feed on line 64: no blank page follows, the text after it begins the next",
     lines63 + "ab\f\001c\td\r\nnext\r\n",
     {.formFeed = true},
     {with(x63, 64, "ab"), {{1, "c        d"}, {2, "next"}}},
     4},
    {"every form feed of a line ends a page, form feeds in a row one",
     "a\fb\f\f\001c\f\r\nnext\r\n",
     {.formFeed = true},
     {{{1, "a"}}, {{1, "b"}}, {{1, "c"}}, {{1, "next"}}},
     4},
    {"form feed in a split line's second part",
     "a" + k80 + "\fb\001\r\nnext",
     {.formFeed = true},
     {{{1, "a" + std::string(79, 'a')}, {2, "a"}}, {{1, "b"}, {2, "next"}}},
     4},
    {"form feed in front of a long line: the line is split on the next page",
     nine + "abc\f" + std::string(90, 'd') + "\r\nnext\r\n",
     {.formFeed = true},
     {with(x9, 10, "abc"), {{1, std::string(80, 'd')}, {2, std::string(10, 'd')}, {3, "next"}}},
     4},
    {"form feed after a split at line 64: its second part stays, the text after goes on",
     lines63 + std::string(90, 'd') + "\fz\r\n" + repeated("x\r\n", 62) + std::string(90, 'e') + "\f\r\nnext\r\n",
     {.formFeed = true},
     {with(x63, 64, std::string(80, 'd')),
      {{1, std::string(10, 'd')}},
      with(with(xs(63), 1, "z"), 64, std::string(80, 'e')),
      {{1, std::string(10, 'e')}, {2, "next"}}},
     4},
    {"form feed off in a split line's first part",
     "abc\f" + std::string(90, 'd') + "\r\nnext\r\n",
     {},
     {{{1, "abc" + std::string(77, 'd')}, {2, std::string(13, 'd')}, {3, "next"}}},
     4},
    {"split at line 63 fills line 64",
     repeated("x\r\n", 62) + k80 + "tail\r\nnext\r\n",
     {},
     {with(with(xs(62), 63, k80), 64, "tail"), {{1, "next"}}},
     4},
    {"split at line 64 carries the second part",
     lines63 + k80 + "t\tl\r\nnext\r\n",
     {},
     {with(x63, 64, k80), {{1, "t        l"}, {2, "next"}}},
     4},
    {"a carried part makes a page of its own",
     repeated("x\r\n", 255) + k80 + "tail",
     {},
     {with(x63, 64, "x"), with(x63, 64, "x"), with(x63, 64, "x"), with(x63, 64, k80), {{1, "tail"}}},
     8},
};

TEST_F(FormatterTest, PagesFromSources) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(temp.path());
    std::filesystem::create_directory(temp.path());
    settings.FormFeed = c.settings.formFeed;
    settings.TabWidth = c.settings.tabWidth;
    settings.MarginTrim = c.settings.marginTrim;
    settings.Listing.TabStops = false;                  // the tab rule as first built: TabWidth blanks
    settings.Listing.Wrap = LineWrap::Off;              // the split at 80 and the cut at 160
    if (c.cutLines > 0) io.keyboard.push(keys::Enter);  // closes the box that counts them
    ASSERT_TRUE(format(c.source));
    EXPECT_EQ(job.cutLines, c.cutLines);
    EXPECT_EQ(job.pageCount, c.pageCount);
    for (int n = 1; n <= c.pageCount; ++n)
      EXPECT_EQ(page(n), pageBytes(n <= static_cast<int>(c.pages.size()) ? c.pages[n - 1] : PageLines{}))
          << "page " << n;
    EXPECT_FALSE(pageExists(c.pageCount + 1));
  }
}

// Whatever the source holds, no byte below 20 reaches a page line: each would move the
// printer's position, and with it the right-hand page's line on the same row.
TEST_F(FormatterTest, NoControlCharacterReachesAPage) {
  std::string source;
  for (int length : {3, 79, 80, 81, 120, 159, 160, 200}) {
    for (int code = 0; code < 20; ++code) {
      if (code == '\r' || code == '\n') continue;
      std::string line;
      for (int k = 0; k < length; ++k) line += (k % 7 == 0 || k % 11 == 1) ? static_cast<char>(code) : 'a';
      source += line + "\r\n";
    }
  }
  for (bool formFeed : {false, true}) {
    SCOPED_TRACE(formFeed ? "FormFeed on" : "FormFeed off");
    settings.FormFeed = formFeed;
    io.keyboard.push(keys::Enter);  // closes the box that counts the cut lines
    ASSERT_TRUE(format(source));
    for (int n = 1; n <= job.pageCount; ++n) {
      const std::string bytes = page(n);
      ASSERT_EQ(bytes.size(), 64u * 82u);
      for (std::size_t at = 0; at < bytes.size(); ++at) {
        const bool lineEnd = at % 82 >= 80;
        ASSERT_EQ(lineEnd, static_cast<unsigned char>(bytes[at]) < 20) << "page " << n << " byte " << at;
      }
    }
  }
}

TEST_F(FormatterTest, LineEndsSplitAcrossReadChunksStayOneLineEnd) {
  // 21844 lines of 3 bytes, then "abc": its CR is the last byte of the first 64 KiB and
  // its LF the first of the next.
  const std::string head = repeated("x\r\n", 21844) + "abc";
  ASSERT_EQ(head.size(), 65535u);
  ASSERT_TRUE(format(head + "\r\nz\r\n"));
  EXPECT_EQ(job.pageCount, 344);
  EXPECT_EQ(page(342), pageBytes(with(with(xs(20), 21, "abc"), 22, "z")));
}

TEST_F(FormatterTest, EmptySourceWritesNoPage) {
  for (const std::string source : {"",
                                   "\x1a"
                                   "abc\r\n"}) {
    job.pageCount = 8;
    ASSERT_TRUE(format(source));
    EXPECT_EQ(job.pageCount, 0);
    EXPECT_FALSE(pageExists(1));
    EXPECT_EQ(io.text(2, 5, 11), "Formatieren");
    EXPECT_EQ(io.text(1, 6, 80), std::string(80, ' '));
  }
}

TEST_F(FormatterTest, ProgressCountsPaddingPagesAndShowsFourDigits) {
  format(repeated("x\r\n", 64 * 4 + 1));
  EXPECT_EQ(job.pageCount, 8);
  EXPECT_EQ(io.text(2, 6, 10), "  8. Seite");

  format(repeated("x\r\n", 64 * 1000));
  EXPECT_EQ(job.pageCount, 1000);
  EXPECT_EQ(io.text(2, 6, 11), "1000. Seite");
}

TEST_F(FormatterTest, EveryRunStartsWithEmptySlotsAndKeepsTheBuffer) {
  format(repeated("x\r\n", 64 * 5));
  PageBuffer* first = buffer.get();
  buffer->slot(70) = "left over";
  format("one\r\n");
  EXPECT_EQ(buffer.get(), first);
  EXPECT_EQ(buffer->slot(70), "");
  EXPECT_EQ(job.pageCount, 4);
  EXPECT_EQ(page(1), pageBytes({{1, "one"}}));
  // The pages of the longer job stay until they are deleted.
  EXPECT_TRUE(pageExists(8));
}

TEST_F(FormatterTest, SourceThatCannotBeOpenedEndsWithItsMessage) {
  sources.write("plain", "");
  std::filesystem::create_directory(sources.file("folder"));
  struct OpenCase {
    std::string name;
    std::string text;
    int status;
  };
  const OpenCase cases[] = {
      {sources.file("missing.txt"), sources.file("missing.txt") + "   nicht    gefunden ! \n", 2},
      {std::string(80, ' '), std::string(80, ' ') + "   nicht    gefunden ! \n", 2},
      {sources.file("plain") + "/x.txt", sources.file("plain") + "/x.txt   Pfad  nicht gefunden ! \n", 2},
      {sources.file("folder"), "Disk Lese-/Schreibfehler ! \n", 0},
  };
  for (const OpenCase& c : cases) {
    settings.FileName = c.name;
    const auto end = endOf([&] { formatWith(formatter); });
    ASSERT_TRUE(end) << c.name;
    EXPECT_EQ(end->status(), c.status) << c.name;
    EXPECT_EQ(end->consoleText(), c.text);
  }
}

TEST_F(FormatterTest, ReadErrorOnTheSourceIsARunTimeError) {
  // Reading the process's memory from address 0 fails with EIO.
  if (!std::filesystem::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem";
  settings.FileName = "/proc/self/mem";
  const auto end = endOf([&] { formatWith(formatter); });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->status(), 160);
  EXPECT_EQ(job.pageCount, 0);
}

TEST_F(FormatterTest, PageFileThatCannotBeWrittenIsARunTimeError) {
  environment.set("TEMP", temp.file("gone"));
  job.pageCount = 4;
  const auto end = endOf([&] { format("text\r\n"); });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->status(), 3);  // path not found, and the message names TEMP
  EXPECT_NE(end->consoleText().find("TEMP=" + temp.file("gone")), std::string::npos) << end->consoleText();
  EXPECT_EQ(job.pageCount, 0);
}

TEST_F(FormatterTest, MoreThanThePageLimitIsRefusedWithAMessage) {
  SystemSourceInput input(io.kit);
  Formatter limited(settings, pageFiles, io.kit, input, 8);
  useSource(repeated("x\r\n", 64 * 8));
  EXPECT_TRUE(formatWith(limited));
  EXPECT_EQ(job.pageCount, 8);

  std::string shown;
  io.keyboard.onRead([&](std::size_t) {
    for (int row = 1; row <= 25; ++row) shown += io.screen.rowText(row) + "\n";
  });
  io.keyboard.push(keys::Enter);
  sources.write("source.txt", repeated("x\r\n", 64 * 8 + 1));
  EXPECT_FALSE(formatWith(limited));
  EXPECT_EQ(job.pageCount, 0);
  EXPECT_NE(shown.find("Die Datei ergibt mehr als 8 Seiten."), std::string::npos) << shown;
  EXPECT_NE(shown.find("Es wird nichts gedruckt."), std::string::npos) << shown;
  for (int page = 1; page <= 9; ++page) EXPECT_FALSE(pageExists(page)) << page;
  EXPECT_EQ(io.keyboard.keysLeft(), 0u);
}

TEST_F(FormatterTest, EmptyFileNameReadsAPipedStandardInput) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const std::string text = "piped\nline\n";
  ASSERT_EQ(::write(pipeEnds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(pipeEnds[1]);
  SystemSourceInput input(io.kit, pipeEnds[0]);
  Formatter piped(settings, pageFiles, io.kit, input);
  settings.FileName = "";
  EXPECT_TRUE(formatWith(piped));
  EXPECT_EQ(page(1), pageBytes({{1, "piped"}, {2, "line"}}));
  // Standard input is read once: a second run finds it at its end.
  EXPECT_TRUE(formatWith(piped));
  EXPECT_EQ(job.pageCount, 0);
  ::close(pipeEnds[0]);
}

TEST_F(FormatterTest, TypedSourceEchoesTheLinesAndEndsAtCtrlZ) {
  TypedSourceInput input(io.kit);
  Formatter typed(settings, pageFiles, io.kit, input);
  settings.FileName = "";
  const std::string before = io.screen.rowText(9);
  io.keyboard.type("abx");
  io.keyboard.push({keys::Backspace, keys::character('c'), keys::Enter});
  io.keyboard.type("x");
  io.keyboard.push({keys::Tab, keys::character('y'), keys::Esc, keys::character('z'), keys::Enter, keys::Enter,
                    keys::character('l'), keys::ctrl('Z')});

  std::vector<std::string> rows9to11;
  std::vector<std::int16_t> counts;
  io.keyboard.onRead([&](std::size_t read) {
    counts.push_back(job.pageCount);
    if (read == 5) rows9to11.push_back(io.text(2, 9, 3));                        // "abc" typed, Enter not yet
    if (read == 11) rows9to11.push_back(io.text(2, 10, 1) + io.text(2, 11, 1));  // z, then empty
  });
  EXPECT_TRUE(formatWith(typed));
  EXPECT_EQ(rows9to11, (std::vector<std::string>{"abc", "z "}));
  EXPECT_EQ(counts, std::vector<std::int16_t>(counts.size(), 0));
  EXPECT_EQ(page(1), pageBytes({{1, "abc"}, {2, "z"}, {4, "l"}}));
  EXPECT_EQ(job.pageCount, 4);
  EXPECT_EQ(io.screen.rowText(9), before);  // the typing rows are given back
}

// The source's character set decides the page bytes: one column a character, CP437
// bytes, '?' for what CP437 has not; a CP437 source passes byte for byte.
TEST_F(FormatterTest, SourcesInEveryCharacterSetGiveCp437Pages) {
  using E = SourceEncoding;
  std::string eightyUmlauts;
  for (int k = 0; k < 80; ++k) eightyUmlauts += "\xC3\xA4";
  // Every byte from 20 up but the end of text (26), in lines of 80.
  std::string cp437Bytes;
  for (int byte = 20; byte < 256; ++byte)
    if (byte != 26) cp437Bytes += static_cast<char>(byte);
  PageLines cp437Lines;
  std::string cp437Source;
  for (std::size_t at = 0; at < cp437Bytes.size(); at += 80) {
    cp437Lines[static_cast<int>(at / 80) + 1] = cp437Bytes.substr(at, 80);
    cp437Source += cp437Bytes.substr(at, 80) + "\r\n";
  }
  struct EncodingCase {
    const char* name;
    std::string source;
    E encoding;
    PageLines lines;
  };
  const EncodingCase cases[] = {
      {"UTF-8 umlauts",
       "Gr\xC3\xBC\xC3\x9F"
       "e \xC3\x84\xC3\x96\xC3\x9C\r\n",
       E::Auto,
       {{1,
         "Gr\x81\xE1"
         "e \x8E\x99\x9A"}}},
      {"80 umlauts are one line",
       eightyUmlauts + "\r\nnext\r\n",
       E::Auto,
       {{1, std::string(80, '\x84')}, {2, "next"}}},
      {"euro and CJK", "5 \xE2\x82\xAC \xE6\x97\xA5\r\n", E::Utf8, {{1, "5 ? ?"}}},
      {"quotes and dashes",
       "\xE2\x80\x9EJa\xE2\x80\x9C \xE2\x80\x9A"
       "a\xE2\x80\x98 1\xE2\x80\x93"
       "2\xE2\x80\x94"
       "3\xE2\x80\xA6\xC2\xA0!\r\n",
       E::Auto,
       {{1, "\"Ja\" 'a' 1-2-3?\xFF!"}}},
      {"invalid UTF-8 under auto is CP437", "\xC3\xA4 \xFC\r\n", E::Auto, {{1, "\xC3\xA4 \xFC"}}},
      {"26 in UTF-8 is a control code", "\xC3\xA4\x1A b\r\nweiter\r\n", E::Utf8, {{1, "\x84\x1A b"}, {2, "weiter"}}},
      {"26 in Latin-1 is a control code", "\xE4\x1A b\r\nweiter\r\n", E::Latin9, {{1, "\x84\x1A b"}, {2, "weiter"}}},
      {"26 ends a CP850 text", "\x84\x1A b\r\nweiter\r\n", E::Cp850, {{1, "\x84"}}},
      {"invalid UTF-8 forced", "\xC3\xA4 \xFC \xC0\xAF\r\n", E::Utf8, {{1, "\x84 ? ??"}}},
      {"Latin-1 umlauts and the euro",
       "Gr\xFC\xDF"
       "e \xA4\r\n",
       E::Latin9,
       {{1,
         "Gr\x81\xE1"
         "e ?"}}},
      {"CP850 umlauts",
       "Gr\x81\xE1"
       "e \x8E\x99\x9A\r\n",
       E::Cp850,
       {{1,
         "Gr\x81\xE1"
         "e \x8E\x99\x9A"}}},
      {"a byte-order mark", "\xEF\xBB\xBFHallo\r\n", E::Auto, {{1, "Hallo"}}},
      {"CP437, byte for byte", cp437Source, E::Auto, cp437Lines},
  };
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.name);
    settings.Encoding = c.encoding;
    ASSERT_TRUE(format(c.source));
    EXPECT_EQ(job.pageCount, 4);
    EXPECT_EQ(page(1), pageBytes(c.lines));
  }
}

// A page line is 80 columns of UTF-8: a wide character takes two and never crosses
// the split or the page's edge, a combining mark none; the tab stops, the trim, the
// limit of two page lines, the line numbers and the 160 source characters count so.
TEST_F(FormatterTest, PageLinesCountColumnsOfUnicodeCharacters) {
  struct UnicodeCase {
    const char* name;
    std::string source;
    ListingOptions listing;
    std::uint8_t marginTrim;
    int cutLines;
    PageLines lines;  // UTF-8, each padded to 80 columns
  };
  const std::string a79(79, 'a'), b80(80, 'b');
  std::string cjk37, umlauts160, accented80;
  for (int k = 0; k < 37; ++k) cjk37 += "日";
  for (int k = 0; k < 160; ++k) umlauts160 += "ä";
  for (int k = 0; k < 80; ++k) accented80 += "e\u0301";
  std::string umlauts80;
  for (int k = 0; k < 80; ++k) umlauts80 += "ä";
  const ListingOptions cut{.Wrap = LineWrap::Off};
  const UnicodeCase cases[] = {
      {"the page file holds the characters", "Grüße € 日本 Ωμέγα ┌─┐\n", {}, 0, 0, {{1, "Grüße € 日本 Ωμέγα ┌─┐"}}},
      {"a wide character at the split goes to the second part",
       a79 + "日b\n",
       cut,
       0,
       0,
       {{1, a79 + " "}, {2, "日b"}}},
      {"what a moved wide character pushes past two lines is cut",
       a79 + "日" + b80 + "\n",
       cut,
       0,
       1,
       {{1, a79 + " "}, {2, "日" + std::string(78, 'b')}}},
      {"tab stops count columns", "日本\tx\n", {}, 0, 0, {{1, "日本    x"}}},
      {"the trim takes characters", "日本語\ne\u0301xy\n", {}, 2, 0, {{1, "語"}, {2, "y"}}},
      {"a combining mark takes no column", accented80 + "\n", {}, 0, 0, {{1, accented80}}},
      {"160 source characters, not bytes", umlauts160 + "\n", cut, 0, 0, {{1, umlauts80}, {2, umlauts80}}},
      {"74 columns beside the number",
       cjk37 + "日\n",
       {.LineNumbers = true, .Wrap = LineWrap::Off},
       0,
       0,
       {{1, "    1 " + cjk37}, {2, "      日"}}},
      {"wrapped whole, no wide character crosses an edge",
       a79 + "日" + a79 + "日日\n",
       {.Wrap = LineWrap::Whole},
       0,
       0,
       {{1, a79 + " " + std::string(kWrapMark)},
        {2, "日" + std::string(78, 'a') + std::string(kWrapMark)},
        {3, "a日日"}}},
  };
  for (const UnicodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    settings.Listing = c.listing;
    settings.MarginTrim = c.marginTrim;
    if (c.cutLines > 0) io.keyboard.push(keys::Enter);  // closes the box that counts them
    ASSERT_TRUE(format(c.source));
    EXPECT_EQ(job.cutLines, c.cutLines);
    std::string expected;
    for (int i = 1; i <= 64; ++i) {
      const std::string line = c.lines.count(i) ? c.lines.at(i) : "";
      const std::string_view text = withoutWrapMark(line);  // the mark stands behind the blanks
      expected += std::string(text) + std::string(80 - textColumns(text), ' ') + line.substr(text.size()) + "\r\n";
    }
    EXPECT_EQ(pageFile(1), expected);
  }
}

// A page of ASCII stays 80 bytes a line, and CP437 text comes back byte for byte.
TEST_F(FormatterTest, AsciiPagesKeepTheirSizeAndCp437PagesTheirBytes) {
  ASSERT_TRUE(format("plain\n"));
  EXPECT_EQ(pageFile(1).size(), 64u * 82u);
  settings.Encoding = SourceEncoding::Cp437;
  ASSERT_TRUE(format("\xC9\xCD\xBB \x15 \xFF\n"));
  EXPECT_EQ(pageFile(1).substr(0, 14), "╔═╗ \x15 \u00A0");
  EXPECT_EQ(page(1), pageBytes({{1, "\xC9\xCD\xBB \x15 \xFF"}}));
}

// Typed keys are CP437 already: no character set applies to them.
TEST_F(FormatterTest, TypedTextIsNotDecodedAgain) {
  TypedSourceInput input(io.kit);
  Formatter typed(settings, pageFiles, io.kit, input);
  settings.FileName = "";
  settings.Encoding = SourceEncoding::Utf8;
  io.keyboard.push({keys::character(0x84), keys::character(0xE1), keys::Enter, keys::ctrl('Z')});
  EXPECT_TRUE(formatWith(typed));
  EXPECT_EQ(page(1), pageBytes({{1, "\x84\xE1"}}));
}

// Raw man output, bold and underlined by backspaces, prints as `col -bx` leaves it.
TEST_F(FormatterTest, OverstrikedManOutputPrintsItsTextOnce) {
  const std::string raw = fixture("man_ls.txt");
  // Makes sure the fixture really holds overstruck bold and underlined text; without it the two
  // runs could agree without testing anything.
  ASSERT_NE(raw.find("N\bNA\bAM\bME\bE"), std::string::npos);
  ASSERT_NE(raw.find("_\bF_\bI_\bL_\bE"), std::string::npos);
  ASSERT_TRUE(format(fixture("man_ls_col_bx.txt")));
  // Copied now, because the next run writes its own page 1 over the file.
  const std::string plain = page(1);
  ASSERT_TRUE(format(raw));
  EXPECT_EQ(page(1), plain);
  EXPECT_EQ(plain.substr(2 * 82, 4), "NAME");
  EXPECT_EQ(plain.substr(6 * 82, 31), "       ls [OPTION]... [FILE]...");

  // The same bytes forced to CP437: the overstrike goes there too.
  settings.Encoding = SourceEncoding::Cp437;
  ASSERT_TRUE(format("N\bNA\bAM\bME\bE _\bx\r\n"));
  EXPECT_EQ(page(1), pageBytes({{1, "NAME x"}}));
}

// Read as emphasis, the overstrike puts its styles into the page file, each page line
// setting the style it begins in and its filling blanks plain; read plain, the page
// files are those of the text `col -bx` leaves.
TEST_F(FormatterTest, OverstrikeStylesGoOnThePageLinesEachLineReadingOnItsOwn) {
  const std::string b = "\u0086b\u0087", u = "\u0086u\u0087", p = "\u0086\u0087";
  const auto blanks = [](std::size_t count) { return std::string(count, ' '); };
  struct StyleCase {
    const char* name;
    std::string source;
    int marginTrim;
    bool lineNumbers;
    std::vector<std::string> lines;  // the page file's first lines, without their ends
  };
  const std::string x79(79, 'x');
  const StyleCase cases[] = {
      {"a bold word", "a B\bBo\bol\bld\bd z\r\n", 0, false, {"a " + b + "Bold" + p + " z" + blanks(72)}},
      {"bold to the line end", "B\bB\r\nx\r\n", 0, false, {b + "B" + p + blanks(79), "x" + blanks(79)}},
      {"the trim keeps the style", "_\ba_\bb_\bc\r\n", 1, false, {u + "bc" + p + blanks(78)}},
      {"a tab between", "_\ba\t_\bb\r\n", 0, false, {u + "a" + p + blanks(7) + u + "b" + p + blanks(71)}},
      {"split in a bold run",
       x79 + "A\bAB\bB\r\n",
       0,
       false,
       {x79 + b + "A" + p + std::string(kWrapMark), b + "B" + p + blanks(79)}},
      {"behind a line number", "B\bBx\r\n", 0, true, {"    1 " + b + "B" + p + "x" + blanks(72)}},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(c.name);
    settings.MarginTrim = static_cast<std::uint8_t>(c.marginTrim);
    settings.Listing.LineNumbers = c.lineNumbers;
    ASSERT_TRUE(format(c.source));
    const std::string file = pageFile(1);
    std::size_t at = 0;
    for (const std::string& line : c.lines) {
      EXPECT_EQ(file.substr(at, line.size() + 2), line + "\r\n");
      at += line.size() + 2;
    }
  }

  // A style still on at a page's last line goes on at the next page's first.
  settings.MarginTrim = 0;
  settings.Listing.LineNumbers = false;
  ASSERT_TRUE(format(repeated("\r\n", 63) + x79 + "A\bAB\bB\r\n"));
  EXPECT_EQ(pageFile(1).substr(63 * 82), x79 + b + "A" + p + std::string(kWrapMark) + "\r\n");
  const std::string second = b + "B" + p + blanks(79) + "\r\n";
  EXPECT_EQ(pageFile(2).substr(0, second.size()), second);

  // The man page: bold and underlined words, its text as `col -bx` leaves it.
  ASSERT_TRUE(format(fixture("man_ls.txt")));
  EXPECT_NE(pageFile(1).find(b + "NAME" + p), std::string::npos);
  EXPECT_NE(pageFile(1).find(u + "FILE" + p), std::string::npos);
  ASSERT_TRUE(format(fixture("man_ls_col_bx.txt")));
  const std::string plain = pageFile(1);
  settings.Reading = kPlainReading;
  ASSERT_TRUE(format(fixture("man_ls.txt")));
  EXPECT_EQ(pageFile(1), plain);
}

// `git diff --color`: its colours go on the page as styles, its escape sequences not;
// read as characters, they print as before.
TEST_F(FormatterTest, ColouredTerminalOutputPrintsInItsColoursWithoutItsSequences) {
  const std::string red = "\u0086#cd0000\u0087", green = "\u0086#00cd00\u0087", bold = "\u0086b\u0087",
                    plain = "\u0086\u0087";
  ASSERT_TRUE(format(fixture("git_diff_color.txt")));
  std::istringstream lines(pageFile(1));
  std::vector<std::string> first;
  for (std::string line; first.size() < 11 && std::getline(lines, line, '\n');) first.push_back(line);
  ASSERT_EQ(first.size(), 11u);
  EXPECT_EQ(first[0], bold + "diff --git a/a.c b/a.c" + plain + std::string(58, ' ') + "\r");
  EXPECT_EQ(first[5], " int main(void)" + std::string(65, ' ') + "\r");
  EXPECT_EQ(first[7], red + "-       return 0;" + plain + std::string(63, ' ') + "\r");
  EXPECT_EQ(first[8],
            green + "+" + plain + "       " + green + "puts(\"hallo\");" + plain + std::string(58, ' ') + "\r");
  EXPECT_EQ(page(1).find('\x1B'), std::string::npos);

  settings.Reading.escapes = EscapeReading::Glyphs;
  ASSERT_TRUE(format(fixture("git_diff_color.txt")));
  EXPECT_EQ(page(1).substr(7 * 82, 20), "\x1B[31m-  return 0;\x1B[m");
  EXPECT_EQ(pageFile(1).find("\u0086"), std::string::npos);
}

// What `expand -t width` makes of a line.
std::string expanded(const std::string& line, int width) {
  testing::TemporaryDirectory directory;
  directory.write("line", line + "\n");
  const std::string command = "expand -t " + std::to_string(width) + " " + directory.file("line");
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char chunk[512];
    while (const std::size_t got = std::fread(chunk, 1, sizeof chunk, pipe)) out.append(chunk, got);
    ::pclose(pipe);
  }
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// The page lines of one printed line: parts of the text's width, the first under its
// number (or none) and the others under 6 blanks.
PageLines pageLinesOf(const std::string& printed, std::optional<std::string> number) {
  const std::size_t width = number ? 74 : 80;
  PageLines lines;
  for (std::size_t at = 0; at == 0 || at < printed.size(); at += width)
    lines[static_cast<int>(at / width) + 1] =
        (number ? (at == 0 ? *number : std::string(6, ' ')) : "") + printed.substr(at, width);
  return lines;
}

// A tab goes to the next tab stop of the line's printed columns, as `expand -t` puts it.
TEST_F(FormatterTest, TabsGoToTheNextTabStopAsExpandDoes) {
  struct TabCase {
    const char* name;
    std::string line;
    int tabWidth;
    int marginTrim;
    bool lineNumbers;
  };
  const TabCase cases[] = {
      {"after 1 column", "a\tb", 8, 0, false},
      {"after 7 columns", "abcdefg\tb", 8, 0, false},
      {"after 8 columns", "abcdefgh\tb", 8, 0, false},
      {"at the start and in a row", "\t\tx\ty", 8, 0, false},
      {"the waagerecht comment", "\tint\tx;\t/* waagerecht */", 8, 0, false},
      {"tab width 3", "a\tbcd\tef\t\tg", 3, 0, false},
      {"tab width 12", "abc\tdefghijklmnop\tq", 12, 0, false},
      {"after a margin trim", "1234ab\tc\td", 8, 4, false},
      {"across column 80", std::string(77, 'x') + "\tnext\tend", 8, 0, false},
      {"with line numbers", "ab\tc" + std::string(66, 'd') + "\tz\tw", 8, 0, true},
  };
  for (const TabCase& c : cases) {
    SCOPED_TRACE(c.name);
    settings.TabWidth = static_cast<std::uint8_t>(c.tabWidth);
    settings.MarginTrim = static_cast<std::uint8_t>(c.marginTrim);
    settings.Listing.LineNumbers = c.lineNumbers;
    ASSERT_TRUE(format(c.line + "\r\n"));
    // The margin is cut off before the tabs are expanded: 1234ab, tab, c becomes ab, tab, c, and c
    // goes to column 9 counted from a. The number is put in front afterwards, so it does not move
    // the tab stops either.
    const std::string printed = expanded(c.line.substr(static_cast<std::size_t>(c.marginTrim)), c.tabWidth);
    EXPECT_EQ(page(1), pageBytes(pageLinesOf(printed, c.lineNumbers ? std::optional("    1 ") : std::nullopt)));
  }
  // Checks the reference itself against a line worked out by hand: its three texts start after 8,
  // 16 and 24 columns.
  EXPECT_EQ(expanded("\tint\tx;\t/* waagerecht */", 8), "        int     x;      /* waagerecht */");
}

// Each source line's number, right-aligned in 5 and a blank; the text in the other 74
// columns, a split line going on under 6 blanks.
TEST_F(FormatterTest, LineNumbersStandInFrontOfEachSourceLine) {
  settings.Listing.LineNumbers = true;
  settings.Listing.Wrap = LineWrap::Off;
  const std::string d74(74, 'd');
  struct NumberCase {
    const char* name;
    std::string source;
    bool formFeed;
    std::vector<PageLines> pages;
    int pageCount;
    int cutLines = 0;
  };
  const NumberCase cases[] = {
      {"short lines, an empty one counted",
       "eins\r\n\r\ndrei\r\n",
       false,
       {{{1, "    1 eins"}, {2, "    2 "}, {3, "    3 drei"}}},
       4},
      {"a line split at 74",
       d74 + "rest\r\nnext",
       false,
       {{{1, "    1 " + d74}, {2, "      rest"}, {3, "    2 next"}}},
       4},
      {"148 columns fill two lines, the rest is cut",
       d74 + d74 + "cut\r\n",
       false,
       {{{1, "    1 " + d74}, {2, "      " + d74}}},
       4,
       1},
      {"a tab near column 74 goes on to 80",
       std::string(72, 'a') + "\tb\r\n",
       false,
       {{{1, "    1 " + std::string(72, 'a') + "  "}, {2, "            b"}}},
       4},
      {"the text after a form feed begins the next page under its line's number",
       "a\fb\r\nnext\r\n",
       true,
       {{{1, "    1 a"}}, {{1, "    1 b"}, {2, "    2 next"}}},
       4},
      {"from line 100000 on the number takes the columns its digits need",
       repeated("\r\n", 99998) + "y\r\n" + std::string(73, 'd') + "rest\r\nz\r\n",
       false,
       {},
       1564},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.name);
    settings.FormFeed = c.formFeed;
    if (c.cutLines > 0) io.keyboard.push(keys::Enter);  // closes the box that counts them
    ASSERT_TRUE(format(c.source));
    EXPECT_EQ(job.cutLines, c.cutLines);
    EXPECT_EQ(job.pageCount, c.pageCount);
    for (std::size_t n = 0; n < c.pages.size(); ++n) EXPECT_EQ(page(static_cast<int>(n) + 1), pageBytes(c.pages[n]));
  }
  // 1562 pages hold lines 1 to 99968; line 99999 is line 31 of the next. Line 100000 gives
  // 73 columns of text a page line, its second part going on under 7 blanks.
  EXPECT_EQ(page(1563).substr(30 * 82, 4 * 82), "99999 y" + std::string(73, ' ') + "\r\n100000 " +
                                                    std::string(73, 'd') + "\r\n       rest" + std::string(69, ' ') +
                                                    "\r\n100001 z" + std::string(72, ' ') + "\r\n");

  // Without numbers the pages are as they were.
  settings.Listing.LineNumbers = false;
  ASSERT_TRUE(format("eins\r\n"));
  EXPECT_EQ(page(1), pageBytes({{1, "eins"}}));
}

// Wrapped whole, a line of any length goes on over as many page lines as it needs, and
// blanks past the edge give no line; with the wrap off, a line that loses text past the
// limit is counted, and the operator is told.
TEST_F(FormatterTest, LongLinesWrapWholeOrAreCountedAsCut) {
  std::string thousand;
  for (int k = 0; k < 1000; ++k) thousand += static_cast<char>('a' + k % 26);
  const std::string source =
      thousand + "\r\n" + std::string(161, 'b') + "\r\n" + std::string(160, 'c') + "     \r\nlast\r\n";

  settings.Listing.Wrap = LineWrap::Whole;
  ASSERT_TRUE(format(source));
  EXPECT_EQ(job.cutLines, 0);
  PageLines wrapped;
  for (int part = 0; part < 13; ++part) wrapped[part + 1] = thousand.substr(static_cast<std::size_t>(part) * 80, 80);
  wrapped[14] = std::string(80, 'b');
  wrapped[15] = std::string(80, 'b');
  wrapped[16] = "b";
  wrapped[17] = std::string(80, 'c');
  wrapped[18] = std::string(80, 'c');
  wrapped[19] = "last";
  EXPECT_EQ(page(1), pageBytes(wrapped));

  // A wrapped line runs on over the end of its page.
  ASSERT_TRUE(format(repeated("x\r\n", 60) + thousand + "\r\nnext\r\n"));
  EXPECT_EQ(page(2).substr(0, 82 * 10),
            pageBytes({{1, thousand.substr(320, 80)}}).substr(0, 82) + page(2).substr(82, 82 * 9));
  EXPECT_EQ(page(2).substr(82 * 9, 82), "next" + std::string(76, ' ') + "\r\n");

  settings.Listing.Wrap = LineWrap::Off;
  std::string shown;
  io.keyboard.onRead([&](std::size_t) {
    for (int row = 1; row <= 25; ++row) shown += io.screen.rowText(row) + "\n";
  });
  io.keyboard.push(keys::Enter);
  ASSERT_TRUE(format(source));
  EXPECT_EQ(job.cutLines, 2) << "trailing blanks past the limit are no text";
  EXPECT_EQ(page(1), pageBytes({{1, thousand.substr(0, 80)},
                                {2, thousand.substr(80, 80)},
                                {3, std::string(80, 'b')},
                                {4, std::string(80, 'b')},
                                {5, std::string(80, 'c')},
                                {6, std::string(80, 'c')},
                                {7, "last"}}));
  EXPECT_NE(shown.find("2 Zeilen sind gek\x81rzt."), std::string::npos) << shown;
  EXPECT_NE(shown.find("Ganz mit SEITWERK_UMBRUCH=1."), std::string::npos) << shown;
  EXPECT_EQ(io.keyboard.keysLeft(), 0u);
}

// The page's lines and columns are the sheets' geometry's: a line splits at its columns,
// a page ends after its lines, and a job of sheets of eight pages is padded to eight.
TEST_F(FormatterTest, PagesHaveTheSizeOfTheSheetsGeometry) {
  settings.LinesPerPage = 3;
  settings.ColumnsPerLine = 100;
  settings.PagesASide = 4;
  settings.PrintMode = print_mode::FourUp;
  const std::string line150(150, 'w');
  ASSERT_TRUE(format("a\r\n" + line150 + "\r\nb\r\nc\r\n"));
  EXPECT_EQ(job.pageCount, 8);
  EXPECT_EQ(job.paddingPages, 6);
  const std::string blank(100, ' ');
  EXPECT_EQ(pageFile(1), "a" + blank.substr(1) + "\r\n" + line150.substr(0, 100) + std::string(kWrapMark) + "\r\n" +
                             line150.substr(100) + blank.substr(50) + "\r\n");
  EXPECT_EQ(pageFile(2), "b" + blank.substr(1) + "\r\nc" + blank.substr(1) + "\r\n" + blank + "\r\n");
  EXPECT_EQ(pageFile(8), blank + "\r\n" + blank + "\r\n" + blank + "\r\n");
}

// Each page line of a wrapped line that goes on ends in the wrap mark, behind its blanks:
// a line of 500 characters loses none. By words, a line breaks after its last blank in
// the page line's last quarter, and where it has none there, at the edge.
TEST_F(FormatterTest, AWrappedLineMarksEachPageLineThatGoesOn) {
  std::string five100;
  for (int k = 0; k < 500; ++k) five100 += static_cast<char>('a' + k % 26);
  const std::string mark(kWrapMark);
  const auto line = [&](int n) {
    const std::string file = pageFile(1);
    std::size_t at = 0;
    for (int k = 1; k < n; ++k) at = file.find("\r\n", at) + 2;
    return file.substr(at, file.find("\r\n", at) - at);
  };
  ASSERT_TRUE(format(five100 + "\r\nnext\r\n"));
  EXPECT_EQ(job.cutLines, 0);
  std::string read;
  for (int n = 1; n <= 6; ++n) {
    EXPECT_EQ(line(n), five100.substr(static_cast<std::size_t>(n - 1) * 80, 80) + mark) << n;
    read += five100.substr(static_cast<std::size_t>(n - 1) * 80, 80);
  }
  EXPECT_EQ(line(7), five100.substr(480) + std::string(60, ' '));
  EXPECT_EQ(read + five100.substr(480), five100);
  EXPECT_EQ(line(8), "next" + std::string(76, ' '));

  settings.Listing.Wrap = LineWrap::AtWord;
  const std::string words = std::string(65, 'x') + " yyyy zzzzzzzzzzzz" + " " + std::string(100, 'w');
  ASSERT_TRUE(format(words + "\r\n"));
  EXPECT_EQ(line(1), std::string(65, 'x') + " yyyy " + std::string(9, ' ') + mark) << "after the blank at 71";
  EXPECT_EQ(line(2), "zzzzzzzzzzzz " + std::string(67, 'w') + mark) << "no blank in the last quarter";
  EXPECT_EQ(line(3), std::string(33, 'w') + std::string(47, ' '));
  ASSERT_TRUE(format(std::string(40, 'x') + " " + std::string(60, 'y') + "\r\n"));
  EXPECT_EQ(line(1), std::string(40, 'x') + " " + std::string(39, 'y') + mark) << "a blank before the last quarter";

  settings.Listing.Wrap = LineWrap::Off;
  io.keyboard.push(keys::Enter);  // closes the box that counts the cut line
  ASSERT_TRUE(format(five100 + "\r\n"));
  EXPECT_EQ(line(1), five100.substr(0, 80));
  EXPECT_EQ(line(2), five100.substr(80, 80));
  EXPECT_EQ(job.cutLines, 1);
}

// Several sources are one run: each begins a new page, an empty one gives none, and
// a DOS text's end mark in any of them is told.
TEST_F(FormatterTest, SeveralSourcesEachBeginANewPage) {
  sources.write("eins.txt", repeated("e\r\n", 65));
  sources.write("leer.txt", "");
  sources.write("dos.txt",
                "Zeile\r\n\x1A"
                "Rest\r\n");
  settings.FileName = sources.file("eins.txt");
  settings.FurtherFiles = {sources.file("leer.txt"), sources.file("dos.txt")};
  settings.Encoding = SourceEncoding::Cp437;
  ASSERT_TRUE(formatWith(formatter));
  EXPECT_EQ(job.pageCount, 4);
  EXPECT_EQ(page(2), pageBytes({{1, "e"}}));
  EXPECT_EQ(page(3), pageBytes({{1, "Zeile"}}));
  ASSERT_EQ(job.files.size(), 3u);
  EXPECT_EQ(job.files[0].firstPage, 1);
  EXPECT_EQ(job.files[0].pageCount, 2);
  EXPECT_EQ(job.files[1].pageCount, 0);
  EXPECT_EQ(job.files[2].firstPage, 3);
  EXPECT_EQ(job.files[2].pageCount, 1);
  EXPECT_TRUE(formatter.endedBeforeSource());

  // A source that cannot be opened ends the run with its name, and its pages go.
  settings.FurtherFiles = {sources.file("fehlt.txt")};
  const auto end = endOf([&] { formatWith(formatter); });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->consoleText(), sources.file("fehlt.txt") + "   nicht    gefunden ! \n");
  EXPECT_FALSE(pageExists(1));
}

// A line wrapped whole is read in pieces: its tab stops, its parts and a form feed in it
// come out as for a line read at once, across the pieces' seams.
TEST_F(FormatterTest, AWrappedLineReadInPiecesPrintsAsExpandPutsIt) {
  std::string line;
  for (int k = 0; line.size() < 10000; ++k)
    line += std::string(static_cast<std::size_t>(k % 13 + 1), static_cast<char>('a' + k % 26)) + "\t";
  settings.Listing.Wrap = LineWrap::Whole;
  settings.Listing.LineNumbers = true;
  settings.MarginTrim = 2;
  ASSERT_TRUE(format(line + "\r\nnext\r\n"));
  const std::string printed = expanded(line.substr(2), 8);
  std::vector<std::string> expected;
  for (const auto& [number, text] : pageLinesOf(printed, "    1 ")) expected.push_back(text);
  expected.push_back("    2 xt");  // trimmed as well
  std::vector<std::string> lines;
  for (int n = 1; n <= job.pageCount; ++n)
    for (int i = 0; i < 64; ++i) lines.push_back(page(n).substr(static_cast<std::size_t>(i) * 82, 80));
  ASSERT_GE(lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    expected[i].resize(80, ' ');
    ASSERT_EQ(lines[i], expected[i]) << "page line " << i + 1;
  }

  // A form feed in a line of 5000 columns ends the page where it stands, in whichever
  // piece; the text after it begins the next page.
  settings.Listing.LineNumbers = false;
  settings.MarginTrim = 0;
  settings.FormFeed = true;
  const std::string blankLine = std::string(80, ' ') + "\r\n";
  ASSERT_TRUE(format("\f" + std::string(4999, 'x') + "y\r\nnext\r\n"));
  EXPECT_EQ(page(1), pageBytes({}));
  EXPECT_EQ(page(2).substr(62 * 82, 2 * 82),
            std::string(39, 'x') + "y" + std::string(40, ' ') + "\r\nnext" + std::string(76, ' ') + "\r\n");
  ASSERT_TRUE(format(std::string(4999, 'x') + "y\fz" + std::string(4999, 'z') + "\r\nnext\r\n"));
  EXPECT_EQ(page(1).substr(62 * 82), std::string(39, 'x') + "y" + std::string(40, ' ') + "\r\n" + blankLine);
  EXPECT_EQ(page(2).substr(0, 82), std::string(80, 'z') + "\r\n");
  EXPECT_EQ(page(2).substr(62 * 82, 2 * 82),
            std::string(40, 'z') + std::string(40, ' ') + "\r\nnext" + std::string(76, ' ') + "\r\n");
}

}  // namespace
}  // namespace seitwerk
