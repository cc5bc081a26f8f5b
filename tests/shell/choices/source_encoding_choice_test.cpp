// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/choices/source_encoding_choice.h"

#include <gtest/gtest.h>

#include "platform/os/program_end.h"
#include "support/doubles/map_environment.h"

namespace seitwerk {
namespace {

// Feeds chooseSourceEncoding environments holding at most one variable and compares the result: an
// unset or empty variable gives Auto, a known word its encoding, and an unknown word a ProgramEnd
// whose status and full console text are checked.
TEST(SourceEncodingChoice, NamesTheSetOrRefusesTheValue) {
  EXPECT_EQ(chooseSourceEncoding(MapEnvironment{}), SourceEncoding::Auto);
  EXPECT_EQ(chooseSourceEncoding(MapEnvironment{{{"SEITWERK_ZEICHEN", ""}}}), SourceEncoding::Auto);
  // latin1 has no value of its own: it gives Latin9, as the word latin9 does.
  EXPECT_EQ(chooseSourceEncoding(MapEnvironment{{{"SEITWERK_ZEICHEN", "latin1"}}}), SourceEncoding::Latin9);
  // Case does not matter: "UTF-8" is taken although the refusal lists it as utf-8.
  EXPECT_EQ(chooseSourceEncoding(MapEnvironment{{{"SEITWERK_ZEICHEN", "UTF-8"}}}), SourceEncoding::Utf8);
  EXPECT_EQ(chooseSourceEncoding(MapEnvironment{{{"SEITWERK_ZEICHEN", "Latin9"}}}), SourceEncoding::Latin9);
  EXPECT_EQ(chooseSourceEncoding(MapEnvironment{{{"SEITWERK_ZEICHEN", "cp1252"}}}), SourceEncoding::Cp1252);
  EXPECT_EQ(chooseSourceEncoding(MapEnvironment{{{"SEITWERK_ZEICHEN", "cp850"}}}), SourceEncoding::Cp850);
  EXPECT_EQ(chooseSourceEncoding(MapEnvironment{{{"SEITWERK_ZEICHEN", "cp437"}}}), SourceEncoding::Cp437);
  try {
    chooseSourceEncoding(MapEnvironment{{{"SEITWERK_ZEICHEN", "ebcdic"}}});
    // Reached when nothing was thrown.
    FAIL() << "ebcdic was taken";
  } catch (const ProgramEnd& refused) {
    EXPECT_EQ(refused.status(), 2);
    EXPECT_EQ(refused.consoleText(),
              "seitwerk: SEITWERK_ZEICHEN=\"ebcdic\" ist nicht verwendbar: erlaubt sind auto, utf-8, latin1, "
              "latin9, cp1252, cp850 und cp437.\n");
  }
}

}  // namespace
}  // namespace seitwerk
