// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keyboard seam: whether a key is waiting, and the next key (blocking).

#include "platform/screen/keys.h"

namespace seitwerk {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  virtual bool keyWaiting() = 0;
  virtual Key readKey() = 0;
  // For work that Esc may cut short without taking the keys typed ahead: true when an
  // Esc has been typed, and then the keys up to it are taken; otherwise every waiting
  // key stays for the next readKey().
  virtual bool takeEscape() = 0;
};

}  // namespace seitwerk
