// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/os/directory_search.h"
#include "platform/os/environment.h"
#include "platform/os/program_end.h"
#include "platform/os/run_time_error.h"
#include "support/doubles/map_environment.h"
#include "support/temporary_directory.h"

namespace seitwerk {
namespace {

// Checks how system errors become run-time error numbers and German texts, how a run-time error
// ends the program, how directory entries get their attributes, and how one environment laid over
// another answers. The error tests work on plain values, and the directory tests on real entries
// made in a temporary directory. The mapping to error numbers is not one to one: EACCES and EISDIR
// both give 5, so errno cannot be recovered from the number.
TEST(RunTimeError, ErrnoMapsToTheSystemNumbers) {
  const std::pair<int, int> cases[] = {{ENOENT, 2},   {ENOTDIR, 3}, {EACCES, 5}, {EISDIR, 5},
                                       {ENOSPC, 101}, {EIO, 160},   {ENXIO, 152}};
  for (auto [err, code] : cases) EXPECT_EQ(systemErrorCode(err), code) << err;
}

TEST(RunTimeError, TheCommonErrorNumbersReadInGerman) {
  // EOWNERDEAD stands for an errno without a text of its own: it falls back to "Systemfehler" and
  // its number, taken from the macro so that the test does not depend on the platform's value.
  const std::pair<int, std::string> cases[] = {
      {EACCES, "Zugriff verweigert"},    {ENOENT, "Datei oder Verzeichnis nicht gefunden"},
      {EROFS, "Dateisystem nur lesbar"}, {ENOSPC, "kein Platz mehr auf dem Datenträger"},
      {EISDIR, "ist ein Verzeichnis"},   {ENOTDIR, "ein Teil des Pfades ist kein Verzeichnis"},
      {EPERM, "Vorgang nicht erlaubt"},  {EOWNERDEAD, "Systemfehler " + std::to_string(EOWNERDEAD)}};
  for (const auto& [err, text] : cases) EXPECT_EQ(systemErrorText(err), text) << err;
}

TEST(RunTimeError, EndsTheProgramWithTheNumberAndNamesTheFile) {
  try {
    raiseRunTimeError(2, "/tmp/hf3.pge");
    // Reached only if the call above returns, which it must not: it leaves by throwing ProgramEnd,
    // carrying the exit status and the console text.
    FAIL();
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status(), 2);
    EXPECT_EQ(end.consoleText(), "Laufzeitfehler 2: Datei nicht gefunden (/tmp/hf3.pge)\n");
  }
}

TEST(DirectorySearch, MapsLinuxEntriesToAttributes) {
  testing::TemporaryDirectory dir;
  dir.write("brief.txt", "x");
  dir.write(".versteckt", "x");
  dir.write("ohne_punkt", "x");
  std::filesystem::create_directory(dir.path() / "unter");
  // The link's target is never created, so the link dangles and counts as a system entry, as the
  // FIFO does.
  std::filesystem::create_symlink(dir.path() / "fehlt", dir.path() / "kaputt");
  mkfifo(dir.file("rohr").c_str(), 0600);

  auto entries = searchDirectory(dir.path().string(), "*.*");
  // -1 marks a name that was not found, since 0 is already the result for an ordinary file.
  auto attributesOf = [&](const std::string& name) -> int {
    auto it = std::find_if(entries.begin(), entries.end(), [&](const DirectoryEntry& e) { return e.name == name; });
    return it == entries.end() ? -1 : it->attributes;
  };
  EXPECT_EQ(attributesOf("brief.txt"), 0);
  EXPECT_EQ(attributesOf("ohne_punkt"), 0);  // "*.*" matches names without a dot
  EXPECT_EQ(attributesOf(".versteckt"), attribute::Hidden);
  EXPECT_EQ(attributesOf("unter"), attribute::Directory);
  // The parent entry is listed too, and its leading dots do not make it hidden as they do for
  // ".versteckt".
  EXPECT_EQ(attributesOf(".."), attribute::Directory);
  EXPECT_EQ(attributesOf("kaputt"), attribute::System);
  EXPECT_EQ(attributesOf("rohr"), attribute::System);

  EXPECT_EQ(searchDirectory(dir.path().string(), "*.txt").size(), 1u);
}

TEST(DirectorySearch, UnreadableFileAndClosedDirectoryAreSystemEntries) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file and enters every directory";
  testing::TemporaryDirectory dir;
  dir.write("geheim.txt", "x");
  // Mode 0200 lets the owner write but not read; 0600 on the directory below lacks the execute bit
  // needed to enter it.
  chmod(dir.file("geheim.txt").c_str(), 0200);
  std::filesystem::create_directory(dir.path() / "zu");
  chmod(dir.file("zu").c_str(), 0600);
  EXPECT_EQ(attributesOf(dir.file("geheim.txt"), "geheim.txt"), attribute::System);
  EXPECT_EQ(attributesOf(dir.file("zu"), "zu"), attribute::System);
}

TEST(OverlayEnvironment, ItsOwnValuesComeFirstEvenWhenEmpty) {
  MapEnvironment below({{"A", "unten"}, {"B", "unten"}});
  OverlayEnvironment over(below, {{"A", "oben"}, {"C", ""}});
  EXPECT_EQ(over.get("A"), "oben");
  EXPECT_EQ(over.get("B"), "unten");
  // Only a name missing from both layers gives nullopt, so an empty value on top would also hide
  // one set below.
  EXPECT_EQ(over.get("C"), "") << "an empty value set on top still counts as set";
  EXPECT_EQ(over.get("D"), std::nullopt);
  below.set("D", "später");
  EXPECT_EQ(over.get("D"), "später") << "the environment below is read afresh";
}

TEST(OverlayEnvironment, NamesTheOriginOfItsValues) {
  MapEnvironment below({{"A", "unten"}, {"B", "unten"}});
  const OverlayEnvironment over(below, {{"A", "oben"}, {"C", ""}}, {{"A", "--a"}});
  EXPECT_EQ(over.origin("A"), "--a");
  EXPECT_EQ(over.origin("B"), "B");
  EXPECT_EQ(over.origin("C"), "C") << "a value of its own with no origin given is the variable's";
  // With a second overlay on top, the lookup for "A" passes through to the middle layer and brings
  // back "--a" rather than the plain variable name.
  const OverlayEnvironment top(over, {{"D", "x"}}, {{"D", "-d"}});
  EXPECT_EQ(top.origin("A"), "--a") << "an origin below is kept";
}

}  // namespace
}  // namespace seitwerk
