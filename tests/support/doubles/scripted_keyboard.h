// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keys from a script, for the tests, the benchmarks and the fuzz targets.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/screen/keyboard.h"
#include "platform/screen/keys.h"

namespace seitwerk {

// Thrown when a test's key script runs dry: a test fails instead of hanging.
class KeyScriptExhausted : public std::logic_error {
 public:
  KeyScriptExhausted() : std::logic_error("key script ran dry: the program wanted another key") {}
};

class ScriptedKeyboard : public Keyboard {
 public:
  ScriptedKeyboard() = default;
  explicit ScriptedKeyboard(std::vector<Key> script) : script_(std::move(script)) {}

  void push(Key key) { script_.push_back(key); }
  void push(std::initializer_list<Key> keys) { script_.insert(script_.end(), keys); }
  // Each CP437 byte of the text as a typed character.
  void type(std::string_view text);
  // Called before each key is handed out, with the number of keys read so far: a test
  // can look at the screen at that moment.
  void onRead(std::function<void(std::size_t)> observer) { observer_ = std::move(observer); }

  bool keyWaiting() override { return next_ < script_.size(); }
  Key readKey() override;
  // The script's keys come when they are read, so none is ever typed ahead: takeEscape()
  // sees an Esc only at the look that escapeAtLook() names (counted from 1).
  bool takeEscape() override { return ++escapeLooks_ == escapeAtLook_; }
  void escapeAtLook(std::size_t look) { escapeAtLook_ = look; }
  std::size_t escapeLooks() const { return escapeLooks_; }
  std::size_t keysRead() const { return next_; }
  std::size_t keysLeft() const { return script_.size() - next_; }

 private:
  std::vector<Key> script_;
  std::size_t next_ = 0;
  std::size_t escapeLooks_ = 0;
  std::size_t escapeAtLook_ = 0;
  std::function<void(std::size_t)> observer_;
};

}  // namespace seitwerk
