// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/pcl/printer_profile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "platform/text/translation.h"
#include "printer/pcl/command_sender.h"

namespace seitwerk {

namespace {

// PCL 5 page-size codes.
std::string pageSizeCommand(PaperSize paper) { return paper == PaperSize::A4 ? "\x1B&l26A" : "\x1B&l2A"; }

// Every command is a separate write, in this order, because each later one depends on
// what the earlier ones reset:
// - ESC E first: the printer's own defaults, and any page it still holds printed;
// - simplex (or duplex bound at the short edge): a job-control command, which goes
//   before the page commands for the first page to take it;
// - page size, then orientation: each sets margins and text length back to defaults;
// - the vertical motion index of 48/9 = 5.3333 (in 1/48 inch) gives 9 lines per inch,
//   which the line-spacing command cannot (it takes only divisors of 48), and the text
//   length of 67 lines at that spacing puts exactly one side on a page;
// - the PC-8 symbol set (code page 437), so umlauts print under a Roman-8 default;
// - the font: fixed spacing, 16.67 characters per inch, Courier; a scalable fixed font
//   takes its size from the pitch, a bitmap printer finds its 8.5 point line printer
//   font by the height;
// - on Letter, whose landscape page holds only 176 columns at 16.67 characters per
//   inch, a horizontal motion index of 7/120 inch fits 181. A font command sets the
//   motion index back to the font's pitch, so it comes last.
PrinterProfile laserProfile(PaperSize paper) {
  PrinterProfile profile;
  profile.setupCommands = {
      "\x1B"  // NOLINT(bugprone-suspicious-missing-comma): one command, its E apart from the hex escape
      "E",
      "\x1B&l0S",
      pageSizeCommand(paper),
      "\x1B&l1O",
      "\x1B&l5.3333C",
      "\x1B&l67F",
      "\x1B(10U",
      "\x1B(s0P",
      "\x1B(s16.67H",
      "\x1B(s8.5V",
      "\x1B(s3T",
  };
  if (paper == PaperSize::Letter) profile.setupCommands.push_back("\x1B&k7H");
  constexpr double kUnitsPerInch = 300;
  profile.ruledCell = PclCellSize{paper == PaperSize::Letter ? kUnitsPerInch * 7 / 120 : kUnitsPerInch / 16.67,
                                  kUnitsPerInch * 5.3333 / 48};
  // The printout: the defaults, simplex, the paper, portrait and PC-8 for its glyphs.
  profile.printoutSetupCommands = {
      "\x1B"  // NOLINT(bugprone-suspicious-missing-comma): one command, its E apart from the hex escape
      "E",
      "\x1B&l0S",
      pageSizeCommand(paper),
      "\x1B&l0O",
      "\x1B(10U",
  };
  // ESC E prints the page under way and returns the printer to its defaults; a page
  // that the text length has already ejected is not fed again as a blank one.
  profile.resetCommands = {
      "\x1B"
      "E"};
  profile.oneSidedCommand = "\x1B&l0S";
  profile.twoSidedCommand = "\x1B&l2S";
  profile.stacksFaceDown = true;
  // Courier is scalable: its bold and italic faces come at the setup's pitch. The
  // underline floats with the font.
  profile.emphasis = {"\x1B(s3B", "\x1B(s0B", "\x1B(s1S", "\x1B(s0S", "\x1B&d0D", "\x1B&d@"};
  return profile;
}

PrinterProfile deskJetProfile() {
  PrinterProfile profile;
  for (std::string_view command : kPrinterSetupCommands) profile.setupCommands.emplace_back(command);
  for (std::string_view command : kPrinterResetCommands) profile.resetCommands.emplace_back(command);
  // The printout: the printer's own defaults (PC-8 among them), portrait.
  profile.printoutSetupCommands = {
      "\x1B"
      "E",
      "\x1B&l0O",
  };
  // Its Courier has a bold weight and the underline; an italic face at 16.67
  // characters an inch it has not, so italic prints upright.
  profile.emphasis = {"\x1B(s3B", "\x1B(s0B", "", "", "\x1B&d0D", "\x1B&d@"};
  return profile;
}

}  // namespace

namespace {

// Where the text may go on the paper, in inches: the page less the printers' margins.
struct PrintArea {
  double width;
  double height;
};

PrintArea printArea(PaperSize paper, const SideFormat& side) {
  constexpr double kSideMargins = 0.6;  // both together, across the text
  constexpr double kEndMargins = 0.8;   // both together, along it
  const double shortEdge = paper == PaperSize::A4 ? 8.27 : 8.5;
  const double longEdge = paper == PaperSize::A4 ? 11.69 : 11.0;
  return side.portrait ? PrintArea{shortEdge - kSideMargins, longEdge - kEndMargins}
                       : PrintArea{longEdge - kSideMargins, shortEdge - kEndMargins};
}

std::string orientationCommand(const SideFormat& side) { return side.portrait ? "\x1B&l0O" : "\x1B&l1O"; }

// A value as PCL is sent it: cut to four decimals.
double pclValue(double value) { return std::floor(value * 10000) / 10000; }

// A number as PCL takes it: at most four decimals, no trailing zeros.
std::string pclNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", pclValue(value));
  std::string number = text;
  number.erase(number.find_last_not_of('0') + 1);
  if (number.back() == '.') number.pop_back();
  return number;
}

// The laser's Courier is scalable: its size follows the pitch, 120 / pitch points. The
// printer advances each character by a whole number of PCL units (1/300 inch), the
// pitch's cell rounded, and wraps a line at the right edge of PCL's logical page, which
// is narrower than the paper (60 units less each side in landscape, 71 on A4 and 75 on
// Letter upright). The side fills that width across at the widest whole cell its
// printed columns fit (all but the 3 blank ones at its right), or, where its rows leave
// less height a line, at the size a line has room for.
constexpr double kUnitsPerInch = 300;
constexpr int kBlankColumnsRight = 3;

int logicalPageWidth(PaperSize paper, const SideFormat& side) {
  if (side.portrait) return paper == PaperSize::A4 ? 2338 : 2400;
  return paper == PaperSize::A4 ? 3388 : 3180;
}

// The cell across as the printer rounds the pitch's: half a unit up.
int printedCellUnits(double pitch) { return static_cast<int>(std::floor(kUnitsPerInch / pitch + 0.5)); }

struct LaserFont {
  double linesPerInch;
  double size;  // in points
};
LaserFont laserFontFor(PaperSize paper, const SideFormat& side, const PrintArea& area) {
  constexpr double kPointsPerInch = 72;
  constexpr double kPointsPerUnit = 120 / kUnitsPerInch;  // a cell of n units is n * 0.4 points of Courier
  const double linesPerInch = side.rows / area.height;
  const double lineHeight = kPointsPerInch / linesPerInch;
  const int printedColumns = std::max(side.columns - kBlankColumnsRight, 1);
  const int cellUnits = std::max(logicalPageWidth(paper, side) / printedColumns, 1);
  return {linesPerInch, std::min(cellUnits * kPointsPerUnit, lineHeight)};
}

// The cell of that font as the printer takes its pitch and motion index, cut as sent.
PclCellSize laserCellFor(const LaserFont& font) {
  return {static_cast<double>(printedCellUnits(pclValue(120 / font.size))),
          kUnitsPerInch * pclValue(48 / font.linesPerInch) / 48};
}

std::vector<std::string> laserSetupFor(PaperSize paper, const SideFormat& side, const LaserFont& font) {
  const double linesPerInch = font.linesPerInch;
  const double size = font.size;
  return {
      "\x1B"  // NOLINT(bugprone-suspicious-missing-comma): one command, its E apart from the hex escape
      "E",
      "\x1B&l0S",
      pageSizeCommand(paper),
      orientationCommand(side),
      "\x1B&l" + pclNumber(48 / linesPerInch) + "C",
      "\x1B&l" + std::to_string(side.rows) + "F",
      "\x1B(10U",
      "\x1B(s0P",
      "\x1B(s" + pclNumber(120 / size) + "H",
      "\x1B(s" + pclNumber(size) + "V",
      "\x1B(s3T"};
}

// The DeskJet's Courier pitches and line spacings, largest first: the first of each
// that fits the side.
struct DeskJetFit {
  std::string pitch;
  std::string spacing;
};
std::optional<DeskJetFit> deskJetFit(const SideFormat& side, const PrintArea& area) {
  constexpr std::pair<double, const char*> kPitches[] = {{10, "10"}, {12, "12"}, {16.67, "16.67"}, {20, "20"}};
  constexpr std::pair<double, const char*> kSpacings[] = {{6, "6"}, {8, "8"}, {9, "9"}, {12, "12"}};
  std::optional<DeskJetFit> fit;
  for (const auto& [pitch, name] : kPitches) {
    if (side.columns / pitch > area.width) continue;
    for (const auto& [spacing, spacingName] : kSpacings)
      if (side.rows / spacing <= area.height) return DeskJetFit{name, spacingName};
    break;
  }
  return fit;
}

}  // namespace

std::string_view pclProfileName(PclProfile profile) { return profile == PclProfile::Laser ? "laser" : "deskjet"; }

namespace {

std::string inOnePiece(const std::vector<std::string>& commands) {
  std::string bytes;
  for (const std::string& command : commands) bytes += command;
  return bytes;
}

}  // namespace

std::vector<std::string> PrinterProfile::setupFor(JobSides sides) const {
  std::vector<std::string> commands = setupCommands;
  if (sides != JobSides::OneSided && duplexes())
    std::replace(commands.begin(), commands.end(), oneSidedCommand, twoSidedCommand);
  return commands;
}

std::string PrinterProfile::setupBytes(JobSides sides) const { return inOnePiece(setupFor(sides)); }
std::string PrinterProfile::resetBytes() const { return inOnePiece(resetCommands); }
std::string PrinterProfile::printoutSetupBytes() const { return inOnePiece(printoutSetupCommands); }

PrinterProfile printerProfile(PclProfile profile, PaperSize paper, const SideFormat& side) {
  PrinterProfile commands = profile == PclProfile::Laser ? laserProfile(paper) : deskJetProfile();
  commands.kind = profile;
  if (side == SideFormat{}) return commands;
  const PrintArea area = printArea(paper, side);
  if (profile == PclProfile::Laser) {
    const LaserFont font = laserFontFor(paper, side, area);
    commands.setupCommands = laserSetupFor(paper, side, font);
    commands.ruledCell = laserCellFor(font);
    if (side.portrait) commands.twoSidedCommand = "\x1B&l1S";  // upright sides turn over the long edge
  } else if (const auto fit = deskJetFit(side, area)) {
    commands.setupCommands = {
        "\x1B(s3T", orientationCommand(side), "\x1B(s5V", "\x1B(s" + fit->pitch + "H", "\x1B&l" + fit->spacing + "D",
        "\x1B(s2Q"};
  }
  return commands;
}

double laserFontSize(PaperSize paper, const SideFormat& side) {
  return laserFontFor(paper, side, printArea(paper, side)).size;
}

std::string sideFormatRefusal(PclProfile profile, PaperSize paper, const SideFormat& side) {
  if (profile == PclProfile::Laser || side == SideFormat{} || deskJetFit(side, printArea(paper, side))) return "";
  return tr("die Schriften des DeskJet haben nur 10, 12, 16,67 und 20 Zeichen und 6, 8, 9 und 12 Zeilen je Zoll; "
            "eine Blattseite von ") +
         std::to_string(side.columns) + tr(" Spalten und ") + std::to_string(side.rows) +
         tr(" Zeilen passt damit nicht auf das Papier");
}

}  // namespace seitwerk
