// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace seitwerk {

// For readable failures.
void PrintTo(const Key& key, std::ostream* os) { *os << "{" << int(key.ch) << ", " << int(key.scan) << "}"; }

namespace {

// Keys that have no character carry 0 in its place and are told apart by the scan code alone.
constexpr Key scan(int code) { return Key{0, static_cast<std::uint8_t>(code)}; }

// Empties the decoder's queue, oldest key first; take() returns an empty optional once nothing is
// left.
std::vector<Key> takeAll(KeyDecoder& decoder) {
  std::vector<Key> keys;
  while (auto key = decoder.take()) keys.push_back(*key);
  return keys;
}

// The bytes arrive in one read; later the time runs out for whatever is pending.
std::vector<Key> decode(std::string_view bytes, std::string_view term = "xterm-256color") {
  // The times are milliseconds supplied by the caller, so no test has to sleep. The 1000 between
  // feed and expire is far beyond the 30 after which a pending Esc is given up.
  KeyDecoder decoder(term);
  decoder.feed(bytes, 1000);
  decoder.expire(2000);
  return takeAll(decoder);
}

// The bytes are a C string, so a sequence in this table cannot contain NUL.
struct Case {
  const char* term;
  const char* bytes;
  Key key;
};

TEST(KeyDecoder, DecodesTheSequencesOfEachTerminal) {
  // The terminal name matters because the same bytes mean different keys: ESC [ 23 ~ is scan code
  // 133 on xterm but Shift+F1 on rxvt and the Linux console. In the xterm forms the number after
  // the semicolon is 1 plus the modifier bits (Shift 1, Alt 2, Ctrl 4), so 1;5H is Ctrl+Home.
  // Shift+Up has no code of its own and comes out as plain Up.
  const Case cases[] = {
      // xterm
      {"xterm", "\x1b[A", keys::Up},
      {"xterm", "\x1b[B", keys::Down},
      {"xterm", "\x1b[C", keys::Right},
      {"xterm", "\x1b[D", keys::Left},
      {"xterm", "\x1bOA", keys::Up},
      {"xterm", "\x1bOD", keys::Left},
      {"xterm", "\x1b[H", keys::Home},
      {"xterm", "\x1b[F", keys::End},
      {"xterm", "\x1bOH", keys::Home},
      {"xterm", "\x1bOF", keys::End},
      {"xterm", "\x1b[2~", keys::Ins},
      {"xterm", "\x1b[3~", keys::Del},
      {"xterm", "\x1b[5~", keys::PgUp},
      {"xterm", "\x1b[6~", keys::PgDn},
      {"xterm", "\x1bOP", keys::F(1)},
      {"xterm", "\x1bOQ", keys::F(2)},
      {"xterm", "\x1bOR", keys::F(3)},
      {"xterm", "\x1bOS", keys::F(4)},
      {"xterm", "\x1b[15~", keys::F(5)},
      {"xterm", "\x1b[17~", keys::F(6)},
      {"xterm", "\x1b[18~", keys::F(7)},
      {"xterm", "\x1b[19~", keys::F(8)},
      {"xterm", "\x1b[20~", keys::F(9)},
      {"xterm", "\x1b[21~", keys::F(10)},
      {"xterm", "\x1b[23~", scan(133)},
      {"xterm", "\x1b[24~", scan(134)},
      {"xterm", "\x1b[1;2P", keys::ShiftF(1)},
      {"xterm", "\x1b[1;2Q", keys::ShiftF(2)},
      {"xterm", "\x1b[1;2R", keys::ShiftF(3)},
      {"xterm", "\x1b[1;2S", keys::ShiftF(4)},
      {"xterm", "\x1b[15;2~", keys::ShiftF(5)},
      {"xterm", "\x1b[17;2~", keys::ShiftF(6)},
      {"xterm", "\x1b[21;2~", keys::ShiftF(10)},
      {"xterm", "\x1b[1;5P", scan(94)},
      {"xterm", "\x1b[1;3P", scan(104)},
      {"xterm", "\x1b[1;2A", keys::Up},
      {"xterm", "\x1b[1;5H", keys::CtrlHome},
      {"xterm", "\x1b[1;5F", keys::CtrlEnd},
      {"xterm", "\x1b[5;5~", keys::CtrlPgUp},
      {"xterm", "\x1b[6;5~", keys::CtrlPgDn},
      {"xterm", "\x1b[1;5D", keys::CtrlLeft},
      {"xterm", "\x1b[1;5C", keys::CtrlRight},
      {"xterm", "\x1b[1;3A", scan(152)},
      {"xterm", "\x1b[Z", keys::ShiftTab},
      // tmux and GNU screen
      {"tmux-256color", "\x1b[1~", keys::Home},
      {"tmux-256color", "\x1b[4~", keys::End},
      {"screen", "\x1b[1~", keys::Home},
      {"screen", "\x1b[4~", keys::End},
      {"screen", "\x1bOP", keys::F(1)},
      {"screen", "\x1b[1;2P", keys::ShiftF(1)},
      {"screen", "\x1b[23~", scan(133)},
      // rxvt
      {"rxvt-unicode", "\x1b[7~", keys::Home},
      {"rxvt-unicode", "\x1b[8~", keys::End},
      {"rxvt-unicode", "\x1b[11~", keys::F(1)},
      {"rxvt-unicode", "\x1b[12~", keys::F(2)},
      {"rxvt-unicode", "\x1b[13~", keys::F(3)},
      {"rxvt-unicode", "\x1b[14~", keys::F(4)},
      {"rxvt-unicode", "\x1b[23~", keys::ShiftF(1)},
      {"rxvt-unicode", "\x1b[24~", keys::ShiftF(2)},
      {"rxvt-unicode", "\x1b[5^", keys::CtrlPgUp},
      {"rxvt-unicode", "\x1b[6^", keys::CtrlPgDn},
      {"rxvt-unicode", "\x1b[7^", keys::CtrlHome},
      {"rxvt-unicode", "\x1b[8^", keys::CtrlEnd},
      // the Linux console
      {"linux", "\x1b[[A", keys::F(1)},
      {"linux", "\x1b[[B", keys::F(2)},
      {"linux", "\x1b[[E", keys::F(5)},
      {"linux", "\x1b[17~", keys::F(6)},
      {"linux", "\x1b[1~", keys::Home},
      {"linux", "\x1b[4~", keys::End},
      {"linux", "\x1b[23~", keys::ShiftF(1)},
      {"linux", "\x1b[24~", keys::ShiftF(2)},
      {"linux", "\x1b[25~", keys::ShiftF(3)},
      {"linux", "\x1b[26~", keys::ShiftF(4)},
      {"linux", "\x1b[28~", keys::ShiftF(5)},
      {"linux", "\x1b[29~", keys::ShiftF(6)},
      {"linux", "\x1b[31~", keys::ShiftF(7)},
      {"linux", "\x1b[32~", keys::ShiftF(8)},
      {"linux", "\x1b[33~", keys::ShiftF(9)},
      {"linux", "\x1b[34~", keys::ShiftF(10)},
  };
  // The failure message skips the leading ESC, which would otherwise disturb the terminal that
  // shows the report.
  for (const Case& c : cases)
    EXPECT_EQ(decode(c.bytes, c.term), std::vector<Key>{c.key}) << c.term << " " << (c.bytes + 1);
}

TEST(KeyDecoder, DecodesSingleBytesAsTheBiosReportsThem) {
  // A control byte is the letter's place in the alphabet, paired with the scan code of that
  // letter's key: Ctrl+C is 3 with 46, and Ctrl+A shares scan code 30 with "a". Tab, Enter and
  // Backspace take precedence over the Ctrl letters with the same bytes. ESC O also begins
  // function key sequences, so it becomes Alt+O only when nothing follows in time.
  const std::pair<const char*, Key> cases[] = {
      {"\r", keys::Enter},       {"\n", keys::Enter},       {"\t", keys::Tab},     {"\x7f", keys::Backspace},
      {"\x08", keys::Backspace}, {"\x1b", keys::Esc},       {"\x03", Key{3, 46}},  {"\x11", Key{17, 16}},
      {"\x13", Key{19, 31}},     {"\x17", Key{23, 17}},     {"\x1a", Key{26, 44}}, {"\x01", Key{1, 30}},
      {"a", Key{'a', 30}},       {"E", Key{'E', 18}},       {" ", keys::Space},    {"\x1bx", keys::alt('X')},
      {"\x1bQ", keys::alt('Q')}, {"\x1bO", keys::alt('O')},
  };
  for (const auto& [bytes, key] : cases) EXPECT_EQ(decode(bytes), std::vector<Key>{key}) << int(bytes[0]);
}

TEST(KeyDecoder, TypedUtf8BecomesCp437) {
  EXPECT_EQ(decode("äöüÄÖÜß"), (std::vector<Key>{keys::character(0x84), keys::character(0x94), keys::character(0x81),
                                                 keys::character(0x8E), keys::character(0x99), keys::character(0x9A),
                                                 keys::character(0xE1)}));
  // The euro sign vanishes without a substitute character, and its neighbours are kept.
  EXPECT_EQ(decode("é€x"), (std::vector<Key>{keys::character(0x82), keys::character('x')}))
      << "a character without a CP437 form is dropped";
  // 0xC3 announces a second byte, but "x" is none, so only the 0xC3 is lost. The later 0xA4 is a
  // continuation without a start and is dropped too.
  EXPECT_EQ(decode("\xC3x\xA4y"), (std::vector<Key>{keys::character('x'), keys::character('y')}))
      << "broken UTF-8 is dropped, what follows survives";
}

TEST(KeyDecoder, OverlongAndSurrogateFormsTypeNothing) {
  // Longer spellings of Esc, Enter, NUL and "/", a surrogate, a code point past
  // U+10FFFF, and the glyph of a control code: none may reach the program as a key.
  for (const char* bytes : {"\xE0\x80\x9B", "\xE0\x80\x8D", "\xC0\x80", "\xC0\xAF", "\xED\xA0\x80",
                            "\xF0\x80\x80\x9B", "\xF4\x90\x80\x80", "\xE2\x98\xBA"}) {
    // The letters on both sides show that a bad form neither yields a key nor swallows the byte
    // after it. E0 80 9B, for one, would decode to 0x1B if its length were not checked.
    EXPECT_EQ(decode(std::string("a") + bytes + "b"), (std::vector<Key>{keys::character('a'), keys::character('b')}))
        << testing::PrintToString(std::string(bytes));
  }
}

TEST(KeyDecoder, SeparatesKeysThatArriveTogether) {
  // Of the two ESC bytes in a row, the first is a key by itself and the second opens the Ctrl+Home
  // sequence.
  EXPECT_EQ(decode("ab\x1b[Ac\x1b\x1b[1;5H\r"),
            (std::vector<Key>{keys::character('a'), keys::character('b'), keys::Up, keys::character('c'), keys::Esc,
                              keys::CtrlHome, keys::Enter}));
}

TEST(KeyDecoder, DropsUnknownSequencesWholeAndSplitsEscBeforeAnUnknownByte) {
  // An unknown sequence is consumed up to its final byte, here "~", so that its digits are not
  // typed into the program.
  EXPECT_EQ(decode("\x1b[200~x"), std::vector<Key>{keys::character('x')});
  EXPECT_EQ(decode("\x1b[99;9Xy"), std::vector<Key>{keys::character('y')});
  // After ESC O a single byte completes the sequence, so "z" goes with it and "x" remains.
  EXPECT_EQ(decode("\x1bOzx"), std::vector<Key>{keys::character('x')});
  // The literal is split because a hex escape takes every hex digit that follows: "\x1b1" would be
  // one escape, not two bytes.
  EXPECT_EQ(decode("\x1b"
                   "1"),
            (std::vector<Key>{keys::Esc, keys::character('1')}));
  EXPECT_EQ(decode("\x1b\x7f"), (std::vector<Key>{keys::Esc, keys::Backspace}));
  // A control byte cannot belong to a sequence, so the pending ESC [ is released as two keys
  // before Ctrl+A.
  EXPECT_EQ(decode("\x1b[\x01"), (std::vector<Key>{keys::Esc, keys::character('['), Key{1, 30}}));
}

TEST(KeyDecoder, ALoneEscComesOutOnlyWhenItsTimeIsUp) {
  KeyDecoder decoder;
  decoder.feed('\x1b', 100);
  // The Esc came at 100 and is due at 130: at 129 it is still held, and at 110 there are 20 ms to
  // wait.
  decoder.expire(129);
  EXPECT_FALSE(decoder.hasKey());
  EXPECT_EQ(decoder.msUntilExpiry(110), 20);
  decoder.expire(130);
  EXPECT_EQ(takeAll(decoder), std::vector<Key>{keys::Esc});
  // With nothing pending there is no deadline, which differs from a remaining time of 0.
  EXPECT_EQ(decoder.msUntilExpiry(130), std::nullopt);
}

TEST(KeyDecoder, TimeDecidesBetweenAltAndEscFollowedByALetter) {
  KeyDecoder decoder;
  decoder.feed('\x1b', 0);
  decoder.feed('x', 5);
  decoder.feed('\x1b', 100);
  // No expire() call comes between: feed() itself sees that the Esc from 100 is overdue at 200 and
  // releases it before taking the "x". The pair at 0 and 5 is within 30 ms and becomes Alt+X.
  decoder.feed('x', 200);
  EXPECT_EQ(takeAll(decoder), (std::vector<Key>{keys::alt('X'), keys::Esc, keys::character('x')}));
}

TEST(KeyDecoder, ASequenceMayArriveInPieces) {
  KeyDecoder decoder;
  decoder.feed("\x1b[", 0);
  // An early expire() must leave the partial sequence alone. Ctrl+Home is complete at 20, and the
  // two bytes of "ä" arrive at 20 and 40, each pair of reads less than 30 ms apart.
  decoder.expire(10);
  decoder.feed("1;5", 10);
  decoder.feed("H\xC3", 20);
  decoder.feed("\xA4", 40);
  EXPECT_EQ(takeAll(decoder), (std::vector<Key>{keys::CtrlHome, keys::character(0x84)}));
}

TEST(KeyDecoder, AnUnfinishedSequenceAtTimeOutIsEscAndItsBytes) {
  // Unlike a complete but unknown sequence, an unfinished one is handed over byte by byte, since
  // the user may have typed Esc and then these characters.
  EXPECT_EQ(decode("\x1b["), (std::vector<Key>{keys::Esc, keys::character('[')}));
  EXPECT_EQ(decode("\x1b[1;"),
            (std::vector<Key>{keys::Esc, keys::character('['), keys::character('1'), keys::character(';')}));
}

}  // namespace
}  // namespace seitwerk
