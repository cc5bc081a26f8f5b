// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/page_header.h"

#include <algorithm>

#include "platform/os/visible_text.h"
#include "platform/text/character_columns.h"
#include "platform/text/field_text.h"
#include "platform/text/translation.h"

namespace seitwerk {

namespace {

// Header texts are measured in display columns, not bytes, so that wide or combining characters
// still line up. fileHeader builds the right-hand part first, leaves the name what room remains
// and pads between them; headerOver picks the style and finds the page's file.
constexpr std::size_t kNameGap = 2;  // the least room between the name and the time
const std::string kCutMark = "...";

// The name as it fits in `room` columns: its end, behind "...", when it is too long,
// without a character cut in two.
std::string fitted(const std::string& name, std::size_t room) {
  std::size_t columns = textColumns(name);
  if (columns <= room) return name;
  if (room < kCutMark.size()) return kCutMark.substr(0, room);
  std::size_t at = 0;
  // With room 10, "abcdefghijkl" drops its first five characters and becomes "...fghijkl".
  // Dropping a wide character may leave the result a column short, which fileHeader's padding
  // makes up.
  while (columns > room - kCutMark.size()) {
    const ColumnStep step = columnStepAt(name, at);
    at += step.length;
    columns -= step.columns;
  }
  // A mark that joins the last character cut off goes with it.
  while (at < name.size() && columnStepAt(name, at).columns == 0) at += columnStepAt(name, at).length;
  return kCutMark + name.substr(at);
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
  const std::string name = given.empty() ? std::string(tr("(Standardeingabe)")) : visibleName(given);
  const std::string right =
      std::string(modified) + tr("  Seite ") + std::to_string(page) + "/" + std::to_string(pages);
  // The minimum keeps the unsigned subtraction from wrapping when the right part is wider than the
  // page; room is then 0 and the name vanishes. At width 80 a right part of 27 bytes leaves 51.
  const std::size_t room = columns - std::min(columns, right.size() + kNameGap);
  std::string header = fitted(name, room);
  // Cannot wrap either, as the name never takes more than room.
  header.append(columns - std::min(columns, right.size()) - textColumns(header), ' ');
  header += right;
  return header.substr(0, bytesOfColumns(header, columns));
}

std::optional<PlacedHeader> headerOver(HeaderStyle style, const FormattedJob& job, std::int16_t page,
                                       const PagePlace& place, int pageColumns) {
  // Needs no file, so blank padding pages are numbered too.
  if (style == HeaderStyle::Number) return PlacedHeader{place.headerColumn, PageHeader(page)};
  for (const FormattedFile& file : job.files) {
    // For a file of 3 pages starting at page 4, page 5 gives 2, while page 7 gives 4 and falls
    // outside.
    const int within = page - file.firstPage + 1;
    if (within >= 1 && within <= file.pageCount)
      return PlacedHeader{place.lineColumn,
                          fileHeader(file.name, file.modified, within, file.pageCount, pageColumns)};
  }
  return std::nullopt;
}

}  // namespace seitwerk
