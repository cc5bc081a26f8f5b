// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The printer profiles: the commands that put a printer into the mode the sheet
// layouts are built for (one side of 183 columns by 67 rows, landscape), and the ones
// that end a run. `deskjet` is the DeskJet's six commands and its eject and reset;
// `laser` is PCL 5 for LaserJet-class printers, which take neither the DeskJet's 9 lines
// per inch nor its character set, and need the paper's size; its setup also says
// whether the job is printed on one side or on both.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paper/paper_size.h"
#include "printer/output/printer_port.h"

namespace seitwerk {

enum class PclProfile { DeskJet, Laser };

// What becomes of a byte of the text that the printer would take as a command or a
// control code (printed_text.h says which): its CP437 glyph printed, behind PCL's
// transparent print data; a '?' in its place, for a printer without transparent print
// data; or the byte as it is, for a text that carries printer commands on purpose.
enum class TextCommandBytes { Glyph, QuestionMark, Raw };

// The commands that print the text's emphasis (text_style.h), each on and off; empty
// where the profile's font has no such face. They change the face alone, never the
// pitch, so that every character keeps its column.
struct EmphasisCommands {
  std::string boldOn, boldOff;
  std::string italicOn, italicOff;
  std::string underlineOn, underlineOff;
};

// "deskjet" or "laser", as SEITWERK_PCL names them.
std::string_view pclProfileName(PclProfile profile);

// The size of a character cell as the setup's pitch and line spacing make it, in PCL
// units (1/300 inch).
struct PclCellSize {
  double across;
  double down;
  bool operator==(const PclCellSize&) const = default;
};

struct PrinterProfile {
  PclProfile kind = PclProfile::DeskJet;   // which profile these are the commands of
  std::vector<std::string> setupCommands;  // each sent as one write; for one-sided jobs
  std::vector<std::string> resetCommands;
  // What the viewer's printout begins with where each job starts fresh (a spooler's
  // queue): the printer's own defaults, upright, on one side of the paper.
  std::vector<std::string> printoutSetupCommands;
  // Both profiles print the glyphs: each prints the text in PC-8 (the laser selects it,
  // the DeskJet's umlauts rely on it as the printer's own), which has CP437's glyph at
  // every such code, and takes transparent print data.
  TextCommandBytes commandBytes = TextCommandBytes::Glyph;
  // The setup's command that selects one-sided printing, and the one that takes its
  // place for two-sided jobs; empty for a printer that is not told.
  std::string oneSidedCommand;
  std::string twoSidedCommand;
  // The printers of the profile lay the printed sheets face down: the stack, turned
  // over, reads from the sheet printed first.
  bool stacksFaceDown = false;
  // Bold, italic and underline: the stroke weight, the style and the underline.
  EmphasisCommands emphasis;
  // The cell of a side's text, where the profile draws rules in its units (the laser's
  // rectangles); none for a printer that draws none.
  std::optional<PclCellSize> ruledCell;

  // The setup for jobs of the given sides.
  std::vector<std::string> setupFor(JobSides sides) const;
  // The setup in one piece: what a spooled job begins with; the reset likewise.
  std::string setupBytes(JobSides sides = JobSides::OneSided) const;
  std::string resetBytes() const;
  std::string printoutSetupBytes() const;
  // Whether the profile can ask the printer for both sides of a sheet.
  bool duplexes() const { return !twoSidedCommand.empty(); }
};

// The cells of a sheet side and which way up it is printed: 183 x 67 landscape, the
// pair of pages, unless the sheets hold another number of pages a side.
struct SideFormat {
  int columns = 183;
  int rows = 67;
  bool portrait = false;
  bool operator==(const SideFormat&) const = default;
};

// The commands of a profile on a paper, for sides of the format. The DeskJet's do not
// depend on the paper. For the pair of pages they are the fixed ones above; for another
// format the laser's pitch, font height and line spacing are computed so that the side
// fills the paper, and the DeskJet takes the largest of its pitches and line spacings
// that fit.
PrinterProfile printerProfile(PclProfile profile, PaperSize paper, const SideFormat& side = {});

// The size in points of the laser's Courier for sides of the format on the paper: the
// smaller of what a cell's width and a line's height allow.
double laserFontSize(PaperSize paper, const SideFormat& side);

// Why the profile's fonts cannot print sides of the format on the paper, naming what
// they have; empty when they can.
std::string sideFormatRefusal(PclProfile profile, PaperSize paper, const SideFormat& side);

}  // namespace seitwerk
