#pragma once
// The operator prompt between the two passes of a job (or the two sides of a sheet):
// the bell, then a message box asking for the printed paper to go back into the
// feeder, which only Esc closes. The job cannot be cancelled here.

#include <string>

#include "platform/kit/kit.h"

namespace seitwerk {

enum class RefeedPaper {
  Stack,  // the printed sheets of a whole-file job
  Sheet,  // the one printed sheet of a single-sheet job
};

// The text of the message box (CP437).
const std::string& refeedText(RefeedPaper paper);

void RefeedPrompt(Kit& kit, RefeedPaper paper);

}  // namespace seitwerk
