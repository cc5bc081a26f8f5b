// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/screen_operator.h"

#include <string>

#include "platform/kit/message_box.h"
#include "platform/screen/keys.h"

namespace seitwerk {

namespace {

// How long the printer prompt waits between two looks at the printer and the keys.
constexpr int kPollIntervalMs = 25;
constexpr int kRefeedBoxTop = 10;
constexpr int kRefeedBoxStyle = box_style::Shadow | box_style::Grow | box_style::DoubleHorizontal;

// The marker word travels inside the text handed to MessageBox, here behind it after a blank; the
// editor's boxes put the same word in front.
std::string centred(std::string_view message) { return std::string(message) + " CENTERTEXT"; }

}  // namespace

// The keys are looked at before the printer, so the printer is asked at least once, and once more
// on the pass that reads Esc.
bool ScreenOperator::holdUntilReady(std::string_view promptLine, const std::function<bool()>& printerReady) {
  TextScreen& screen = kit_.screen();
  const HeldTopLine held = showOnTopLine(promptLine);
  bool escaped = false;
  for (;;) {
    if (kit_.keyboard().keyWaiting()) escaped = escapeRead();  // other keys are swallowed
    if (printerReady() || escaped) break;
    // The sleep comes after the test: a printer that is ready at the first look costs no delay.
    kit_.clock().sleep(kPollIntervalMs);
  }

  screen.restoreRow(1, held.row);
  screen.changed();
  // Esc wins over the printer: if it became ready on the very pass that read Esc, the result is
  // still false.
  if (escaped) return false;
  screen.setCursor(held.cursorColumn, held.cursorRow);
  screen.changed();
  return true;
}

void ScreenOperator::haltForError(int code, std::string_view message) { kit_.raiseError(code, message); }

void ScreenOperator::showProgress(int column, int row, std::string_view text) { kit_.Say(column, row, text); }

void ScreenOperator::tell(std::string_view message) { MessageBox(kit_, centred(message), ""); }

// Here done() is asked before the keys and not again after Esc, so a wait ended by Esc returns
// false. Unlike in holdUntilReady, the cursor goes back in both cases.
bool ScreenOperator::waitOnTopLine(std::string_view line, int pollMs, const std::function<bool()>& done) {
  TextScreen& screen = kit_.screen();
  const HeldTopLine held = showOnTopLine(line);
  bool finished = false;
  bool escaped = false;
  // A swallowed key skips the sleep, so done() is asked again at once and keys typed ahead drain
  // without pauses.
  while (!escaped && !(finished = done())) {
    if (kit_.keyboard().keyWaiting())
      escaped = escapeRead();
    else
      kit_.clock().sleep(pollMs);
  }

  screen.restoreRow(1, held.row);
  screen.setCursor(held.cursorColumn, held.cursorRow);
  screen.changed();
  return finished;
}

void ScreenOperator::awaitRefeed(std::string_view message) {
  kit_.Bell();
  SetMessageBox(kit_, kRefeedBoxTop, kRefeedBoxStyle, "");
  MessageBox(kit_, centred(message), "\x1B");
}

ScreenOperator::HeldTopLine ScreenOperator::showOnTopLine(std::string_view line) {
  TextScreen& screen = kit_.screen();
  // Cursor and row must be read before ClearEol and Say overwrite them; the caller has to put them
  // back itself.
  HeldTopLine held{screen.cursorColumn(), screen.cursorRow(), screen.saveRow(1)};
  kit_.ClearEol(1, 1);
  kit_.Say(1, 1, line);
  screen.presentNow();
  return held;
}

// Both callers see keyWaiting() true first. The key is used up whether it is Esc or not.
bool ScreenOperator::escapeRead() { return kit_.keyboard().readKey().ch == keys::Esc.ch; }

bool ScreenOperator::escapeTyped() { return kit_.keyboard().takeEscape(); }

// The answer is dropped and no key is read here; the call is made for the look alone.
void ScreenOperator::glanceAtKeys() { kit_.keyboard().keyWaiting(); }

}  // namespace seitwerk
