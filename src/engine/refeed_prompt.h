// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The operator prompt between the two passes of a job (or the two sides of a sheet):
// the bell, then a message asking for the printed paper to go back into the feeder,
// which only Esc closes. The job cannot be cancelled here.

#include <string>

#include "engine/job_operator.h"

namespace seitwerk {

enum class RefeedPaper {
  Stack,  // the printed sheets of a whole-file job
  Sheet,  // the one printed sheet of a single-sheet job
};

// The text of the message (CP437; its lines split at ";").
const std::string& refeedText(RefeedPaper paper);

void RefeedPrompt(JobOperator& jobOperator, RefeedPaper paper);

}  // namespace seitwerk
