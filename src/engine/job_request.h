// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the operator or the command line asked of a job: its sources, the print mode and
// layout, the pages, the copies. Created with its defaults at start-up, never saved;
// what formatting makes of it is the formatted job (formatted_job.h).

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "engine/page_list.h"
#include "engine/source_syntax.h"
#include "platform/text/source_encoding.h"
#include "platform/text/source_reading.h"

namespace seitwerk {

namespace print_mode {
constexpr char TwoUp = '2';
constexpr char FourUp = '4';
constexpr char Booklet = 'B';
constexpr char Folded = 'H';  // the booklet folded in the middle (Heft)
}  // namespace print_mode

// What row 3 says over a page: its number as "-- n --", or its file, the file's time
// and "Seite p/q".
enum class HeaderStyle { Number, File };

// What becomes of a line longer than a page line (SEITWERK_UMBRUCH): it goes on over
// as many page lines as it needs, each that goes on marked (wrap_mark.h), Whole where
// the columns end, AtWord at the last blank of the page line's last quarter where it
// has one; or Off: split once, and cut after twice the page line's columns.
enum class LineWrap { Whole, AtWord, Off };

// How a listing is laid out (SEITWERK_TABS, SEITWERK_NUMMERN, SEITWERK_UMBRUCH,
// SEITWERK_KOPF).
struct ListingOptions {
  bool TabStops = true;      // a tab goes to the next multiple of TabWidth; else TabWidth blanks
  bool LineNumbers = false;  // each source line's number in front of it
  LineWrap Wrap = LineWrap::Whole;
  HeaderStyle Header = HeaderStyle::Number;
  bool Colour = false;  // the text's colours print, where the output prints colour; else black
  bool Frames = false;  // a thin frame around each page's text (SEITWERK_RAHMEN)
};

struct JobRequest {
  std::string FileName = std::string(80, ' ');  // raw bytes; empty: standard input
  char PrintMode = print_mode::TwoUp;
  bool FormFeed = false;
  std::uint8_t TabWidth = 8;    // 3 to 12
  std::uint8_t MarginTrim = 0;  // 0 to 9
  // The size of a page (--zeilen, --spalten) and how many pages a side holds
  // (--je-seite: 1, 2 or 4); sheet_geometry.h makes the sheets' geometry of them.
  int LinesPerPage = 64;
  int ColumnsPerLine = 80;
  int PagesASide = 2;
  std::int16_t SheetNumber = 0;  // 0: no sheet chosen
  // The pages whose sheets a whole-file run prints (--seiten); empty: every sheet.
  PageList Pages;
  // How many copies of a run (-n); a run of two passes by hand makes one.
  std::int16_t Copies = 1;
  std::string StartDirectory;  // the current directory at start-up
  // The character set of the source (SEITWERK_ZEICHEN): how its bytes become the CP437
  // that is formatted and shown.
  SourceEncoding Encoding = SourceEncoding::Auto;
  // How the source's own emphasis reads (SEITWERK_UEBERDRUCK): as styles, or plain.
  SourceReading Reading;
  ListingOptions Listing;
  // The sources after FileName that the same run formats in turn (empty: the
  // standard input), each from a new page.
  std::vector<std::string> FurtherFiles;
  // When the run began: the time a header gives the standard input.
  std::time_t RunStarted = 0;
  // The sources' syntax highlighting (SEITWERK_SYNTAX).
  SourceSyntax Syntax;
};

}  // namespace seitwerk
