// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/viewers.h"

#include <filesystem>

#include "engine/print_runs.h"
#include "platform/text/cp437.h"
#include "platform/text/screen_text.h"
#include "platform/text/translation.h"
#include "printer/pcl/printed_text.h"

namespace seitwerk {

namespace {

// Shows the chosen file or the help file in the editor and prints from it on the editor's request.
// ShowFile and ShowHelp each bind the keys, set the window and colours, note the file in viewed_
// and then hand over to EditFile. While the editor runs, its print command comes back through
// printText, which uses viewed_ for the job title and sends the text to the printer channel.
// viewed_ therefore has to be set before EditFile is called.
constexpr int kWindowStyle = box_style::Grow | box_style::Single;
constexpr std::string_view kHelpFile = "seitwerk.doc";

}  // namespace

Viewers::Viewers(Editor& editor, JobRequest& settings, PrinterChannel& channel, std::string installedHelpDirectory,
                 TextCommandBytes commandBytes)
    : editor_(editor),
      settings_(settings),
      channel_(channel),
      installedHelpDirectory_(std::move(installedHelpDirectory)),
      commandBytes_(commandBytes) {}

// Both viewers call this before each showing, so the bindings and the editor's printer are in
// place whichever one is opened first.
void Viewers::prepareEditor() {
  EditorKeyTable& table = editor_.keyTable();
  table.set(59, EditorCommand::Print);            // F1
  table.set(60, EditorCommand::PrinterSettings);  // F2
  for (int scan : {61, 64, 67, 84, 85, 86, 89})   // F3 F6 F9, Shift+F1 F2 F3 F6
    table.set(static_cast<std::uint8_t>(scan), EditorCommand::Nothing);
  editor_.setPrinter(this);
}

void Viewers::ShowFile() {
  prepareEditor();
  // The editor cuts the title to the window: 80 characters.
  editor_.SetEditorScreen(kWindowStyle, displayCharacters(" " + settings_.FileName + " "));
  editor_.SetEditorColor(editor_slot::Text, 14, 1);
  editor_.SetEditorColor(editor_slot::Frame, 3, 1);
  // The name as chosen, blanks and all: only the blanks of "no file chosen" name none.
  const bool chosen = settings_.FileName.find_first_not_of(' ') != std::string::npos;
  viewed_ = chosen ? settings_.FileName : std::string();
  editor_.EditFile(viewed_, settings_.Encoding);
}

void Viewers::ShowHelp() {
  prepareEditor();
  editor_.SetEditorScreen(kWindowStyle, tr(" Hilfe - Datei "));
  editor_.SetEditorColor(editor_slot::Text, 7, 1);
  editor_.SetEditorColor(editor_slot::Frame, 12, 1);
  viewed_ = helpFilePath();
  editor_.EditFile(viewed_, SourceEncoding::Cp437);  // the help file is CP437
}

std::string Viewers::helpFilePath() const {
  // The help file in the language of the messages, where there is one; else the German.
  for (const std::string_view name : {std::string_view(tr("seitwerk.doc")), kHelpFile}) {
    std::string inStartDirectory = TrimRight(settings_.StartDirectory) + "/" + std::string(name);
    std::error_code error;
    if (std::filesystem::exists(inStartDirectory, error)) return inStartDirectory;
    std::string installed = installedHelpDirectory_ + "/" + std::string(name);
    if (!installedHelpDirectory_.empty() && std::filesystem::exists(installed, error)) return installed;
  }
  return TrimRight(settings_.StartDirectory) + "/" + std::string(kHelpFile);
}

// A printer that takes bytes prints the text as CP437, in PC-8 as its own mode does; one
// that draws the characters gets the pages as their lines.
void Viewers::printText(const std::vector<std::u32string>& lines, const EditorPrintSettings& settings) {
  const bool wasOn = channel_.PrintingOn();
  channel_.setPrintingOn(true);
  channel_.port().setJobTitle(jobTitle(viewed_));
  channel_.port().setJobTicket({});  // one copy
  channel_.port().beginPrintout();
  channel_.port().setJobTicket({});  // one side a sheet
  const SideForm form = channel_.formOfNextSide();
  if (form != SideForm::Bytes)
    for (const std::vector<std::u32string>& page : printoutPages(lines, settings)) channel_.sendPrintoutPage(page);
  if (form != SideForm::Characters) {
    std::vector<std::string> printed;
    printed.reserve(lines.size());
    for (const std::u32string& line : lines) printed.push_back(printedText(printedLine(line), commandBytes_));
    channel_.write(formatPrintout(printed, settings));
  }
  channel_.setPrintingOn(wasOn);
  channel_.endRun();
}

}  // namespace seitwerk
