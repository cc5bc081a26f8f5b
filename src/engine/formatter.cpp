#include "engine/formatter.h"

#include <algorithm>
#include <utility>

#include "engine/source_text.h"
#include "platform/kit/message_box.h"

namespace seitwerk {

namespace {

constexpr std::size_t kWidth = PageBuffer::kLineWidth;
constexpr unsigned char kFirstOrdinaryCode = 20;  // 0 to 19 are the control characters
constexpr unsigned char kTab = 9;
constexpr unsigned char kFormFeed = 12;
constexpr int kProgressColumn = 2;

void fillBlank(std::string& slot) { slot.assign(kWidth, ' '); }

}  // namespace

Formatter::Formatter(JobSettings& settings, PageFiles& pageFiles, Kit& kit)
    : settings_(settings),
      pageFiles_(pageFiles),
      kit_(kit),
      ownSource_(std::make_unique<SystemSourceInput>(kit)),
      source_(*ownSource_),
      pageLimit_(kPageLimit) {}

Formatter::Formatter(JobSettings& settings, PageFiles& pageFiles, Kit& kit, SourceInput& source,
                     int pageLimit)
    : settings_(settings),
      pageFiles_(pageFiles),
      kit_(kit),
      source_(source),
      pageLimit_(std::min(pageLimit, kPageLimit)) {}

bool Formatter::FormatPages() {
  ReportIoError(source_.open(settings_.FileName), settings_);
  settings_.PageCount = 0;
  int page = 0;  // the pages of this run on disk, the last one perhaps in part
  try {
    const bool withinLimit = formatSource(page);
    source_.close();
    if (!withinLimit) {
      // Nothing of a refused job is printed, and PageCount 0 keeps the shutdown from
      // deleting its pages: they go now, not to fill the temporary directory.
      pageFiles_.removePages(static_cast<std::int16_t>(page));
      refuseTooManyPages();
      return false;
    }
  } catch (const FormattingCancelled&) {
    abandon(page);
    MessageBox(kit_, "Formatieren abgebrochen. CENTERTEXT", "");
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
  kit_.Say(kProgressColumn, 5, "Formatieren");

  const int lines = settings_.LinesPerPage;
  SourceText text(source_);
  // The second part of a line split at the last line waits in the spare slot and
  // becomes line 1 of the next page.
  bool carried = false;
  while (carried || !text.ended()) {
    if (page >= pageLimit_) return false;
    source_.lookForEscape();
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

  while (page % 4 != 0) {
    source_.lookForEscape();
    ++page;
    showPageNumber(page);
    for (int slot = 1; slot <= lines; ++slot) fillBlank(buffer.slot(slot));
    pageFiles_.WritePage(static_cast<std::int16_t>(page));
  }
  return true;
}

// The source is closed and the pages of this run removed; a failure on the way changes
// nothing about the end that is under way.
void Formatter::abandon(int page) {
  try {
    source_.close();
  } catch (const std::exception&) {
  }
  pageFiles_.removePages(static_cast<std::int16_t>(page));
}

bool Formatter::formatLine(std::string& line, int& i) {
  PageBuffer& buffer = pageFiles_.buffer();
  // A tab counts as one character here; it is expanded only later.
  line.erase(0, std::min<std::size_t>(settings_.MarginTrim, line.size()));
  bool spare = false;
  if (line.size() > kWidth) {
    // The first part stays exactly as read: neither scanned nor padded.
    buffer.slot(i).assign(line, 0, kWidth);
    spare = i == settings_.LinesPerPage;
    ++i;
    buffer.slot(i).assign(line, kWidth, kWidth);
  } else {
    buffer.slot(i).assign(line);
  }
  std::string& slot = buffer.slot(i);
  scanSlot(slot, i);
  slot.resize(kWidth, ' ');
  return spare;
}

// The bound is the length before the scan, and the position moves on after every
// step: blanks a tab pushes past the bound, and a character that moves into the place
// of a deleted one, are not examined.
void Formatter::scanSlot(std::string& slot, int& i) {
  const std::size_t bound = slot.size();
  for (std::size_t j = 0; j < bound; ++j) {
    // Ordinary characters are passed over; nothing can happen past the slot's end.
    const std::size_t end = std::min(bound, slot.size());
    if (j >= end) break;
    j = static_cast<std::size_t>(findByteBelow(slot.data() + j, slot.data() + end, kFirstOrdinaryCode) -
                                 slot.data());
    if (j >= end) break;
    const auto c = static_cast<unsigned char>(slot[j]);
    slot.erase(j, 1);
    if (c == kFormFeed && settings_.FormFeed) {
      const bool beforeLastLine = i < settings_.LinesPerPage;
      endPageAtFormFeed(slot, i);
      // The rest of the line stays on it unscanned; on the last line the scan goes on.
      if (beforeLastLine) return;
    } else if (c == kTab) {
      slot.insert(j, settings_.TabWidth, ' ');
      if (slot.size() > kWidth) slot.resize(kWidth);
    }
  }
}

void Formatter::endPageAtFormFeed(std::string& slot, int& i) {
  slot.resize(kWidth, ' ');
  PageBuffer& buffer = pageFiles_.buffer();
  for (int later = i + 1; later <= settings_.LinesPerPage; ++later) fillBlank(buffer.slot(later));
  i = settings_.LinesPerPage;
}

void Formatter::showPageNumber(int page) {
  kit_.Say(kProgressColumn, 6, rightAligned(page, 3) + ". Seite");
}

void Formatter::refuseTooManyPages() {
  const std::string limit = std::to_string(pageLimit_);
  MessageBox(kit_,
             "Die Datei ergibt mehr als " + limit + " Seiten.;Es wird nichts gedruckt. CENTERTEXT",
             "");
}

}  // namespace seitwerk
