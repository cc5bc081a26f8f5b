// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The operator on the kit's screen, for the printer and the print job: the prompt on
// the top line while the printer reports a fault, the error halt, the job's progress
// texts, its message boxes and waits, the refeed box and the text typed as a source.

#include <functional>
#include <string_view>

#include "engine/job_operator.h"
#include "platform/kit/kit.h"
#include "printer/channel/printer_operator.h"
#include "shell/typed_source_input.h"

namespace seitwerk {

class ScreenOperator : public PrinterOperator, public JobOperator {
 public:
  explicit ScreenOperator(Kit& kit) : kit_(kit), typed_(kit) {}

  // The top line shows the prompt in the standard colour; keys other than Esc are
  // swallowed. The top line is given back, and the cursor unless Esc ended the wait.
  bool holdUntilReady(std::string_view promptLine, const std::function<bool()>& printerReady) override;
  [[noreturn]] void haltForError(int code, std::string_view message) override;

  void showProgress(int column, int row, std::string_view text) override;
  void tell(std::string_view message) override;
  bool waitOnTopLine(std::string_view line, int pollMs, const std::function<bool()>& done) override;
  // The box stands at row 10, grows, has a shadow and double horizontal lines; the
  // kit's later message boxes keep that place and style.
  void awaitRefeed(std::string_view message) override;
  bool escapeTyped() override;
  void glanceAtKeys() override;
  SourceInput& typedSource() override { return typed_; }

 private:
  // What a line shown on the top row keeps to give back.
  struct HeldTopLine {
    int cursorColumn;
    int cursorRow;
    TextScreen::SavedCells row;
  };
  HeldTopLine showOnTopLine(std::string_view line);
  // Reads a key: true when it is Esc.
  bool escapeRead();

  Kit& kit_;
  TypedSourceInput typed_;
};

}  // namespace seitwerk
