// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sides and printout pages of a job whose language is still open, kept as their
// characters in little memory (a JobSpool, whose file takes what does not fit), so that
// they can be drawn once the job is to go as PDF. Each is a record of its own: a side's
// rows up to their last cell that is not blank, each cell with its style, a printout
// page's lines.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/text/text_cells.h"
#include "printer/output/job_spool.h"

namespace seitwerk {

class SideSpool {
 public:
  // Each false when the spool's file could not take it yet (it is kept: store()).
  bool appendSide(const CellGrid& side);
  bool appendPrintoutPage(const std::vector<std::u32string>& lines);
  bool store() { return spool_.store(); }
  bool empty() const { return spool_.empty(); }

  struct Reader {
    std::function<void(const CellGrid&)> side;
    std::function<void(const std::vector<std::u32string>&)> printoutPage;
  };
  // Hands each record over in order; false when the spool cannot be read whole.
  bool readInto(const Reader& reader) const;

 private:
  JobSpool spool_;
  std::string record_;  // reused for each record
};

}  // namespace seitwerk
