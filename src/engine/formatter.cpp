#include "engine/formatter.h"

#include <algorithm>
#include <utility>

#include "engine/source_text.h"
#include "platform/text/field_text.h"

namespace seitwerk {

namespace {

constexpr std::size_t kWidth = PageBuffer::kLineWidth;
constexpr std::size_t kPrintedLimit = 2 * kWidth;  // a source line fills two page lines at most
constexpr unsigned char kFirstOrdinaryCode = 20;  // 0 to 19 are the control characters
constexpr unsigned char kTab = 9;
constexpr unsigned char kFormFeed = 12;
constexpr int kProgressColumn = 2;

void fillBlank(std::string& slot) { slot.assign(kWidth, ' '); }

}  // namespace

Formatter::Formatter(JobSettings& settings, PageFiles& pageFiles, JobOperator& jobOperator)
    : settings_(settings),
      pageFiles_(pageFiles),
      operator_(jobOperator),
      ownSource_(std::make_unique<SystemSourceInput>(jobOperator)),
      source_(*ownSource_),
      input_(source_, settings),
      pageLimit_(kPageLimit) {}

Formatter::Formatter(JobSettings& settings, PageFiles& pageFiles, JobOperator& jobOperator,
                     SourceInput& source, int pageLimit)
    : settings_(settings),
      pageFiles_(pageFiles),
      operator_(jobOperator),
      source_(source),
      input_(source_, settings),
      pageLimit_(std::min(pageLimit, kPageLimit)) {}

bool Formatter::FormatPages() {
  ReportIoError(input_.open(settings_.FileName), settings_);
  settings_.PageCount = 0;
  settings_.PaddingPages = 0;
  int page = 0;  // the pages of this run on disk, the last one perhaps in part
  try {
    // The pages go to their files on threads of their own while the next ones are
    // formatted; every one of them is written before the count is set.
    pageFiles_.beginWriting();
    const bool withinLimit = formatSource(page);
    pageFiles_.finishWriting();
    input_.close();
    if (!withinLimit) {
      // Nothing of a refused job is printed, and PageCount 0 keeps the shutdown from
      // deleting its pages: they go now, not to fill the temporary directory.
      pageFiles_.removePages(static_cast<std::int16_t>(page));
      refuseTooManyPages();
      return false;
    }
  } catch (const FormattingCancelled&) {
    abandon(page);
    operator_.tell("Formatieren abgebrochen.");
    return false;
  } catch (...) {
    // A formatting that failed (TEMP full) leaves no pages behind to fill the disk.
    abandon(page);
    throw;
  }
  settings_.PageCount = static_cast<std::int16_t>(page);
  return true;
}

bool Formatter::formatSource(int& page) {
  PageBuffer& buffer = pageFiles_.buffer();
  buffer.clearAll();
  operator_.showProgress(kProgressColumn, 5, "Formatieren");

  const int lines = settings_.LinesPerPage;
  SourceText text(input_);
  // The second part of a line split at the last line waits in the spare slot and
  // becomes line 1 of the next page.
  bool carried = false;
  while (carried || !text.ended()) {
    if (page >= pageLimit_) return false;
    input_.lookForEscape();
    ++page;
    showPageNumber(page);
    int i = 1;
    if (carried) {
      std::swap(buffer.slot(1), buffer.slot(lines + 1));
      i = 2;
    }
    while (true) {
      text.readLine(line_);
      carried = formatLine(line_, i);
      if (i >= lines) break;
      ++i;
    }
    pageFiles_.WritePage(static_cast<std::int16_t>(page));
  }

  const int lastTextPage = page;
  while (page % 4 != 0) {
    input_.lookForEscape();
    ++page;
    showPageNumber(page);
    for (int slot = 1; slot <= lines; ++slot) fillBlank(buffer.slot(slot));
    pageFiles_.WritePage(static_cast<std::int16_t>(page));
  }
  settings_.PaddingPages = static_cast<std::int16_t>(page - lastTextPage);
  return true;
}

// The source is closed and the pages of this run removed; a failure on the way changes
// nothing about the end that is under way.
void Formatter::abandon(int page) {
  try {
    input_.close();
  } catch (const std::exception&) {
  }
  pageFiles_.removePages(static_cast<std::int16_t>(page));
}

// Every source line goes on the page as it prints: no byte of it may move the printer's
// position, or the right-hand page's line on the same printer row would move with it.
bool Formatter::formatLine(std::string& line, int& i) {
  PageBuffer& buffer = pageFiles_.buffer();
  // A tab counts as one character here; it is expanded only later.
  line.erase(0, std::min<std::size_t>(settings_.MarginTrim, line.size()));
  const bool pageEnds = expandLine(line);
  bool spare = false;
  if (line.size() > kWidth) {
    buffer.slot(i).assign(line, 0, kWidth);
    spare = i == settings_.LinesPerPage;
    ++i;
    buffer.slot(i).assign(line, kWidth, kWidth);
  } else {
    buffer.slot(i).assign(line);
  }
  buffer.slot(i).resize(kWidth, ' ');
  if (pageEnds) endPageAtFormFeed(i);
  return spare;
}

// Every tab becomes TabWidth blanks and every other control character goes, each one
// examined however many neighbours it has; the codes from 20 up stay. A form feed ends
// the page when FormFeed is on: true then. Of the result, the first 160 printed columns
// count, so a split falls at the 80th printed column and nothing a tab pushes across it
// is lost.
bool Formatter::expandLine(std::string& line) {
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  const char* control = findByteBelow(begin, end, kFirstOrdinaryCode);
  if (control == end) return false;

  bool pageEnds = false;
  printed_.assign(begin, control);
  while (control != end && printed_.size() < kPrintedLimit) {
    const auto c = static_cast<unsigned char>(*control);
    if (c == kTab) {
      printed_.append(settings_.TabWidth, ' ');
    } else if (c == kFormFeed && settings_.FormFeed) {
      pageEnds = true;
    }
    const char* next = findByteBelow(control + 1, end, kFirstOrdinaryCode);
    printed_.append(control + 1, next);
    control = next;
  }
  if (printed_.size() > kPrintedLimit) printed_.resize(kPrintedLimit);
  line.swap(printed_);
  return pageEnds;
}

// The line that held the form feed is the page's last text line; the page is complete.
void Formatter::endPageAtFormFeed(int& i) {
  PageBuffer& buffer = pageFiles_.buffer();
  for (int later = i + 1; later <= settings_.LinesPerPage; ++later) fillBlank(buffer.slot(later));
  i = std::max<int>(i, settings_.LinesPerPage);
}

void Formatter::showPageNumber(int page) {
  operator_.showProgress(kProgressColumn, 6, rightAligned(page, 3) + ". Seite");
}

void Formatter::refuseTooManyPages() {
  const std::string limit = std::to_string(pageLimit_);
  operator_.tell("Die Datei ergibt mehr als " + limit + " Seiten.;Es wird nichts gedruckt.");
}

}  // namespace seitwerk
