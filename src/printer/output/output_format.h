// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The language a spooled job is sent in: PCL as a PCL printer takes it, or PDF drawn
// from the same bytes; Auto leaves the choice to what the queue says it takes.

namespace seitwerk {

enum class OutputFormat { Auto, Pcl, Pdf };

}  // namespace seitwerk
