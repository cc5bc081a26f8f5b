#pragma once
// The page formatter: turns the source file named by FileName into page files 1 to N
// (N padded to a multiple of 4) and sets PageCount to N.

#include "engine/job_settings.h"
#include "engine/page_files.h"
#include "platform/kit/kit.h"

namespace seitwerk {

class Formatter {
 public:
  Formatter(JobSettings& settings, PageFiles& pageFiles, Kit& kit);
  void FormatPages();

 private:
  JobSettings& settings_;
  PageFiles& pageFiles_;
  Kit& kit_;
};

}  // namespace seitwerk
