// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/refeed_prompt.h"

#include "platform/text/cp437.h"
#include "platform/text/translation.h"

namespace seitwerk {

// Both texts are converted to CP437 on the first call, whichever paper it names, and kept for the
// rest of the program. The returned reference therefore stays valid, and a translation changed
// after that call no longer reaches the message.
const std::string& refeedText(RefeedPaper paper) {
  static const std::string kStackText =
      cp437(tr("Wenn der Drucker fertig ist,;bitte die bedruckten Blätter in den Einzugsschacht geben;"
               "                     ... und die Taste ESC drücken"));
  static const std::string kSheetText =
      cp437(tr("Wenn der Drucker fertig ist,;bitte das bedruckte Blatt in den Einzugsschacht geben;"
               "                     ... und die Taste ESC drücken"));
  return paper == RefeedPaper::Stack ? kStackText : kSheetText;
}

void RefeedPrompt(JobOperator& jobOperator, RefeedPaper paper) { jobOperator.awaitRefeed(refeedText(paper)); }

}  // namespace seitwerk
