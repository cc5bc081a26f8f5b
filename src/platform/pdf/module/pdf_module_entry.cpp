// SPDX-License-Identifier: GPL-3.0-or-later
// The PDF module: a shared object of its own, so that cairo, FreeType and fontconfig
// are mapped only into a program that prints PDF. Its one entry point finds the font
// and hands out the rendering; the program loads it in loadPdfRendering().

#include <exception>
#include <string>

#include "platform/os/program_end.h"
#include "platform/pdf/cairo_pdf_rendering.h"
#include "platform/pdf/pdf_module_entry.h"
#include "platform/text/translation.h"

extern "C" __attribute__((visibility("default"))) seitwerk::PdfRendering* SEITWERK_PDF_MODULE_ENTRY(
    std::string* message) {
  try {
    return new seitwerk::CairoPdfRendering();
  } catch (const seitwerk::ProgramEnd& refused) {
    *message = refused.consoleText();
  } catch (const std::exception& failed) {
    *message = std::string(seitwerk::tr("seitwerk: Die PDF-Ausgabe kann nicht beginnen: ")) + failed.what() + "\n";
  }
  return nullptr;
}
