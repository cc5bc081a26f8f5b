// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/formatter.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "engine/page_header.h"
#include "engine/source_text.h"
#include "platform/text/cp437.h"
#include "platform/text/field_text.h"
#include "platform/text/translation.h"

namespace seitwerk {

namespace {

constexpr std::size_t kWidth = PageBuffer::kLineWidth;
constexpr unsigned char kFirstOrdinaryCode = 20;  // 0 to 19 are the control characters
constexpr unsigned char kTab = 9;
constexpr unsigned char kFormFeed = 12;
constexpr int kProgressColumn = 2;
constexpr std::size_t kNumberDigits = 5;    // at least, and a blank after them
constexpr std::size_t kPieceLength = 4096;  // of a line wrapped whole, read at a time

void fillBlank(std::string& slot) { slot.assign(kWidth, ' '); }

// A line number right-aligned in 5 columns and a blank; one of more digits takes as
// many columns as they need, so that no number shows wrong.
std::string lineNumber(int number) {
  const std::string digits = std::to_string(number);
  return std::string(kNumberDigits - std::min(digits.size(), kNumberDigits), ' ') + digits + " ";
}

// When the named source was last changed; the standard input (no name), or a source
// the system cannot say it of, counts from `otherwise`.
std::time_t modifiedTime(const std::string& name, std::time_t otherwise) {
  struct stat info {};
  if (name.empty() || ::stat(name.c_str(), &info) != 0) return otherwise;
  return info.st_mtime;
}

}  // namespace

Formatter::Formatter(const JobRequest& settings, PageFiles& pageFiles, JobOperator& jobOperator)
    : settings_(settings),
      pageFiles_(pageFiles),
      operator_(jobOperator),
      ownSource_(std::make_unique<SystemSourceInput>(jobOperator)),
      source_(*ownSource_),
      input_(source_, settings),
      pageLimit_(kPageLimit) {}

Formatter::Formatter(const JobRequest& settings, PageFiles& pageFiles, JobOperator& jobOperator, SourceInput& source,
                     int pageLimit)
    : settings_(settings),
      pageFiles_(pageFiles),
      operator_(jobOperator),
      source_(source),
      input_(source_, settings),
      pageLimit_(std::min(pageLimit, kPageLimit)) {}

std::optional<FormattedJob> Formatter::FormatPages() {
  std::vector<std::string> names{settings_.FileName};
  names.insert(names.end(), settings_.FurtherFiles.begin(), settings_.FurtherFiles.end());
  openSource(names.front());
  job_ = FormattedJob{};
  page_ = 0;
  filled_ = 0;
  endedBeforeSource_ = false;
  try {
    // The pages go to their files on threads of their own while the next ones are
    // formatted; every one of them is written before the count is set.
    pageFiles_.beginWriting();
    const bool withinLimit = formatSources(names);
    pageFiles_.finishWriting();
    input_.close();
    if (!withinLimit) {
      // Nothing of a refused job is printed, and no formatted job keeps the shutdown
      // from deleting its pages: they go now, not to fill the temporary directory.
      pageFiles_.removePages(static_cast<std::int16_t>(page_));
      refuseTooManyPages();
      return std::nullopt;
    }
  } catch (const FormattingCancelled&) {
    abandon();
    operator_.tell(tr("Formatieren abgebrochen."));
    return std::nullopt;
  } catch (...) {
    // A formatting that failed (TEMP full) leaves no pages behind to fill the disk.
    abandon();
    throw;
  }
  job_.pageCount = static_cast<std::int16_t>(page_);
  if (job_.cutLines > 0) reportCutLines();
  return job_;
}

void Formatter::openSource(const std::string& name) {
  const int code = input_.open(name);
  if (code != 0 && sourceFault_) sourceFault_(code, name);
  ReportIoError(code, name);
}

bool Formatter::formatSources(const std::vector<std::string>& names) {
  pageFiles_.buffer().clearAll();
  operator_.showProgress(kProgressColumn, 5, tr("Formatieren"));
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (k > 0) {
      input_.close();
      openSource(names[k]);
    }
    if (!formatSource(names[k])) return false;
  }

  PageBuffer& buffer = pageFiles_.buffer();
  const int lastTextPage = page_;
  while (page_ % 4 != 0) {
    input_.lookForEscape();
    ++page_;
    showPageNumber(page_);
    for (int slot = 1; slot <= settings_.LinesPerPage; ++slot) fillBlank(buffer.slot(slot));
    pageFiles_.WritePage(static_cast<std::int16_t>(page_));
  }
  job_.paddingPages = static_cast<std::int16_t>(page_ - lastTextPage);
  return true;
}

// One source from a new page on; its last page is filled with blank lines.
bool Formatter::formatSource(const std::string& name) {
  FormattedFile file{name, headerTime(modifiedTime(name, settings_.RunStarted)), page_ + 1, 0};
  // A line wrapped whole is read in pieces, so that no line of the source need fit in
  // memory.
  const bool inPieces = settings_.Listing.WrapAll;
  SourceText text(input_, inPieces ? kPieceLength : SourceText::kMaxLineLength,
                  inPieces ? SourceText::Overlong::InPieces : SourceText::Overlong::Skipped);
  for (int number = 1; !text.ended(); ++number) {
    bool first = true;
    do {
      text.readLine(line_);
      lineCut_ = text.lastLineCut();
      if (!formatLine(line_, number, first, !text.lineGoesOn())) return false;
      first = false;
    } while (text.lineGoesOn());
    if (lineCut_) ++job_.cutLines;
  }
  if (filled_ > 0) endPage();
  endedBeforeSource_ = endedBeforeSource_ || input_.endedBeforeSource();
  file.pageCount = page_ - file.firstPage + 1;
  job_.files.push_back(std::move(file));
  return true;
}

// The source is closed and the pages of this run removed; a failure on the way changes
// nothing about the end that is under way.
void Formatter::abandon() {
  try {
    input_.close();
  } catch (const std::exception&) {
  }
  pageFiles_.removePages(static_cast<std::int16_t>(page_));
}

std::size_t Formatter::textWidth() const {
  return settings_.Listing.LineNumbers ? kWidth - lineNumber(placing_.number).size() : kWidth;
}

// Every source line goes on the page as it prints: no byte of it may move the printer's
// position, or the right-hand page's line on the same printer row would move with it.
// It goes on in parts of the text's width. A form feed ends the page on which the text
// in front of it began (a page that its parts filled has ended already); the text after
// it begins the next page, as the first line there. A line read in pieces keeps what is
// left of a part for its next piece.
bool Formatter::formatLine(std::string& piece, int number, bool first, bool last) {
  if (first) {
    // A tab counts as one character here; it is expanded only later.
    piece.erase(0, std::min<std::size_t>(settings_.MarginTrim, piece.size()));
    placing_.start(number, false);
  }
  for (;;) {
    const bool formFeed = expandLine(piece, placing_.columns + placing_.rest.size());
    piece.insert(0, placing_.rest);
    if (!placeParts(piece, last || formFeed)) return false;
    if (!formFeed) return true;
    if (page_ == placing_.firstPage && filled_ > 0) endPage();
    placing_.start(number, true);
    piece.swap(afterFormFeed_);
  }
}

// Puts the line's parts on the pages, the last one only when the line is `complete`. Of
// the text after a form feed only text puts a line on a page, and it begins one.
bool Formatter::placeParts(std::string& piece, bool complete) {
  const std::size_t width = textWidth();
  std::size_t at = 0;
  for (;;) {
    const std::size_t left = at < piece.size() ? piece.size() - at : 0;
    const bool lineOfItsOwn = placing_.parts == 0 && !placing_.afterFormFeed;
    if (left < width && !(complete && (left > 0 || lineOfItsOwn))) break;
    if (placing_.parts == 0 && placing_.afterFormFeed && filled_ > 0) endPage();
    std::string* slot = nextSlot();
    if (slot == nullptr) return false;
    if (placing_.parts == 0) placing_.firstPage = page_;
    slot->clear();
    if (settings_.Listing.LineNumbers)
      *slot = placing_.parts == 0 ? lineNumber(placing_.number) : std::string(kWidth - width, ' ');
    slot->append(piece, at, width);
    slot->resize(kWidth, ' ');
    slotFilled();
    ++placing_.parts;
    at += width;
  }
  placing_.rest.assign(piece, std::min(at, piece.size()));
  placing_.columns += at;
  return true;
}

std::string* Formatter::nextSlot() {
  if (filled_ == 0) {
    if (page_ >= pageLimit_) return nullptr;
    input_.lookForEscape();
    ++page_;
    showPageNumber(page_);
  }
  return &pageFiles_.buffer().slot(filled_ + 1);
}

void Formatter::slotFilled() {
  if (++filled_ < settings_.LinesPerPage) return;
  pageFiles_.WritePage(static_cast<std::int16_t>(page_));
  filled_ = 0;
}

// The rest of the page begun is blank; the page is complete.
void Formatter::endPage() {
  PageBuffer& buffer = pageFiles_.buffer();
  for (int later = filled_ + 1; later <= settings_.LinesPerPage; ++later) fillBlank(buffer.slot(later));
  pageFiles_.WritePage(static_cast<std::int16_t>(page_));
  filled_ = 0;
}

// Every tab becomes blanks (to the next tab stop, or TabWidth of them) and every other
// control character goes, each one examined however many neighbours it has; the codes
// from 20 up stay. A form feed ends the page when FormFeed is on: the line is then what
// stands in front of it, afterFormFeed_ what follows it, unexpanded, and true. Of the
// result, two page lines' worth of printed columns count unless every line is wrapped
// whole, so a split falls at a printed column and nothing a tab pushes across it is
// lost. A line that loses printed text past that limit is marked cut.
bool Formatter::expandLine(std::string& line, std::size_t column) {
  const std::size_t limit = settings_.Listing.WrapAll ? std::string::npos : 2 * textWidth();
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  const char* control = findByteBelow(begin, end, kFirstOrdinaryCode);
  if (control == end) {
    if (line.size() > limit) {
      lineCut_ = lineCut_ || holdsPrintedText(begin + limit, end);
      line.resize(limit);
    }
    return false;
  }

  printed_.assign(begin, control);
  while (control != end && printed_.size() < limit) {
    const auto c = static_cast<unsigned char>(*control);
    if (c == kTab) {
      const std::size_t width = settings_.TabWidth;
      const std::size_t printed = column + printed_.size();
      printed_.append(settings_.Listing.TabStops && width > 0 ? width - printed % width : width, ' ');
    } else if (c == kFormFeed && settings_.FormFeed) {
      afterFormFeed_.assign(control + 1, end);
      line.swap(printed_);
      return true;
    }
    const char* next = findByteBelow(control + 1, end, kFirstOrdinaryCode);
    printed_.append(control + 1, next);
    control = next;
  }
  if (printed_.size() > limit) {
    lineCut_ = lineCut_ || holdsPrintedText(printed_.data() + limit, printed_.data() + printed_.size());
    printed_.resize(limit);
  }
  lineCut_ = lineCut_ || holdsPrintedText(control, end);
  line.swap(printed_);
  return false;
}

void Formatter::showPageNumber(int page) {
  operator_.showProgress(kProgressColumn, 6, rightAligned(page, 3) + tr(". Seite"));
}

std::string cutLinesPhrase(int lines) {
  return lines == 1 ? tr("1 Zeile ist") : std::to_string(lines) + tr(" Zeilen sind");
}

void Formatter::reportCutLines() {
  operator_.tell(cp437(cutLinesPhrase(job_.cutLines) + tr(" gekürzt.;Ganz mit SEITWERK_UMBRUCH=1.")));
}

void Formatter::refuseTooManyPages() {
  const std::string limit = std::to_string(pageLimit_);
  operator_.tell(tr("Die Datei ergibt mehr als ") + limit + tr(" Seiten.;Es wird nichts gedruckt."));
}

}  // namespace seitwerk
