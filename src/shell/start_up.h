// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shell's start-up and shutdown steps around the main menu.

#include <functional>
#include <string>

#include "engine/formatted_job.h"
#include "engine/job_request.h"
#include "platform/kit/kit.h"

namespace seitwerk {

class PageImage;

// The job defaults, with the start-up directory.
JobRequest defaultJobRequest(const std::string& startDirectory);

// The kit settings, the page-image size, the blue screen and the start-up box.
void StartUp(Kit& kit, PageImage& pageImage);

// What "Ende" does once the menu is left.
struct ShutdownSteps {
  std::function<void()> releasePageBuffer;
  std::function<void()> printerReset;  // also ends the printer job
  // Deletes the page files while it runs the closing screen it is given.
  std::function<void(const std::function<void()>& closingScreen)> deletePageFiles;
};
// The printer reset and the page files belong to a job that has pages.
void Shutdown(Kit& kit, const FormattedJob& job, const ShutdownSteps& steps);

}  // namespace seitwerk
