// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/choices/page_size_choice.h"

#include <charconv>
#include <cstdio>
#include <optional>

#include "platform/paper/side_fill.h"
#include "platform/text/translation.h"
#include "printer/pcl/printer_profile.h"
#include "shell/choices/pages_a_side_choice.h"
#include "shell/choices/setting_refusal.h"

namespace seitwerk {

namespace {

constexpr double kSmallestFont = 5;  // points

int readNumber(const Environment& environment, const NumberSetting& setting) {
  const std::string value = environment.value(setting.variable);
  if (value.empty()) return setting.unset;
  if (const auto number = numberOf(setting, value)) return *number;
  refuseSetting(environment, setting.variable, tr("erlaubt sind ") + allowedRange(setting));
}

// The size of the font as the output sets it: a PDF's DejaVu Sans Mono, or the laser's
// Courier.
double fontSize(PaperSize paper, bool drawsPdf, int pagesASide, const PageSize& page) {
  const SideFormat side = sideFormatFor(pagesASide, page);
  if (!drawsPdf) return laserFontSize(paper, side);
  return sideFillFontSize(sideFill(paper, side.columns, side.rows, kPdfFontAdvance), kPdfFontAdvance);
}

// The most lines, or columns, that keep the font at 5 points beside the other measure
// (the fewest lines, for the columns).
int mostLegible(PaperSize paper, bool drawsPdf, int pagesASide, bool lines, int columns) {
  const NumberSetting& setting = lines ? page_size_settings::kLines : page_size_settings::kColumns;
  int most = setting.high;
  const auto pageOf = [&](int measure) {
    return lines ? PageSize{measure, columns} : PageSize{page_size_settings::kLines.low, measure};
  };
  while (most > setting.low && fontSize(paper, drawsPdf, pagesASide, pageOf(most)) < kSmallestFont) --most;
  return most;
}

std::string points(double size) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", size);
  std::string shown = text;
  shown[shown.find('.')] = *tr("Dezimalzeichen", ",");
  return shown;
}

}  // namespace

std::optional<int> numberOf(const NumberSetting& setting, const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value < setting.low || value > setting.high)
    return std::nullopt;
  return value;
}

std::string allowedRange(const NumberSetting& setting) {
  return std::to_string(setting.low) + tr(" bis ") + std::to_string(setting.high);
}

PageSize choosePageSize(const Environment& environment) {
  return {readNumber(environment, page_size_settings::kLines),
          readNumber(environment, page_size_settings::kColumns)};
}

void checkLegible(const Environment& environment, PaperSize paper, bool drawsPdf, int pagesASide,
                  const PageSize& page) {
  if (page == PageSize{}) return;
  const double size = fontSize(paper, drawsPdf, pagesASide, page);
  if (size >= kSmallestFont) return;
  // The columns first: a PDF turns a narrow side upright, which gives it other lines.
  const int columns = mostLegible(paper, drawsPdf, pagesASide, false, 0);
  const int lines = mostLegible(paper, drawsPdf, pagesASide, true, columns);
  // The measure that makes the font too small is the one refused.
  const bool tooManyColumns = page.columns > columns;
  const std::string& variable = tooManyColumns ? page_size_settings::kColumns.variable
                                               : page_size_settings::kLines.variable;
  refuseSetting(environment, variable,
                tr("die Schrift wäre nur ") + points(size) +
                    tr(" Punkt groß, lesbar sind 5 Punkt; die größte Seite, die "
                       "so passt, hat ") +
                    std::to_string(lines) + tr(" Zeilen und ") + std::to_string(columns) + tr(" Spalten"));
}

}  // namespace seitwerk
