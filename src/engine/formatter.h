#pragma once
// The page formatter: turns the source named by FileName, decoded from its character
// set to CP437 (DecodedSourceInput), into page files 1 to N of
// LinesPerPage lines of exactly 80 characters (margin trimmed, long lines split, tabs
// expanded, control characters removed, form feeds ending pages when FormFeed is on),
// pads N to a multiple of 4 with blank pages and sets PageCount to N. Progress shows
// at column 2 of rows 5 and 6.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/job_operator.h"
#include "engine/job_settings.h"
#include "engine/page_files.h"
#include "engine/source_input.h"

namespace seitwerk {

class Formatter {
 public:
  // The most pages a job can have: page numbers are signed 16 bits, and the count a
  // multiple of 4.
  static constexpr int kPageLimit = 32764;

  // Reads files through the system (the empty name: the standard input).
  Formatter(JobSettings& settings, PageFiles& pageFiles, JobOperator& jobOperator);
  // Reads from the given input; a page limit (a multiple of 4) below kPageLimit lets a
  // test reach the limit quickly.
  Formatter(JobSettings& settings, PageFiles& pageFiles, JobOperator& jobOperator, SourceInput& source,
            int pageLimit = kPageLimit);

  // True when the pages are written. A source of more than the page limit is refused
  // with a message to the operator after the pages up to the limit: false, PageCount
  // stays 0 and nothing is to be printed. Esc (looked for at every page and at every
  // read of the source) gives the formatting up the same way, with the message
  // "Formatieren abgebrochen.". A source that cannot be opened, and every file error, end the
  // program. Whenever it does not return true, the pages this run wrote are removed.
  bool FormatPages();
  // The last formatting stopped at a DOS text's end mark, character 26, with more of
  // the source after it.
  bool endedBeforeSource() const { return input_.endedBeforeSource(); }

 private:
  // Writes the pages; false when the source has more than the page limit. `page`
  // counts the pages begun.
  bool formatSource(int& page);
  void abandon(int page);
  // Puts one source line on the page from slot i on; true when its second part went
  // to the spare slot behind the page.
  bool formatLine(std::string& line, int& i);
  bool expandLine(std::string& line);
  void endPageAtFormFeed(int& i);
  void showPageNumber(int page);
  void refuseTooManyPages();

  JobSettings& settings_;
  PageFiles& pageFiles_;
  JobOperator& operator_;
  std::unique_ptr<SourceInput> ownSource_;
  SourceInput& source_;
  DecodedSourceInput input_;  // source_ as CP437
  int pageLimit_;
  std::string line_;     // the source line being formatted, reused from line to line
  std::string printed_;  // the line as it prints, while tabs and control codes are expanded
};

}  // namespace seitwerk
