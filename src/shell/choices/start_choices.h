// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the call and the environment choose before the screen is taken: the sources'
// character set, the listing's layout, the sources' syntax highlighting, the printer profile and the opened printer, with
// what the printer said of itself as it was opened. A value that cannot be used ends
// here, before anything is shown, with its message on standard error.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/job_request.h"
#include "engine/sheet_delivery.h"
#include "engine/sheet_geometry.h"
#include "platform/os/environment.h"
#include "platform/screen/clock.h"
#include "platform/text/source_encoding.h"
#include "platform/text/source_reading.h"
#include "printer/output/cups_printer_port.h"
#include "printer/output/printer_port.h"
#include "printer/pcl/printer_profile.h"

namespace seitwerk {

struct StartChoices {
  SourceEncoding encoding = SourceEncoding::Auto;
  SourceReading reading;
  PclProfile pcl = PclProfile::DeskJet;  // the profile's name: asked for, or auto's choice
  ListingOptions listing;
  int pagesASide = 2;
  PageSize pageSize;  // a page's lines and columns
  SourceSyntax syntax;
  PrinterProfile profile;
  std::unique_ptr<PrinterPort> printer;
  PrinterFacts facts;       // asked once, as the printer was opened
  std::string printerName;  // as it was given, or "CUPS-Standarddrucker"
  PaperPath paperPath;
};

// How the program was called, as far as the start-up choices go.
struct StartCall {
  // The menu awaits a CUPS default queue that cannot be found yet; a print without it
  // refuses it.
  MissingDefault missingDefault = MissingDefault::Refuse;
  bool printerOption = false;  // -d named the printer (a refusal says so)
  bool passByPass = false;     // one pass of a two-pass layout is printed by hand
  // A look at the paper path that refuses a run it cannot print (throws ProgramEnd),
  // taken before a printer file is made.
  std::function<void(const PaperPath&)> checkPaperPath = {};
};

// The choices, or nothing when one was refused: its text is then on standard error and
// its exit status in refusedStatus. A refused printer is named with where it came from.
std::optional<StartChoices> chooseAtStart(const Environment& environment, Clock& clock, const StartCall& call,
                                          int& refusedStatus);

}  // namespace seitwerk
