// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/choices/frames_choice.h"

#include "printer/pcl/pcl_frame.h"
#include "shell/choices/setting_refusal.h"
#include "shell/choices/setting_words.h"

namespace seitwerk {

// An empty reason lets the profile pass. Whether frames were asked for is not looked at here, so
// that is the caller's to decide.
void checkFrames(const Environment& environment, PclProfile profile) {
  const std::string why = frameRefusal(profile);
  if (!why.empty()) refuseSetting(environment, setting_words::kFrames.variable, why);
}

}  // namespace seitwerk
