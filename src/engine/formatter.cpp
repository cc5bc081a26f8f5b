// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/formatter.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "engine/page_header.h"
#include "engine/source_text.h"
#include "platform/text/character_columns.h"
#include "platform/text/cp437.h"
#include "platform/text/field_text.h"
#include "platform/text/text_style.h"
#include "platform/text/translation.h"
#include "platform/text/wrap_mark.h"

namespace seitwerk {

namespace {

constexpr unsigned char kFirstOrdinaryCode = 20;  // 0 to 19 are the control characters
constexpr unsigned char kTab = 9;
constexpr unsigned char kFormFeed = 12;
constexpr int kProgressColumn = 2;
constexpr std::size_t kNumberDigits = 5;    // at least, and a blank after them
constexpr std::size_t kPieceLength = 4096;  // of a line wrapped whole, read at a time

// The bytes of the first `count` characters of the text, each with the marks that
// join it; a style mark is no character.
std::size_t charactersLength(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t k = 0; k < count && at < text.size(); ++k) {
    while (const std::size_t mark = styleMarkLength(text, at)) at += mark;
    if (at == text.size()) break;
    at += columnStepAt(text, at).length;
    while (at < text.size()) {  // the marks that join it
      const ColumnStep mark = columnStepAt(text, at);
      if (mark.columns != 0) break;
      at += mark.length;
    }
  }
  return at;
}

// True when every byte of the text is ASCII from 20 on: one column a byte, nothing to
// expand.
bool isPlainText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= kFirstOrdinaryCode && byte < 0x80;
  });
}

// The next page line's part of the text from `at` on: as many characters as fit into
// `width` columns, a wide one that would cross the edge left for the next part, and
// the marks that join the last one.
struct Part {
  std::size_t length = 0;
  std::size_t columns = 0;
  bool full = false;       // no further character fits
  bool holdsText = false;  // more than style marks
};

Part partAt(std::string_view text, std::size_t at, std::size_t width, std::size_t pageColumns) {
  // Room for the line number and the blanks; marks past the rest wait for the next part.
  const std::size_t byteRoom =
      static_cast<std::size_t>(PageBuffer::lineBytes(static_cast<int>(pageColumns))) - pageColumns;
  Part part;
  for (std::size_t end = at; end < text.size();) {
    const ColumnStep step = columnStepAt(text, end);
    if (part.columns + step.columns > width || part.length + step.length > byteRoom) {
      part.full = true;
      break;
    }
    part.columns += step.columns;
    part.holdsText = part.holdsText || styleMarkLength(text, end) == 0;
    end += step.length;
    part.length = end - at;
  }
  part.full = part.full || part.columns == width;
  return part;
}

// Whether printed text follows `at`: more than blanks and style marks.
bool printsAfter(std::string_view text, std::size_t at) {
  while (at < text.size()) {
    if (const std::size_t mark = styleMarkLength(text, at)) {
      at += mark;
      continue;
    }
    if (text[at] != ' ') return true;
    ++at;
  }
  return false;
}

// The full part from `at` on, ended after its last blank in its page line's last
// quarter, where it has one there.
Part brokenAtWord(std::string_view text, std::size_t at, const Part& full, std::size_t width) {
  const std::size_t quarterFrom = width - width / 4;
  Part broken;
  std::size_t columns = 0;
  for (std::size_t end = at; end < at + full.length;) {
    const ColumnStep step = columnStepAt(text, end);
    const bool blank = text[end] == ' ';
    end += step.length;
    columns += step.columns;
    if (blank && columns > quarterFrom && end < at + full.length) broken = {end - at, columns, true, true};
  }
  return broken.length > 0 ? broken : full;
}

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
      highlighted_(input_, settings),
      pageLimit_(kPageLimit) {}

Formatter::Formatter(const JobRequest& settings, PageFiles& pageFiles, JobOperator& jobOperator, SourceInput& source,
                     int pageLimit)
    : settings_(settings),
      pageFiles_(pageFiles),
      operator_(jobOperator),
      source_(source),
      input_(source_, settings),
      highlighted_(input_, settings),
      pageLimit_(std::min(pageLimit, kPageLimit)) {}

std::optional<FormattedJob> Formatter::FormatPages(const FormattingReach& reach) {
  std::vector<std::string> names{settings_.FileName};
  names.insert(names.end(), settings_.FurtherFiles.begin(), settings_.FurtherFiles.end());
  openSource(names.front());
  job_ = FormattedJob{};
  geometry_ = sheetGeometry(settings_);
  page_ = 0;
  filled_ = 0;
  endedBeforeSource_ = false;
  reach_ = reach;
  reachEnded_ = false;
  try {
    // The pages go to their files on threads of their own while the next ones are
    // formatted; every one of them is written before the count is set.
    pageFiles_.beginWriting();
    const bool withinLimit = formatSources(names);
    pageFiles_.finishWriting();
    highlighted_.close();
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
  job_.whole = !reachEnded_;
  if (job_.cutLines > 0) reportCutLines();
  return job_;
}

void Formatter::openSource(const std::string& name) {
  const int code = highlighted_.open(name);
  if (code != 0 && sourceFault_) sourceFault_(code, name);
  ReportIoError(code, name);
}

bool Formatter::formatSources(const std::vector<std::string>& names) {
  pageFiles_.buffer().clearAll();
  operator_.showProgress(kProgressColumn, 5, tr("Formatieren"));
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (k > 0) {
      if (reachFormatted()) return reachEnded_ = true;
      highlighted_.close();
      openSource(names[k]);
    }
    if (!formatSource(names[k])) return reachEnded_;
  }
  // Pages counted past the reach have no files, and the padding is not needed.
  if (!reach_.whole() && page_ > reach_.lastPage) return reachEnded_ = true;

  PageBuffer& buffer = pageFiles_.buffer();
  const int lastTextPage = page_;
  while (page_ % geometry_.pageMultiple() != 0) {
    input_.lookForEscape();
    ++page_;
    showPageNumber(page_);
    for (int slot = 1; slot <= geometry_.page.lines; ++slot) fillBlank(buffer.slot(slot));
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
  const bool inPieces = wraps();
  SourceText text(highlighted_, inPieces ? kPieceLength : SourceText::kMaxLineLength,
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
    highlighted_.close();
  } catch (const std::exception&) {
  }
  pageFiles_.removePages(static_cast<std::int16_t>(page_));
}

int Formatter::pageLimit() const { return pageLimit_ - pageLimit_ % geometry_.pageMultiple(); }

bool Formatter::wraps() const { return settings_.Listing.Wrap != LineWrap::Off; }

std::size_t Formatter::pageWidth() const { return static_cast<std::size_t>(geometry_.page.columns); }

std::size_t Formatter::textWidth() const {
  return settings_.Listing.LineNumbers ? pageWidth() - lineNumber(placing_.number).size() : pageWidth();
}

void Formatter::fillBlank(std::string& slot) const { slot.assign(pageWidth(), ' '); }

// Every source line goes on the page as it prints: no byte of it may move the printer's
// position, or the right-hand page's line on the same printer row would move with it.
// It goes on in parts of the text's width. A form feed ends the page on which the text
// in front of it began (a page that its parts filled has ended already); the text after
// it begins the next page, as the first line there. A line read in pieces keeps what is
// left of a part for its next piece. A style goes on from part to part.
bool Formatter::formatLine(std::string& piece, int number, bool first, bool last) {
  if (first) {
    // A tab counts as one character here; it is expanded only later. The style that the
    // trimmed text sets stays.
    const std::size_t trimmed = charactersLength(piece, settings_.MarginTrim);
    const TextStyle style = styleAfter(std::string_view(piece).substr(0, trimmed), TextStyle{});
    piece.erase(0, trimmed);
    if (!style.plain()) piece.insert(0, styleMark(style));
    placing_.start(number, false);
  }
  for (;;) {
    const bool formFeed = expandLine(piece, placing_.columns + placing_.rest.size());
    piece.insert(0, placing_.rest);
    if (!placeParts(piece, last || formFeed)) return false;
    if (!formFeed) return true;
    if (page_ == placing_.firstPage && filled_ > 0) endPage();
    const TextStyle style = placing_.style;
    placing_.start(number, true);
    placing_.style = style;
    piece.swap(afterFormFeed_);
  }
}

// Puts the line's parts on the pages, the last one only when the line is `complete`. Of
// the text after a form feed only text puts a line on a page, and it begins one. A
// wrapped line's part that fills its page line and has printed text after it goes on,
// marked; blanks after a last full part are dropped, and a full part at the end of a
// piece waits for the next piece, which tells whether the line goes on.
bool Formatter::placeParts(std::string& piece, bool complete) {
  const std::size_t width = textWidth();
  std::size_t at = 0;
  for (;;) {
    Part part = partAt(piece, at, width, pageWidth());
    const bool lineOfItsOwn = placing_.parts == 0 && !placing_.afterFormFeed;
    if (!part.full && !(complete && (part.holdsText || lineOfItsOwn))) break;
    const bool goesOn = wraps() && part.full && printsAfter(piece, at + part.length);
    if (wraps() && part.full && !goesOn && !complete) break;
    if (goesOn && settings_.Listing.Wrap == LineWrap::AtWord) part = brokenAtWord(piece, at, part, width);
    if (placing_.parts == 2 && !wraps()) {
      // A wide character moved to the second part may push its last column past it.
      lineCut_ = lineCut_ || holdsPrintedText(piece.data() + at, piece.data() + piece.size());
      placing_.style = styleAfter(std::string_view(piece).substr(at), placing_.style);
      at = piece.size();
      break;
    }
    if (placing_.parts == 0 && placing_.afterFormFeed && filled_ > 0) endPage();
    std::string* slot = nextSlot();
    if (slot == nullptr) return false;
    if (placing_.parts == 0) placing_.firstPage = page_;
    slot->clear();
    if (settings_.Listing.LineNumbers)
      *slot = placing_.parts == 0 ? lineNumber(placing_.number) : std::string(pageWidth() - width, ' ');
    placeStyled(*slot, std::string_view(piece).substr(at, part.length));
    slot->append(width - part.columns, ' ');
    if (goesOn) slot->append(kWrapMark);
    slotFilled();
    ++placing_.parts;
    at += part.length;
    placing_.columns += part.columns;
    if (wraps() && part.full && !goesOn) {
      placing_.style = styleAfter(std::string_view(piece).substr(at), placing_.style);
      at = piece.size();
    }
  }
  placing_.rest.assign(piece, std::min(at, piece.size()));
  return true;
}

// A page line reads on its own: it sets the style its part begins in, and the blanks
// that fill it to its width are plain.
void Formatter::placeStyled(std::string& slot, std::string_view part) {
  if (!placing_.style.plain()) appendStyleMark(slot, placing_.style);
  slot.append(part);
  placing_.style = styleAfter(part, placing_.style);
  if (!placing_.style.plain()) appendStyleMark(slot, TextStyle{});
}

std::string* Formatter::nextSlot() {
  if (filled_ == 0) {
    if (reachFormatted() && !reach_.countsSourceToEnd) {
      reachEnded_ = true;
      return nullptr;
    }
    if (page_ >= pageLimit()) return nullptr;
    input_.lookForEscape();
    ++page_;
    showPageNumber(page_);
  }
  return &pageFiles_.buffer().slot(filled_ + 1);
}

void Formatter::slotFilled() {
  if (++filled_ < geometry_.page.lines) return;
  pageComplete();
}

// The rest of the page begun is blank; the page is complete.
void Formatter::endPage() {
  PageBuffer& buffer = pageFiles_.buffer();
  for (int later = filled_ + 1; later <= geometry_.page.lines; ++later) fillBlank(buffer.slot(later));
  pageComplete();
}

void Formatter::pageComplete() {
  if (reach_.whole() || page_ <= reach_.lastPage) pageFiles_.WritePage(static_cast<std::int16_t>(page_));
  filled_ = 0;
}

bool Formatter::reachFormatted() const { return !reach_.whole() && page_ >= reach_.lastPage; }

// Every tab becomes blanks (to the next tab stop, or TabWidth of them) and every other
// control character goes, each one examined however many neighbours it has; the codes
// from 20 up stay. A form feed ends the page when FormFeed is on: the line is then what
// stands in front of it, afterFormFeed_ what follows it, unexpanded, and true. Of the
// result, two page lines' worth of printed columns count unless every line is wrapped
// whole, so a split falls at a printed column and nothing a tab pushes across it is
// lost. A line that loses printed text past that limit is marked cut.
bool Formatter::expandLine(std::string& line, std::size_t column) {
  const std::size_t limit = wraps() ? std::string::npos : 2 * textWidth();
  if (isPlainText(line)) {
    if (line.size() > limit) {
      lineCut_ = lineCut_ || holdsPrintedText(line.data() + limit, line.data() + line.size());
      line.resize(limit);
    }
    return false;
  }

  printed_.clear();
  std::size_t columns = 0;
  std::size_t at = 0;
  while (at < line.size()) {
    const auto c = static_cast<unsigned char>(line[at]);
    if (c < kFirstOrdinaryCode) {
      if (columns >= limit) break;
      if (c == kTab) {
        const std::size_t width = settings_.TabWidth;
        const std::size_t blanks = settings_.Listing.TabStops && width > 0 ? width - (column + columns) % width
                                                                           : width;
        printed_.append(blanks, ' ');
        columns += blanks;
      } else if (c == kFormFeed && settings_.FormFeed) {
        afterFormFeed_.assign(line, at + 1);
        line.swap(printed_);
        return true;
      }
      ++at;
      continue;
    }
    const ColumnStep step = columnStepAt(line, at);
    if (columns + step.columns > limit) break;
    printed_.append(line, at, step.length);
    columns += step.columns;
    at += step.length;
  }
  if (columns > limit) {
    // Only a tab's blanks reach past the limit.
    printed_.resize(printed_.size() - (columns - limit));
  }
  lineCut_ = lineCut_ || holdsPrintedText(line.data() + at, line.data() + line.size());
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
  const std::string limit = std::to_string(pageLimit());
  operator_.tell(tr("Die Datei ergibt mehr als ") + limit + tr(" Seiten.;Es wird nichts gedruckt."));
}

}  // namespace seitwerk
