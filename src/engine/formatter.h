// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page formatter: turns the source named by FileName, and after it each of
// FurtherFiles from a new page, each decoded from its character set to Unicode on its
// own (DecodedSourceInput), into page files 1 to N in UTF-8, each page of the size the
// sheets' geometry gives (sheet_geometry.h: 64 lines of exactly 80 columns unless
// asked; character_columns.h: a wide character takes two and never crosses the edge of
// a page line, a combining mark none) (margin trimmed by characters, tabs expanded,
// control characters removed, long lines split, form feeds ending pages when FormFeed
// is on, the text after one beginning the next page), pads N to a multiple of 4 (or of
// a sheet's pages) with blank pages and returns the formatted job: N, the padding and
// the sources' pages. Progress shows at column 2 of rows 5 and 6.
//
// The listing options: a tab goes to the next multiple of TabWidth in the line's
// printed columns (or is TabWidth blanks); line numbers take 6 columns in front of the
// text, 74 columns of text a page line of 80 (from line 100000 on, a column more for
// each further digit); a line gives two page lines at most (160 source characters,
// twice the text's columns printed) with LineWrap::Off, else as many as it needs, each
// page line that goes on ending in the wrap mark (wrap_mark.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/formatted_job.h"
#include "engine/formatting_reach.h"
#include "engine/highlighted_source_input.h"
#include "engine/job_operator.h"
#include "engine/job_request.h"
#include "engine/page_files.h"
#include "engine/sheet_geometry.h"
#include "engine/source_input.h"
#include "platform/text/text_style.h"

namespace seitwerk {

// "1 Zeile ist" or "N Zeilen sind": how many lines lost text past the limit.
std::string cutLinesPhrase(int lines);

class Formatter {
 public:
  // Ends the program for a source that cannot be opened (its system error code, its
  // name as given); it does not return.
  using SourceFault = std::function<void(int code, const std::string& name)>;

  // The most pages a job can have: page numbers are signed 16 bits, and the count a
  // multiple of 4.
  static constexpr int kPageLimit = 32764;

  // Reads files through the system (the empty name: the standard input).
  Formatter(const JobRequest& settings, PageFiles& pageFiles, JobOperator& jobOperator);
  // Reads from the given input; a page limit (a multiple of 4) below kPageLimit lets a
  // test reach the limit quickly.
  Formatter(const JobRequest& settings, PageFiles& pageFiles, JobOperator& jobOperator, SourceInput& source,
            int pageLimit = kPageLimit);

  // The job, once its pages are written. A source of more than the page limit is refused
  // with a message to the operator after the pages up to the limit: none, and nothing is
  // to be printed. Esc (looked for at every page and at every
  // read of the source) gives the formatting up the same way, with the message
  // "Formatieren abgebrochen.". A source that cannot be opened, and every file error, end the
  // program. Whenever it returns none, the pages this run wrote are removed.
  // Lines that lost text past the limit are counted and told to the operator.
  // A reach short of the whole job stops once it is formatted (the job is then not
  // whole, unless its sources end first); the page limit holds as for the whole job up
  // to there.
  std::optional<FormattedJob> FormatPages(const FormattingReach& reach = {});
  // Who ends the program for a source that the formatting cannot open: ReportIoError
  // unless another is given (an empty one restores it).
  void setSourceFault(SourceFault fault) { sourceFault_ = std::move(fault); }
  // The last formatting stopped at a DOS text's end mark, character 26, with more of
  // a source after it.
  bool endedBeforeSource() const { return endedBeforeSource_; }

 private:
  // Writes the pages of every source and pads them; false when they come to more
  // than the page limit.
  bool formatSources(const std::vector<std::string>& names);
  bool formatSource(const std::string& name);
  void openSource(const std::string& name);
  void abandon();
  // Puts one source line, or the next piece of one, on the pages; false at the page
  // limit.
  bool formatLine(std::string& piece, int number, bool first, bool last);
  bool placeParts(std::string& piece, bool complete);
  void placeStyled(std::string& slot, std::string_view part);
  // Expands the line as it prints from the printed column `column` of its source line
  // on, up to a form feed that ends the page: true then.
  bool expandLine(std::string& line, std::size_t column);
  // The next page line's slot, a page begun for it when none is; none at the limit.
  std::string* nextSlot();
  void slotFilled();
  void endPage();
  // The page begun is complete: its file is written where the reach wants it.
  void pageComplete();
  // The reach is formatted: no further page is to be begun.
  bool reachFormatted() const;
  void showPageNumber(int page);
  void refuseTooManyPages();
  void reportCutLines();
  // The most pages, padding and all, in the geometry's multiple.
  int pageLimit() const;
  // A long line goes on over as many page lines as it needs.
  bool wraps() const;
  std::size_t pageWidth() const;
  std::size_t textWidth() const;
  void fillBlank(std::string& slot) const;

  const JobRequest& settings_;
  PageFiles& pageFiles_;
  JobOperator& operator_;
  std::unique_ptr<SourceInput> ownSource_;
  SourceInput& source_;
  DecodedSourceInput input_;            // source_ as CP437
  HighlightedSourceInput highlighted_;  // input_ with its syntax's styles
  int pageLimit_;
  SourceFault sourceFault_;
  FormattingReach reach_;    // of the formatting under way
  bool reachEnded_ = false;  // it stopped at the reach, with more of the sources after it
  int page_ = 0;             // the pages of this run begun, the last one perhaps in part
  int filled_ = 0;           // the lines of the page begun that are filled; 0: none is begun
  bool lineCut_ = false;
  FormattedJob job_;        // the job being formatted
  SheetGeometry geometry_;  // of its sheets: its page size and the multiple it is padded to
  bool endedBeforeSource_ = false;
  // The source line being placed, across the pieces it is read in; after a form feed,
  // the text that follows it.
  struct PlacedLine {
    int number = 0;              // its number in the source
    int firstPage = 0;           // the page its first part went on
    int parts = 0;               // the page lines it has given
    std::size_t columns = 0;     // the printed columns of those
    std::string rest;            // printed columns short of a part, waiting for the next piece
    bool afterFormFeed = false;  // it follows a form feed in its source line
    TextStyle style;             // the style in force where `rest` begins
    void start(int lineNumber, bool followsFormFeed) {
      *this = PlacedLine{};
      number = lineNumber;
      afterFormFeed = followsFormFeed;
    }
  };
  PlacedLine placing_;
  std::string line_;           // the source line being formatted, reused from line to line
  std::string printed_;        // the line as it prints, while tabs and control codes are expanded
  std::string afterFormFeed_;  // what follows a form feed that ends the page, unexpanded
};

}  // namespace seitwerk
