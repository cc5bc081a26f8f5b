// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keyboard as the program waits on it: before it waits for a key, the printer is
// handed what its target holds back, so that everything sent so far is on paper (or in
// the printer file) while the operator looks at the screen.

#include "platform/screen/keyboard.h"
#include "printer/output/printer_port.h"

namespace seitwerk {

class PrinterFlushingKeyboard : public Keyboard {
 public:
  PrinterFlushingKeyboard(Keyboard& keys, PrinterPort& printer) : keys_(keys), printer_(printer) {}

  bool keyWaiting() override { return keys_.keyWaiting(); }
  bool takeEscape() override { return keys_.takeEscape(); }
  Key readKey() override {
    printer_.flush();
    return keys_.readKey();
  }

 private:
  Keyboard& keys_;
  PrinterPort& printer_;
};

}  // namespace seitwerk
