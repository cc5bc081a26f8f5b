// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pages a run is to print, as the operator lists them: "9-24", "1-4,17", "30-".
// Each item is a page, a closed range of pages or an open one to the end of the job,
// the items separated by commas. Page numbers are the run's own, as the default header
// prints them, from 1 to 32767. An empty list stands for every page.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace seitwerk {

class PageList {
 public:
  struct Range {
    std::int16_t first;
    std::int16_t last;  // INT16_MAX for an open range
    bool operator==(const Range&) const = default;
  };

  PageList() = default;
  // The list as written, blanks allowed around its items; nothing for a list that is
  // malformed: an empty item, a number outside 1 to 32767, a range that runs backwards.
  static std::optional<PageList> parse(std::string_view text);

  bool empty() const { return ranges_.empty(); }
  // Whether the page is listed; every page is, in an empty list.
  bool holds(std::int16_t page) const;
  // Whether the list holds a page from 1 to `lastPage`.
  bool holdsAPageUpTo(std::int16_t lastPage) const;
  const std::vector<Range>& ranges() const { return ranges_; }

 private:
  std::vector<Range> ranges_;
};

}  // namespace seitwerk
