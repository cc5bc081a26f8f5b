// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The PDF module (cairo, FreeType, fontconfig and the font), loaded when a PDF target
// is chosen and only then: a program that prints to a file, a device or a PCL queue
// never maps that stack. It is looked for in the program's library directory
// (lib/seitwerk beside the program's bin/), beside the program (the build tree), and
// in the build tree the program was built in.

#include <memory>
#include <string>
#include <vector>

#include "platform/pdf/pdf_rendering.h"

namespace seitwerk {

// The module's places, in the order they are tried.
std::vector<std::string> pdfModuleCandidates();

// Loads the module from the first of the places that holds it and opens its rendering,
// which keeps the module loaded. Throws ProgramEnd (status 2) with a German message
// when the module is missing or cannot be loaded, or the font is not installed.
std::shared_ptr<PdfRendering> loadPdfRendering(const std::vector<std::string>& places = pdfModuleCandidates());

}  // namespace seitwerk
