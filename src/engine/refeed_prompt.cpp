#include "engine/refeed_prompt.h"

#include "platform/kit/message_box.h"
#include "platform/text/cp437.h"

namespace seitwerk {

namespace {
constexpr int kBoxTop = 10;
// Shadow, growing, double horizontal and single vertical lines.
constexpr int kBoxStyle = box_style::Shadow | box_style::Grow | box_style::DoubleHorizontal;
}  // namespace

const std::string& refeedText(RefeedPaper paper) {
  static const std::string kStackText = cp437(
      "Wenn der Drucker fertig ist,;bitte die bedruckten Blätter in den Einzugsschacht geben;"
      "                     ... und die Taste ESC drücken CENTERTEXT");
  static const std::string kSheetText = cp437(
      "Wenn der Drucker fertig ist,;bitte das bedruckte Blatt in den Einzugsschacht geben;"
      "                     ... und die Taste ESC drücken CENTERTEXT");
  return paper == RefeedPaper::Stack ? kStackText : kSheetText;
}

void RefeedPrompt(Kit& kit, RefeedPaper paper) {
  kit.Bell();
  SetMessageBox(kit, kBoxTop, kBoxStyle, "");
  MessageBox(kit, refeedText(paper), "\x1B");
}

}  // namespace seitwerk
