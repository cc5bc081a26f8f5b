// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <iterator>

#include <map>

#include "platform/text/cp437.h"
#include "platform/text/utf8.h"

namespace seitwerk {
namespace {

constexpr char kEsc = '\x1b';
const std::string kCsi = "\x1b[";
const std::string kSs3 = "\x1bO";

using KeyTable = std::map<std::string, Key>;

// A key and what the BIOS reports for it with Shift, Ctrl or Alt held.
struct ModifiedKey {
  Key plain, shifted, control, alternate;

  // xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl); Ctrl wins over Alt,
  // Alt over Shift, as the BIOS has one code for each key.
  Key with(int modifier) const {
    const int bits = modifier - 1;
    if (bits & 4) return control;
    if (bits & 2) return alternate;
    if (bits & 1) return shifted;
    return plain;
  }
};

constexpr Key scan(int code) { return Key{0, static_cast<std::uint8_t>(code)}; }

const ModifiedKey kUp{keys::Up, keys::Up, scan(141), scan(152)};
const ModifiedKey kDown{keys::Down, keys::Down, scan(145), scan(160)};
const ModifiedKey kRight{keys::Right, keys::Right, keys::CtrlRight, scan(157)};
const ModifiedKey kLeft{keys::Left, keys::Left, keys::CtrlLeft, scan(155)};
const ModifiedKey kHome{keys::Home, keys::Home, keys::CtrlHome, scan(151)};
const ModifiedKey kEnd{keys::End, keys::End, keys::CtrlEnd, scan(159)};
const ModifiedKey kIns{keys::Ins, keys::Ins, scan(146), scan(162)};
const ModifiedKey kDel{keys::Del, keys::Del, scan(147), scan(163)};
const ModifiedKey kPgUp{keys::PgUp, keys::PgUp, keys::CtrlPgUp, scan(153)};
const ModifiedKey kPgDn{keys::PgDn, keys::PgDn, keys::CtrlPgDn, scan(161)};

ModifiedKey functionKey(int n) {
  if (n == 11) return {scan(133), scan(135), scan(137), scan(139)};
  if (n == 12) return {scan(134), scan(136), scan(138), scan(140)};
  return {keys::F(n), keys::ShiftF(n), scan(93 + n), scan(103 + n)};
}

// A key that xterm sends as CSI 1;m <final> when modified.
void addLetterForm(KeyTable& table, const std::string& plainPrefix, char final, const ModifiedKey& key) {
  table[plainPrefix + final] = key.plain;
  for (int modifier = 2; modifier <= 8; ++modifier)
    table[kCsi + "1;" + std::to_string(modifier) + final] = key.with(modifier);
}

// A key that is sent as CSI n~, and CSI n;m~ when modified.
void addTildeForm(KeyTable& table, int number, const ModifiedKey& key) {
  const std::string code = kCsi + std::to_string(number);
  table[code + "~"] = key.plain;
  for (int modifier = 2; modifier <= 8; ++modifier)
    table[code + ";" + std::to_string(modifier) + "~"] = key.with(modifier);
}

KeyTable buildTable(bool shiftedFunctionKeysAsVt) {
  KeyTable table;
  const std::pair<char, const ModifiedKey*> cursorKeys[] = {{'A', &kUp},   {'B', &kDown}, {'C', &kRight},
                                                            {'D', &kLeft}, {'H', &kHome}, {'F', &kEnd}};
  for (const auto& [final, key] : cursorKeys) {
    addLetterForm(table, kCsi, final, *key);
    table[kSs3 + final] = key->plain;  // application cursor mode
  }
  for (int n = 1; n <= 4; ++n) addLetterForm(table, kSs3, static_cast<char>('P' + n - 1), functionKey(n));

  // VT220 editing keys; 1 and 4 (Linux console, screen, tmux) and 7 and 8 (rxvt) are
  // Home and End.
  addTildeForm(table, 1, kHome);
  addTildeForm(table, 2, kIns);
  addTildeForm(table, 3, kDel);
  addTildeForm(table, 4, kEnd);
  addTildeForm(table, 5, kPgUp);
  addTildeForm(table, 6, kPgDn);
  addTildeForm(table, 7, kHome);
  addTildeForm(table, 8, kEnd);

  // Function keys: rxvt's 11..15 for F1..F5, then 17..21 for F6..F10 everywhere.
  const int functionCodes[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  for (int n = 1; n <= 12; ++n) addTildeForm(table, functionCodes[n - 1], functionKey(n));
  if (shiftedFunctionKeysAsVt) {
    table[kCsi + "23~"] = keys::ShiftF(1);
    table[kCsi + "24~"] = keys::ShiftF(2);
  }
  // Shift+F3..F10 of the Linux console and rxvt.
  const int shiftedCodes[] = {25, 26, 28, 29, 31, 32, 33, 34};
  for (int n = 3; n <= 10; ++n) table[kCsi + std::to_string(shiftedCodes[n - 3]) + "~"] = keys::ShiftF(n);

  // The Linux console's F1..F5.
  for (int n = 1; n <= 5; ++n) table[kCsi + "[" + static_cast<char>('A' + n - 1)] = keys::F(n);

  // rxvt's Ctrl forms.
  table[kCsi + "5^"] = keys::CtrlPgUp;
  table[kCsi + "6^"] = keys::CtrlPgDn;
  table[kCsi + "7^"] = keys::CtrlHome;
  table[kCsi + "8^"] = keys::CtrlEnd;
  table[kSs3 + "d"] = keys::CtrlLeft;
  table[kSs3 + "c"] = keys::CtrlRight;

  table[kCsi + "Z"] = keys::ShiftTab;
  return table;
}

const KeyTable& tableFor(bool shiftedFunctionKeysAsVt) {
  static const KeyTable vt = buildTable(true);
  static const KeyTable xterm = buildTable(false);
  return shiftedFunctionKeysAsVt ? vt : xterm;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A control byte as the BIOS reports the key that types it.
Key controlKey(std::uint8_t byte) {
  switch (byte) {
    case 0x00: return scan(3);  // Ctrl+2
    case 0x08: return keys::Backspace;
    case 0x09: return keys::Tab;
    case 0x0A:
    case 0x0D: return keys::Enter;
    case 0x1C: return Key{0x1C, 43};
    case 0x1D: return Key{0x1D, 27};
    case 0x1E: return Key{0x1E, 7};
    case 0x1F: return Key{0x1F, 12};
    default: return keys::ctrl(static_cast<char>('A' + byte - 1));
  }
}

}  // namespace

KeyDecoder::KeyDecoder(std::string_view term)
    : shiftedFunctionKeysAsVt_(term.starts_with("linux") || term.starts_with("rxvt")) {}

void KeyDecoder::feed(std::uint8_t byte, std::int64_t nowMs) {
  expire(nowMs);
  pending_.push_back(static_cast<char>(byte));
  lastByteMs_ = nowMs;
  resolve();
}

void KeyDecoder::feed(std::string_view bytes, std::int64_t nowMs) {
  for (char byte : bytes) feed(static_cast<std::uint8_t>(byte), nowMs);
}

std::optional<Key> KeyDecoder::take() {
  if (keys_.empty()) return std::nullopt;
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

bool KeyDecoder::takeThrough(std::uint8_t ch) {
  const auto found = std::find_if(keys_.begin(), keys_.end(), [ch](const Key& key) { return key.ch == ch; });
  if (found == keys_.end()) return false;
  keys_.erase(keys_.begin(), std::next(found));
  return true;
}

std::optional<std::int64_t> KeyDecoder::msUntilExpiry(std::int64_t nowMs) const {
  if (pending_.empty()) return std::nullopt;
  const std::int64_t left = lastByteMs_ + kEscapeTimeoutMs - nowMs;
  return left > 0 ? left : 0;
}

void KeyDecoder::expire(std::int64_t nowMs) {
  if (pending_.empty() || nowMs - lastByteMs_ < kEscapeTimeoutMs) return;
  // Nothing more will complete what is pending.
  while (!pending_.empty()) {
    if (pending_[0] != kEsc) {
      pending_.clear();  // an unfinished UTF-8 sequence
    } else if (pending_.size() == 2 && isLetter(pending_[1])) {
      emit(keys::alt(pending_[1]));
      pending_.clear();
    } else {
      emit(keys::Esc);
      pending_.erase(0, 1);
      resolve();
    }
  }
}

void KeyDecoder::resolve() {
  bool consumed = true;
  while (!pending_.empty() && consumed) {
    const std::size_t before = pending_.size();
    if (pending_[0] == kEsc)
      resolveEscape();
    else
      resolveText();
    consumed = pending_.size() != before;
  }
}

void KeyDecoder::resolveEscape() {
  if (pending_.size() == 1) return;
  const KeyTable& table = tableFor(shiftedFunctionKeysAsVt_);
  if (auto exact = table.find(pending_); exact != table.end()) {
    emit(exact->second);
    pending_.clear();
    return;
  }
  if (auto next = table.lower_bound(pending_); next != table.end() && next->first.starts_with(pending_))
    return;  // the start of a known sequence
  if (pending_[1] == '[' || pending_[1] == 'O') {
    // A control sequence we do not know: wait for its final byte and drop it whole.
    for (std::size_t at = 2; at < pending_.size(); ++at) {
      const auto byte = static_cast<std::uint8_t>(pending_[at]);
      if (byte >= 0x40 && byte <= 0x7E) {
        pending_.erase(0, at + 1);
        return;
      }
      if (byte < 0x20 || byte > 0x3F) return escapeThenRest();
    }
    constexpr std::size_t kLongestSequence = 32;
    if (pending_.size() > kLongestSequence) pending_.clear();
    return;
  }
  if (isLetter(pending_[1])) {
    emit(keys::alt(pending_[1]));
    pending_.erase(0, 2);
    return;
  }
  escapeThenRest();
}

void KeyDecoder::escapeThenRest() {
  emit(keys::Esc);
  pending_.erase(0, 1);
}

void KeyDecoder::resolveText() {
  const auto lead = static_cast<std::uint8_t>(pending_[0]);
  if (lead < 0x20 || lead == 0x7F) {
    emit(lead == 0x7F ? keys::Backspace : controlKey(lead));
    pending_.erase(0, 1);
    return;
  }
  if (lead < 0x80) {
    emit(keys::character(lead));
    pending_.erase(0, 1);
    return;
  }
  const Utf8Step step = decodeUtf8Step(pending_, 0);
  if (step.kind == Utf8Step::Kind::Incomplete) return;  // the rest is still to come
  // An ill-formed start (an overlong or surrogate form among them) is dropped, and what
  // follows is decoded anew.
  pending_.erase(0, step.length);
  if (step.kind == Utf8Step::Kind::Invalid) return;
  // A character whose CP437 byte is a control code would type that control.
  const auto byte = unicodeToCp437(step.codePoint);
  if (byte && *byte >= 0x20 && *byte != 0x7F) emit(keys::character(*byte));
}

}  // namespace seitwerk
