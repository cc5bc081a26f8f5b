// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/choices/start_choices.h"

#include <iostream>

#include "platform/os/program_end.h"
#include "platform/os/visible_text.h"
#include "printer/output/open_printer_port.h"
#include "printer/output/printer_refusal.h"
#include "shell/choices/frames_choice.h"
#include "shell/choices/listing_choice.h"
#include "shell/choices/page_size_choice.h"
#include "shell/choices/pages_a_side_choice.h"
#include "shell/choices/paper_path_choice.h"
#include "shell/choices/printer_choice.h"
#include "shell/choices/source_encoding_choice.h"
#include "shell/choices/source_reading_choice.h"
#include "shell/choices/syntax_choice.h"

namespace seitwerk {

namespace {

// Opens the printer; a refused one is named with where its value came from.
std::unique_ptr<PrinterPort> openNamedPrinter(const PrinterTarget& target, const StartCall& call, Clock& clock,
                                              PaperSize paper, OutputFormat format) {
  // A PrinterRefusal is turned into a ProgramEnd here because that is the one exception
  // chooseAtStart catches. A printer given by option is named "-d" in place of the target's
  // origin.
  try {
    return openPrinterPort(target.value, clock, paper, format, call.missingDefault);
  } catch (const PrinterRefusal& refused) {
    throw ProgramEnd(refused.status(), refused.textFrom(call.printerOption ? "-d" : target.origin));
  }
}

// What the paper path needs to know of the output.
PaperPathOutput paperPathOutput(PrinterTargetKind target, bool drawsPdf, const PrinterFacts& facts) {
  PaperPathOutput output;
  output.target = target;
  output.pdfJobs = drawsPdf;
  output.sidesSupported = facts.sidesSupported;
  // An unknown delivery leaves the field empty instead of false: false would mean face up and
  // reverse the sheets, while empty lets the paper path use its own default.
  if (facts.delivery != PaperDelivery::Unknown) output.stacksFaceDown = facts.delivery == PaperDelivery::FaceDown;
  return output;
}

}  // namespace

// Reads the settings, opens the printer and fits profile and paper path to it. A ProgramEnd from
// any step is printed to the error stream and its status put in `refusedStatus`, with an empty
// result; on success `refusedStatus` is left as it was.
std::optional<StartChoices> chooseAtStart(const Environment& environment, Clock& clock, const StartCall& call,
                                          int& refusedStatus) {
  try {
    StartChoices chosen;
    chosen.encoding = chooseSourceEncoding(environment);
    chosen.reading = chooseSourceReading(environment);
    chosen.listing = chooseListingOptions(environment);
    chosen.pagesASide = choosePagesASide(environment);
    chosen.pageSize = choosePageSize(environment);
    chosen.syntax = chooseSyntax(environment);
    // These four are read before the printer is opened, so a bad word among them is refused
    // without touching it. The words for duplex and stacking wait for chooseFor, which knows the
    // output.
    const std::optional<PclProfile> requested = requestedPclProfile(environment);
    const bool controlCodesRaw = passesControlCodesRaw(environment);
    const PaperSize paper = choosePaper(environment);
    const OutputFormat format = chooseOutputFormat(environment);
    const PrinterTarget target = printerTarget(environment);
    const PrinterTargetKind kind = printerTargetKind(target.value);
    // The profile and the paper path follow what the printer says of itself.
    auto chooseFor = [&](const PrinterFacts& facts, bool drawsPdf) {
      chosen.facts = facts;
      // A profile named in the settings goes before the printer's own description, which decides
      // only under auto.
      chosen.pcl = requested.value_or(pclProfileFor(chosen.facts));
      const SideFormat side = sideFormatFor(chosen.pagesASide, chosen.pageSize);
      if (!drawsPdf) checkSideFormat(environment, chosen.pcl, paper, side, chosen.pageSize);  // a PDF fills any side
      // The DeskJet's PCL is the one case that skips this check; PDF output takes it whatever the
      // profile.
      if (drawsPdf || chosen.pcl == PclProfile::Laser)
        checkLegible(environment, paper, drawsPdf, chosen.pagesASide, chosen.pageSize);
      // The profile is assigned whole, so this must come before the raw command bytes are set on
      // it, and before the paper path, which asks it about duplex and stacking.
      chosen.profile = printerProfile(chosen.pcl, paper, side);
      if (chosen.listing.Frames && !drawsPdf) checkFrames(environment, chosen.pcl);
      if (controlCodesRaw) chosen.profile.commandBytes = TextCommandBytes::Raw;
      chosen.paperPath =
          choosePaperPath(environment, paperPathOutput(kind, drawsPdf, facts), chosen.profile, call.passByPass);
      if (call.checkPaperPath) call.checkPaperPath(chosen.paperPath);
    };
    // A printer file says nothing of itself: its run is chosen, and refused, before the
    // file is made.
    if (kind == PrinterTargetKind::File) chooseFor({}, false);
    chosen.printer = openNamedPrinter(target, call, clock, paper, format);
    // With no value to show, the printer goes by where its setting came from.
    chosen.printerName = target.value.empty() ? target.origin : target.value;
    // The other half of the test above, so chooseFor runs exactly once. These outputs must be open
    // first, as the port itself supplies the facts and says whether it draws PDF.
    if (kind != PrinterTargetKind::File) chooseFor(chosen.printer->facts(), chosen.printer->drawsPdf());
    // Only now is the profile settled for both kinds of target; taken before chooseFor, these
    // bytes would come from a profile not yet filled in.
    chosen.printer->setJobCommands(chosen.profile.setupBytes(), chosen.profile.resetBytes());
    chosen.printer->setPrintoutSetup(chosen.profile.printoutSetupBytes());
    return chosen;
  } catch (const ProgramEnd& refused) {
    std::cerr << visibleConsoleText(refused.consoleText());
    refusedStatus = refused.status();
    return std::nullopt;
  }
}

}  // namespace seitwerk
