// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/unprintable_notice.h"

#include "platform/text/translation.h"
#include "platform/text/utf8.h"

namespace seitwerk {

std::string unprintableSentence(const std::u32string& unprintable) {
  if (unprintable.empty()) return "";
  std::u32string named;
  // Keeps the order of first appearance. The search runs over at most five characters, however
  // long the input is.
  for (const char32_t character : unprintable)
    if (named.size() < kNamedUnprintable && named.find(character) == std::u32string::npos)
      named.push_back(character);
  std::string names;
  for (const char32_t character : named) {
    if (!names.empty()) names += ' ';
    appendUtf8(names, character);
  }
  // Counts every occurrence, while a repeated character is named once: "€€∑€" gives 4 and the
  // names "€ ∑".
  const std::size_t count = unprintable.size();
  return std::to_string(count) +
         (count == 1 ? tr(" Zeichen ist auf diesem Drucker nicht druckbar (")
                     : tr(" Zeichen sind auf diesem Drucker nicht druckbar (")) +
         names + ")";
}

}  // namespace seitwerk
