// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The operator as a print job reaches them: the job's progress at its places on the
// screen, the messages they close, a wait they can give up, the question to put the
// printed paper back into the feeder, Esc to give a formatting up, and a source text
// they type. The shell shows all of it on the screen; a print without the menu on one
// that nobody looks at.

#include <functional>
#include <string_view>

namespace seitwerk {

class SourceInput;

class JobOperator {
 public:
  virtual ~JobOperator() = default;

  // A progress text (CP437) at a place on the screen, column then row from 1.
  virtual void showProgress(int column, int row, std::string_view text) = 0;
  // A message (CP437; its lines split at ";", each centred) shown until any key.
  virtual void tell(std::string_view message) = 0;
  // Shows the line (CP437) on the top row until done() is true, which is tried at once
  // and then every pollMs or after a key; keys other than Esc are swallowed. True once
  // done() is, false when the operator gives up with Esc; the top row and the cursor
  // are given back.
  virtual bool waitOnTopLine(std::string_view line, int pollMs, const std::function<bool()>& done) = 0;
  // The bell, then the message (as for tell) shown until Esc.
  virtual void awaitRefeed(std::string_view message) = 0;
  // True when the operator has typed Esc; then the keys up to it are taken, otherwise
  // the keys typed ahead stay.
  virtual bool escapeTyped() = 0;
  // A look at the keyboard that takes no key; an ending signal is taken with it.
  virtual void glanceAtKeys() = 0;
  // The text the operator types at the terminal, for a standard input that is one.
  virtual SourceInput& typedSource() = 0;
};

}  // namespace seitwerk
