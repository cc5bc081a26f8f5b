// SPDX-License-Identifier: GPL-3.0-or-later
// The highlighting module as the program loads it: found in the build tree and
// highlighting; missing, or its library missing, refused with what is missing and the
// package that brings it.

#include "platform/syntax/syntax_module_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/program_end.h"
#include "support/english_messages.h"
#include "support/temporary_directory.h"

namespace seitwerk {
namespace {

// Loads the highlighting module through loadSyntaxHighlighting, first with its own defaults and
// then with places and a library name chosen to fail. A failure arrives as a ProgramEnd, and
// refusal turns it into the console text, which is compared word for word in German and, under
// EnglishMessages, in English.
TEST(SyntaxModule, TheBuiltModuleHighlightsALine) {
  const std::shared_ptr<SyntaxHighlighting> highlighting = loadSyntaxHighlighting();
  const std::string definition = highlighting->definitionFor("prog.c", "");
  ASSERT_EQ(definition, "c.lang");
  const std::vector<SyntaxRun> runs = highlighting->highlighter(definition)->highlightLine("return 1;");
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs.front().begin, 0u);
  EXPECT_EQ(runs.front().length, 6u);
  EXPECT_EQ(runs.front().kind, SyntaxClass::Keyword);
  EXPECT_TRUE(runs.front().look.bold);
}

// Gives `loaded` when nothing was thrown, so a load that should have failed shows as a difference
// in the text. An exception of another type is not caught and fails the test.
std::string refusal(const std::vector<std::string>& places, const std::string& library = SEITWERK_SYNTAX_LIBRARY) {
  try {
    loadSyntaxHighlighting(places, library);
  } catch (const ProgramEnd& refused) {
    EXPECT_EQ(refused.status(), 2);
    return refused.consoleText();
  }
  return "loaded";
}

TEST(SyntaxModule, AMissingModuleOrLibraryIsRefusedWithWhatIsMissing) {
  testing::TemporaryDirectory dir;
  std::filesystem::create_directory(dir.path() / "broken");
  // This file is found but is no shared object, so the load gets past the search and fails at
  // opening it.
  dir.write("broken/seitwerk-syntax.so", "no library");
  const std::string none = dir.file("none/seitwerk-syntax.so");
  const std::string broken = dir.file("broken/seitwerk-syntax.so");
  // The last candidate serves as the module that was built, which leaves the library name as the
  // one thing wrong in the calls that use it.
  const std::string built = syntaxModuleCandidates().back();

  EXPECT_EQ(refusal({none, dir.file("other/seitwerk-syntax.so")}),
            "seitwerk: Für --syntax fehlt das Modul seitwerk-syntax.so (gesucht: " + none + ", " +
                dir.file("other/seitwerk-syntax.so") +
                "). Es braucht das Debian-Paket libsource-highlight4v5 (ab Debian 13 libsource-highlight4t64); ohne "
                "--syntax geht der Druck ohne es.\n");
  EXPECT_EQ(refusal({built}, "libseitwerk-not-there.so.4"),
            "seitwerk: Für --syntax fehlt die Bibliothek libseitwerk-not-there.so.4 (Debian-Paket "
            "libsource-highlight4v5, ab Debian 13 libsource-highlight4t64); bitte installieren. Ohne --syntax "
            "geht der Druck ohne sie.\n");
  // Compared only up to the colon; the reason after it is left open. The missing first place is
  // passed over, and the message names the broken second one.
  const std::string front = "seitwerk: Das Syntax-Modul \"" + broken + "\" kann nicht geladen werden: ";
  EXPECT_EQ(refusal({none, broken}).substr(0, front.size()), front);
}

TEST(SyntaxModule, InEnglishAMissingLibraryIsRefusedInEnglish) {
  // Has to exist before refusal runs, since the message is made during that call.
  const testing::EnglishMessages english;
  EXPECT_EQ(
      refusal({syntaxModuleCandidates().back()}, "libseitwerk-not-there.so.4"),
      "seitwerk: --syntax lacks the library libseitwerk-not-there.so.4 (Debian package libsource-highlight4v5, "
      "from Debian 13 on libsource-highlight4t64); please install it. Printing without --syntax works "
      "without it.\n");
}

}  // namespace
}  // namespace seitwerk
