// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/listing_choice.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/os/program_end.h"
#include "platform/text/ascii_text.h"
#include "printer/output/open_printer_port.h"

namespace seitwerk {

namespace {

// The variable's value as the index of one of its words; unset and empty give the first.
std::size_t chosenWord(const Environment& environment, const std::string& variable,
                       const std::vector<std::string>& words) {
  const std::string value = environment.value(variable);
  if (value.empty()) return 0;
  // Only the value is lowered, so "FEST" matches "fest"; the words in the lists must therefore be
  // written in lower case.
  const auto found = std::find(words.begin(), words.end(), lowered(value));
  if (found != words.end()) return static_cast<std::size_t>(found - words.begin());
  std::string allowed;
  // The last word is joined with " und ", those between with a comma: two words give "stopp und
  // fest", three would give "a, b und c".
  for (std::size_t k = 0; k < words.size(); ++k)
    allowed += (k == 0 ? "" : k + 1 == words.size() ? " und " : ", ") + words[k];
  throw ProgramEnd(kUnusablePrinterStatus, "seitwerk: " + variable + "=\"" + value +
                                               "\" ist nicht verwendbar: erlaubt sind " + allowed + ".\n");
}

}  // namespace

// The first word of each list is the default, since chosenWord gives index 0 for an unset
// variable; reordering a list would change it. The variables are read in this order, and the first
// unusable value ends the program before the later ones are looked at.
ListingOptions chooseListingOptions(const Environment& environment) {
  ListingOptions options;
  options.TabStops = chosenWord(environment, "SEITWERK_TABS", {"stopp", "fest"}) == 0;
  options.LineNumbers = chosenWord(environment, "SEITWERK_NUMMERN", {"0", "1"}) == 1;
  options.WrapAll = chosenWord(environment, "SEITWERK_UMBRUCH", {"0", "1"}) == 1;
  options.Header = chosenWord(environment, "SEITWERK_KOPF", {"nummer", "datei"}) == 1 ? HeaderStyle::File
                                                                                      : HeaderStyle::Number;
  return options;
}

}  // namespace seitwerk
