// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/page_list.h"

#include <charconv>
#include <limits>

namespace seitwerk {

namespace {

// Turns a page list into ranges and answers whether pages fall in them. parse cuts the text at
// commas, range splits an item at its dash, and pageNumber checks each number; a failure at any
// level rejects the whole list. Ranges stay in the order written, overlaps included, since the
// lookups scan them one by one.
constexpr std::int16_t kLastPage = std::numeric_limits<std::int16_t>::max();

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A page number, digits alone, from 1 to 32767.
std::optional<std::int16_t> pageNumber(std::string_view text) {
  text = trimmed(text);
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Parsing into an int lets 40000 fail the range check instead of wrapping; stop != end refuses
  // "12x".
  if (text.empty() || text.front() == '-' || error != std::errc() || stop != end || value < 1 || value > kLastPage)
    return std::nullopt;
  return static_cast<std::int16_t>(value);
}

// "N", "N-M" or "N-"; "-M" runs from page 1.
std::optional<PageList::Range> range(std::string_view item) {
  item = trimmed(item);
  // Only the first dash splits: "1-2-3" leaves "2-3", which pageNumber refuses.
  const std::size_t dash = item.find('-');
  if (dash == std::string_view::npos) {
    const auto page = pageNumber(item);
    if (!page) return std::nullopt;
    return PageList::Range{*page, *page};
  }
  const std::string_view from = trimmed(item.substr(0, dash));
  const std::string_view to = trimmed(item.substr(dash + 1));
  if (from.empty() && to.empty()) return std::nullopt;
  const auto first = from.empty() ? std::optional<std::int16_t>(1) : pageNumber(from);
  const auto last = to.empty() ? std::optional<std::int16_t>(kLastPage) : pageNumber(to);
  if (!first || !last || *last < *first) return std::nullopt;
  return PageList::Range{*first, *last};
}

}  // namespace

std::optional<PageList> PageList::parse(std::string_view text) {
  PageList list;
  for (;;) {
    const std::size_t comma = text.find(',');
    const auto item = range(text.substr(0, comma));
    if (!item) return std::nullopt;
    list.ranges_.push_back(*item);
    // After a trailing comma the loop goes round once more with empty text and fails, so a parsed
    // list has at least one range.
    if (comma == std::string_view::npos) return list;
    text.remove_prefix(comma + 1);
  }
}

bool PageList::holds(std::int16_t page) const {
  if (ranges_.empty()) return true;
  for (const Range& r : ranges_)
    if (page >= r.first && page <= r.last) return true;
  return false;
}

bool PageList::holdsAPageUpTo(std::int16_t lastPage) const {
  if (lastPage < 1) return false;
  if (ranges_.empty()) return true;
  // The start alone decides, as no parsed range starts below 1 or runs backwards: "30-" holds
  // nothing up to page 20.
  for (const Range& r : ranges_)
    if (r.first <= lastPage) return true;
  return false;
}

}  // namespace seitwerk
