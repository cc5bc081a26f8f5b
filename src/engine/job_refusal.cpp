// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/job_refusal.h"

#include <vector>

#include "engine/sheet_layouts.h"
#include "platform/text/cp437.h"
#include "platform/text/translation.h"

namespace seitwerk {

namespace {

// More sheets than this are named by their first three and the last.
constexpr std::size_t kSheetsNamedInFull = 6;

// A print mode without a layout gives an empty list, which sheetFirstPagesPhrase turns into an
// empty phrase.
std::vector<std::int16_t> firstPagesOf(const JobRequest& settings, const FormattedJob& job) {
  const SheetLayout* layout = sheetLayout(settings.PrintMode);
  return layout ? sheetFirstPages(*layout, sheetGeometry(settings), job.pageCount) : std::vector<std::int16_t>{};
}

// Up to six numbers are written out, so 1, 5, 9 gives "1, 5 und 9". From seven on, the first three
// and the last stand for the run; the size test also keeps the fixed indexes 0 to 2 within the
// vector. An empty list gives an empty text.
std::string listed(const std::vector<std::int16_t>& pages) {
  if (pages.size() > kSheetsNamedInFull)
    return std::to_string(pages[0]) + ", " + std::to_string(pages[1]) + ", " + std::to_string(pages[2]) +
           tr(" und so weiter bis ") + std::to_string(pages.back());
  std::string text;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // The last number is joined by "und", the ones between by a comma, and the first by nothing.
    if (i > 0) text += i + 1 == pages.size() ? tr(" und ") : ", ";
    text += std::to_string(pages[i]);
  }
  return text;
}

}  // namespace

JobRefusal refusalOfWholeFile(const JobRequest& settings, const FormattedJob& job) {
  // An empty list asks for every sheet, so it passes without a look at the job's pages.
  const bool noneListed = !settings.Pages.empty() && !settings.Pages.holdsAPageUpTo(job.lastTextPage());
  return noneListed ? JobRefusal::NoListedPage : JobRefusal::None;
}

JobRefusal refusalOfSheet(const JobRequest& settings, const FormattedJob& job) {
  const SheetLayout* layout = sheetLayout(settings.PrintMode);
  // The layout itself is asked for the sheet, with the job's page count; a print mode without a
  // layout has no sheets, so any number is refused.
  const bool exists = layout &&
                      layout->oneSheet(sheetGeometry(settings), job.pageCount, settings.SheetNumber).has_value();
  return exists ? JobRefusal::None : JobRefusal::NoSuchSheet;
}

std::string sheetFirstPagesPhrase(const JobRequest& settings, const FormattedJob& job) {
  const std::vector<std::int16_t> pages = firstPagesOf(settings, job);
  if (pages.empty()) return "";
  if (pages.size() == 1) return tr("das Blatt beginnt mit der Seite ") + std::to_string(pages.front());
  return tr("die Blätter beginnen mit den Seiten ") + listed(pages);
}

// Needs no formatted job, only the request; duplex matters to the four-up mode alone.
JobRefusal refusalOfLayout(const JobRequest& settings, bool duplex) {
  const bool pairsItsPages = settings.PrintMode == print_mode::Booklet || settings.PrintMode == print_mode::Folded ||
                             (settings.PrintMode == print_mode::FourUp && !duplex);
  return pairsItsPages && settings.PagesASide != 2 ? JobRefusal::TwoASide : JobRefusal::None;
}

// Any mode other than Booklet and Folded is named as the four-up in two passes, so the phrase fits
// only after refusalOfLayout has returned TwoASide.
std::string twoASidePhrase(const JobRequest& settings) {
  const std::string mode = settings.PrintMode == print_mode::Booklet  ? tr("der Buchmodus")
                           : settings.PrintMode == print_mode::Folded ? tr("der Heftmodus")
                                                                      : tr("4 S/Blatt in zwei Durchgängen");
  return mode + tr(" legt zwei Seiten auf jede Blattseite, nicht ") + std::to_string(settings.PagesASide) +
         " (--je-seite 2)";
}

std::string refusalNotice(JobRefusal refusal, const JobRequest& settings, const FormattedJob& job) {
  std::string notice;
  switch (refusal) {
    case JobRefusal::NoSuchSheet: {
      notice = tr("Kein Blatt beginnt mit der Seite ") + std::to_string(settings.SheetNumber) + ".;";
      std::string sheets = sheetFirstPagesPhrase(settings, job);
      if (!sheets.empty()) {
        sheets[0] = 'D';
        notice += sheets + ".;";
      }
      break;
    }
    case JobRefusal::NoListedPage: notice = tr("Keine der Seiten der Liste steht im Text.;"); break;
    case JobRefusal::TwoASide: {
      std::string phrase = twoASidePhrase(settings);
      // The four-up phrase begins with a digit and stays as it is.
      if (phrase[0] == 'd') phrase[0] = 'D';
      notice = phrase + ".;";
      break;
    }
    // These return before the closing sentence is added, so the caller gets an empty text.
    case JobRefusal::None:
    case JobRefusal::Formatting: return "";
  }
  // The phrases are joined first and converted to CP437 once, as a whole.
  return cp437(notice + tr("Es wird nichts gedruckt."));
}

}  // namespace seitwerk
