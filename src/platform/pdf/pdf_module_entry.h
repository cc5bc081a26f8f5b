// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The entry point of the PDF module, shared by the module and the program that loads
// it. Its name carries the version of the interfaces in platform/pdf/pdf_rendering.h,
// so that a module of another build is refused instead of called.
//
//   PdfRendering* SEITWERK_PDF_MODULE_ENTRY(std::string* message)
// gives a new rendering (the caller owns it), or null with the German console text of
// why not (the font is missing) in *message.

#define SEITWERK_PDF_MODULE_ENTRY seitwerk_pdf_rendering_3
#define SEITWERK_PDF_MODULE_ENTRY_NAME "seitwerk_pdf_rendering_3"
// The module's file name, beside the program in the build tree and in the program's
// library directory once installed.
#define SEITWERK_PDF_MODULE_FILE "seitwerk-pdf.so"
