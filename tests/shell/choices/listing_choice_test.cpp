// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/choices/listing_choice.h"

#include <gtest/gtest.h>

#include "platform/os/program_end.h"
#include "support/doubles/map_environment.h"

namespace seitwerk {
namespace {

// Pins down how chooseListingOptions turns the variables of a map-backed environment into options,
// in one test of three steps. An empty environment gives the defaults, then accepted words are
// tried together and singly, and last a table of unknown words must end in a ProgramEnd. The
// environment is the only input of a call, so no step depends on an earlier one.
TEST(ListingChoice, TakesEachVariableOrRefusesItsValue) {
  const ListingOptions defaults = chooseListingOptions(MapEnvironment{});
  EXPECT_TRUE(defaults.TabStops);
  EXPECT_FALSE(defaults.LineNumbers);
  EXPECT_EQ(defaults.Wrap, LineWrap::Whole);
  EXPECT_EQ(defaults.Header, HeaderStyle::Number);

  // UMBRUCH=1 gives Whole, which is the default too, so only the 0 further down shows that this
  // variable is read. The other three values differ from their defaults.
  const ListingOptions chosen = chooseListingOptions(MapEnvironment{{{"SEITWERK_TABS", "Fest"},
                                                                     {"SEITWERK_NUMMERN", "1"},
                                                                     {"SEITWERK_UMBRUCH", "1"},
                                                                     {"SEITWERK_KOPF", "datei"}}});
  EXPECT_FALSE(chosen.TabStops);
  EXPECT_TRUE(chosen.LineNumbers);
  EXPECT_EQ(chosen.Wrap, LineWrap::Whole);
  // The words of old, 1 and 0, stand for ganz and aus.
  EXPECT_EQ(chooseListingOptions(MapEnvironment{{{"SEITWERK_UMBRUCH", "0"}}}).Wrap, LineWrap::Off);
  EXPECT_EQ(chooseListingOptions(MapEnvironment{{{"SEITWERK_UMBRUCH", "Wort"}}}).Wrap, LineWrap::AtWord);
  EXPECT_EQ(chooseListingOptions(MapEnvironment{{{"SEITWERK_UMBRUCH", "off"}}}).Wrap, LineWrap::Off);
  EXPECT_EQ(chosen.Header, HeaderStyle::File);
  // False is also the default, so this shows that 0 is accepted; the empty SEITWERK_TABS must not
  // end the call either.
  EXPECT_FALSE(chooseListingOptions(MapEnvironment{{{"SEITWERK_NUMMERN", "0"}, {"SEITWERK_TABS", ""}}}).LineNumbers);

  struct Refused {
    const char* variable;
    const char* value;
    const char* text;
  };
  const Refused cases[] = {
      {"SEITWERK_TABS", "weich",
       "seitwerk: SEITWERK_TABS=\"weich\" ist nicht verwendbar: erlaubt sind stopp und fest.\n"},
      {"SEITWERK_NUMMERN", "ja", "seitwerk: SEITWERK_NUMMERN=\"ja\" ist nicht verwendbar: erlaubt sind 0 und 1.\n"},
      {"SEITWERK_UMBRUCH", "2",
       "seitwerk: SEITWERK_UMBRUCH=\"2\" ist nicht verwendbar: erlaubt sind ganz, wort und aus.\n"},
      {"SEITWERK_KOPF", "name",
       "seitwerk: SEITWERK_KOPF=\"name\" ist nicht verwendbar: erlaubt sind nummer und datei.\n"},
  };
  for (const Refused& c : cases) {
    try {
      chooseListingOptions(MapEnvironment{{{c.variable, c.value}}});
      // Reached only when nothing was thrown; without it a wrongly accepted value would go
      // unnoticed.
      ADD_FAILURE() << c.variable << " took " << c.value;
    } catch (const ProgramEnd& refused) {
      EXPECT_EQ(refused.status(), 2);
      EXPECT_EQ(refused.consoleText(), c.text);
    }
  }
}

}  // namespace
}  // namespace seitwerk
