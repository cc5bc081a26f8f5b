// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings dialogs: four pick lists (the source file, the print mode, the tab
// width, the margin trim) and the one-field sheet-number form. Each gives the main
// screen back, but the file dialog blanks the formatter's progress rows once a file
// has been chosen.

#include "engine/job_request.h"
#include "platform/kit/kit.h"

namespace seitwerk {

class Dialogs {
 public:
  Dialogs(Kit& kit, JobRequest& settings);

  // The file picker on the current directory; walks into directories (the last one
  // entered stays current). A chosen file goes into FileName: true, and its job is to
  // be formatted anew; Esc leaves FileName empty.
  bool SelectFile();
  // Each list opens on its own start item; Esc takes the start item's value.
  void SelectPrintMode();
  void SelectTabWidth();
  void SelectMarginTrim();
  // The smallest page number of the sheet to print; 0 when the entry is abandoned.
  void AskSheetNumber();

 private:
  Kit& kit_;
  JobRequest& settings_;
};

}  // namespace seitwerk
