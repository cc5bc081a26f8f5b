// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/terminal_charset.h"

#include <gtest/gtest.h>

#include "platform/terminal/ansi_writer.h"
#include "support/doubles/map_environment.h"

namespace seitwerk {
namespace {

// Checks how characters reach a terminal in its own character set. localeCodeset finds the set's
// name from the environment, TerminalCharset turns characters into the bytes of that set, and an
// AnsiWriter given one sends cells and notices through it. A character that the set lacks becomes
// one question mark, so the columns after it stay in place.
std::string written(const TerminalCharset& charset, std::u32string_view characters) {
  std::string out;
  for (char32_t character : characters) charset.append(out, character);
  return out;
}

TEST(TerminalCharset, WritesEachCharacterInTheSetOrAQuestionMarkInItsOneColumn) {
  struct Case {
    const char* codeset;
    std::u32string characters;
    std::string bytes;
  };
  // The euro sign is byte A4 in ISO-8859-15 and missing from ISO-8859-1. An unknown set is treated
  // like ASCII: A stays and ä becomes a question mark.
  const Case cases[] = {
      {"UTF-8", U"A€Жä╔═", "A€Жä╔═"},
      {"utf8", U"€", "€"},
      {"ISO-8859-15", U"A€äß╔Ж", "A\xA4\xE4\xDF??"},
      {"ISO-8859-1", U"€äÿ", "?\xE4\xFF"},
      {"KOI8-R", U"Ж─ä", "\xF6\x80?"},
      {"ANSI_X3.4-1968", U"Aä€╔~", "A???~"},
      {"NO-SUCH-SET", U"Aä", "A?"},
      // Nothing that would not take one column of its own, in any set.
      {"UTF-8", U"a\u0301\u200B日本\U0001F600", "a?????"},
      {"UTF-8", U"\u0007\u001B\u007F\u009B\u0085", "?????"},
      {"ISO-8859-1", U"\u001B\u009B", "??"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codeset);
    EXPECT_EQ(written(TerminalCharset(c.codeset), c.characters), c.bytes);
  }
}

TEST(TerminalCharset, TheLocaleComesFromLcAllThenLcCtypeThenLang) {
  struct Case {
    std::map<std::string, std::string> environment;
    std::string codeset;
  };
  // ANSI_X3.4-1968 is the C library's name for the ASCII of its C locale. An empty LC_ALL counts
  // as not set, so LANG decides there.
  const Case cases[] = {
      {{{"LANG", "C.UTF-8"}}, "UTF-8"},
      {{{"LANG", "C.UTF-8"}, {"LC_CTYPE", "C"}}, "ANSI_X3.4-1968"},
      {{{"LANG", "C"}, {"LC_CTYPE", "C.UTF-8"}}, "UTF-8"},
      {{{"LC_ALL", "POSIX"}, {"LC_CTYPE", "C.UTF-8"}, {"LANG", "C.UTF-8"}}, "ANSI_X3.4-1968"},
      {{{"LC_ALL", ""}, {"LANG", "C.UTF-8"}}, "UTF-8"},
      {{}, "ANSI_X3.4-1968"},
      {{{"LANG", "xx_NOWHERE.UTF-8"}}, "ANSI_X3.4-1968"},  // not installed: the C library's C
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codeset);
    EXPECT_EQ(localeCodeset(MapEnvironment(c.environment)), c.codeset);
  }
}

TEST(TerminalCharset, TheWriterSendsCellsAndNoticesInTheTerminalsSet) {
  TextScreen screen;
  screen.setCursorVisible(false);
  AnsiWriter writer(TerminalCharset("ISO-8859-15"));
  // Takes the first full picture out of the way, so the next update holds just the three cells.
  writer.update(screen);
  screen.setChar(1, 1, U'€');
  screen.setChar(2, 1, U'Ж');
  screen.setChar(3, 1, U'ü');
  EXPECT_EQ(writer.update(screen), "\x1b[1;1H\xA4?\xFC");
  // The expected text is split after \xDF, since the `e` that follows is a hex digit and would
  // join the escape.
  EXPECT_EQ(writer.notice("Größer €", 80),
            "\x1b[0m\x1b[H\x1b[2J\x1b[?25l\x1b[1;1HGr\xF6\xDF"
            "er \xA4");
}

}  // namespace
}  // namespace seitwerk
