// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/page_header.h"

#include <algorithm>

#include "platform/os/visible_text.h"
#include "platform/text/cp437.h"
#include "platform/text/field_text.h"
#include "platform/text/translation.h"

namespace seitwerk {

namespace {

constexpr std::size_t kNameGap = 2;  // the least room between the name and the time
const std::string kCutMark = "...";

// The name as it fits in `room` columns: its end, behind "...", when it is too long.
std::string fitted(const std::string& name, std::size_t room) {
  if (name.size() <= room) return name;
  if (room < kCutMark.size()) return kCutMark.substr(0, room);
  return kCutMark + name.substr(name.size() - (room - kCutMark.size()));
}

}  // namespace

std::string PageHeader(std::int16_t page) { return "-- " + rightAligned(page, 3) + " --"; }

std::string headerTime(std::time_t time) {
  std::tm local{};
  ::localtime_r(&time, &local);
  char text[32];
  std::strftime(text, sizeof text, "%d.%m.%Y %H:%M", &local);
  return text;
}

std::string fileHeader(std::string_view fileName, std::string_view modified, int page, int pages, int width) {
  const auto columns = static_cast<std::size_t>(width);
  const std::string given = TrimRight(fileName);
  const std::string name = given.empty() ? std::string(tr("(Standardeingabe)")) : cp437(visibleName(given));
  const std::string right =
      std::string(modified) + tr("  Seite ") + std::to_string(page) + "/" + std::to_string(pages);
  const std::size_t room = columns - std::min(columns, right.size() + kNameGap);
  std::string header = fitted(name, room);
  header.resize(columns - std::min(columns, right.size()), ' ');
  return (header + right).substr(0, columns);
}

std::optional<PlacedHeader> headerOver(HeaderStyle style, const FormattedJob& job, std::int16_t page,
                                       const PagePlace& place, int pageColumns) {
  if (style == HeaderStyle::Number) return PlacedHeader{place.headerColumn, PageHeader(page)};
  for (const FormattedFile& file : job.files) {
    const int within = page - file.firstPage + 1;
    if (within >= 1 && within <= file.pageCount)
      return PlacedHeader{place.lineColumn,
                          fileHeader(file.name, file.modified, within, file.pageCount, pageColumns)};
  }
  return std::nullopt;
}

}  // namespace seitwerk
