// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/page_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/source_input.h"
#include "platform/os/program_end.h"
#include "platform/screen/keys.h"
#include "platform/text/text_style.h"
#include "support/doubles/map_environment.h"
#include "support/kit_fixture.h"
#include "support/other_user.h"
#include "support/program_end_capture.h"
#include "support/small_disk.h"
#include "support/temporary_directory.h"

namespace seitwerk {
namespace {

using testing::CurrentDirectoryGuard;
using testing::KitWorld;
using testing::OtherUser;
using testing::shellQuoted;
using testing::TemporaryDirectory;

using testing::endOf;

struct stat statOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

std::string pageOf(char fill) {
  std::string bytes;
  for (int i = 0; i < 64; ++i) bytes += std::string(80, fill) + "\r\n";
  return bytes;
}

struct PageFilesTest : ::testing::Test {
  KitWorld io;
  TemporaryDirectory temp;
  TemporaryDirectory runtime;  // the user's runtime directory, for the private one
  MapEnvironment environment{{{"TEMP", temp.path().string()}, {"XDG_RUNTIME_DIR", runtime.path().string()}}};
  JobRequest settings;
  std::unique_ptr<PageBuffer> buffer;
  PageFiles files{settings, buffer, io.kit, environment};

  // Ends the program, with that status and a message that holds every one of the texts.
  template <typename Action>
  void expectEnd(Action action, int status, std::initializer_list<std::string> texts) {
    const auto end = endOf(action);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->status(), status) << end->consoleText();
    for (const std::string& text : texts)
      EXPECT_NE(end->consoleText().find(text), std::string::npos) << end->consoleText() << " lacks " << text;
  }

  void fillSlots(char fill) {
    for (int i = 1; i <= 64; ++i) files.buffer().slot(i) = std::string(80, fill);
  }
};

TEST_F(PageFilesTest, PageFileNameFollowsTempFromTheStartDirectoryElseTheRunsOwnDirectory) {
  struct Case {
    std::optional<std::string> temp;
    std::int16_t page;
    std::string name;
  };
  const Case cases[] = {
      {"/var/tmp", 3, "/var/tmp/hf3.pge"},  {"/tmp/", 3, "/tmp//hf3.pge"},
      {"t", 10, "/start/t/hf10.pge"},  // a relative TEMP lies in the start directory
      {"t", -1, "/start/t/hf-1.pge"},       {"t", 0, "/start/t/hf0.pge"},
      {"t", 32767, "/start/t/hf32767.pge"},
  };
  settings.StartDirectory = "/start";
  for (const Case& c : cases) {
    MapEnvironment env;
    if (c.temp) env.set("TEMP", *c.temp);
    PageFiles named(settings, buffer, io.kit, env);
    EXPECT_EQ(named.PageFileName(c.page), c.name) << c.name;
  }
  for (const char* empty : {static_cast<const char*>(""), static_cast<const char*>(nullptr)}) {
    MapEnvironment env({{"XDG_RUNTIME_DIR", runtime.path().string()}});
    if (empty) env.set("TEMP", empty);
    PageFiles named(settings, buffer, io.kit, env);
    const std::filesystem::path page = named.PageFileName(12);
    EXPECT_EQ(page.filename(), "hf12.pge");
    EXPECT_EQ(page.parent_path().parent_path(), runtime.path() / "seitwerk");
  }
}

TEST_F(PageFilesTest, WrittenPageIsSixtyFourLinesWithCrLfAndReadsBack) {
  fillSlots('x');
  files.buffer().slot(2) = std::string(79, 'a') + "\x1b";
  files.WritePage(7);
  std::string expected = pageOf('x');
  expected.replace(82, 80, std::string(79, 'a') + "\x1b");
  EXPECT_EQ(temp.read("hf7.pge"), expected);

  fillSlots('-');
  files.ReadPage(7);
  EXPECT_EQ(files.buffer().slot(1), std::string(80, 'x'));
  EXPECT_EQ(files.buffer().slot(2), std::string(79, 'a') + "\x1b");
  EXPECT_EQ(files.buffer().slot(64), std::string(80, 'x'));
  EXPECT_EQ(io.text(55, 5, 11), "Zum Drucker");
  EXPECT_EQ(io.text(55, 6, 10), "  7. Seite");
}

// A styled line of 80 columns is longer than 80 bytes: its marks are kept, the ones
// behind its last character too.
TEST_F(PageFilesTest, AStyledPageLineReadsBackWithItsMarks) {
  const std::string bold = styleMark(TextStyle{true, false, false, {}}), plain = styleMark({});
  std::string styled;
  for (int k = 0; k < 40; ++k) styled.append(bold).append("a").append(plain).append("b");
  fillSlots('x');
  files.buffer().slot(1) = styled + bold;
  files.WritePage(3);
  fillSlots('-');
  files.ReadPage(3);
  EXPECT_EQ(files.buffer().slot(1), styled + bold);
  EXPECT_EQ(files.buffer().slot(2), std::string(80, 'x'));
}

// Each page is named before it is written, in parts from which the end at once of a
// signal puts the file's name together again.
TEST_F(PageFilesTest, EveryPageIsNamedAsStemNumberAndSuffixBeforeItIsWritten) {
  std::vector<std::string> named;
  files.setPageNamed([&named](std::string_view stem, std::string_view suffix, int page) {
    const std::string name = std::string(stem) + std::to_string(page) + std::string(suffix);
    named.push_back(name);
    EXPECT_FALSE(std::filesystem::exists(name)) << name;
  });
  fillSlots('x');
  files.WritePage(9);
  files.beginWriting();
  files.WritePage(10);
  files.WritePage(1234);
  files.finishWriting();
  EXPECT_EQ(named,
            (std::vector<std::string>{files.PageFileName(9), files.PageFileName(10), files.PageFileName(1234)}));
}

TEST_F(PageFilesTest, PageFilesAreTheUsersAloneWhateverTheUmask) {
  const mode_t saved = ::umask(0);
  fillSlots('x');
  files.WritePage(1);
  ::umask(077);
  files.WritePage(2);
  ::umask(saved);
  EXPECT_EQ(statOf(temp.file("hf1.pge")).st_mode & 07777, 0600u);
  EXPECT_EQ(statOf(temp.file("hf2.pge")).st_mode & 07777, 0600u);
}

// An earlier page of the user's own is written over in place only when nobody else
// can hold it: one link, mode 0600, the size of a page. Anything else of the user's is
// removed and created again, so that an old reader sees none of the new page.
TEST_F(PageFilesTest, AnEarlierPageIsWrittenOverInPlaceOnlyWhenNobodyElseCanHoldIt) {
  struct Case {
    const char* what;
    std::size_t size;
    mode_t mode;
    bool secondLink;
    bool inPlace;
  };
  const Case cases[] = {
      {"an earlier page", 64 * 82, 0600, false, true},     {"another size", 9000, 0600, false, false},
      {"readable by others", 64 * 82, 0644, false, false}, {"read-only", 64 * 82, 0400, false, false},
      {"a second link", 64 * 82, 0600, true, false},
  };
  fillSlots('n');
  for (const Case& c : cases) {
    temp.write("hf1.pge", std::string(c.size, 'o'));
    ::chmod(temp.file("hf1.pge").c_str(), c.mode);
    std::filesystem::remove(temp.file("link"));
    if (c.secondLink) std::filesystem::create_hard_link(temp.file("hf1.pge"), temp.file("link"));
    const ino_t before = statOf(temp.file("hf1.pge")).st_ino;
    const int reader = ::open(temp.file("hf1.pge").c_str(), O_RDONLY);
    files.WritePage(1);
    EXPECT_EQ(temp.read("hf1.pge"), pageOf('n')) << c.what;
    EXPECT_EQ(statOf(temp.file("hf1.pge")).st_ino == before, c.inPlace) << c.what;
    EXPECT_EQ(statOf(temp.file("hf1.pge")).st_mode & 07777, 0600u) << c.what;
    char first = 0;
    EXPECT_EQ(::pread(reader, &first, 1, 0), 1);
    EXPECT_EQ(first, c.inPlace ? 'n' : 'o') << c.what;
    ::close(reader);
  }
  EXPECT_EQ(temp.read("link"), std::string(64 * 82, 'o'));
}

TEST_F(PageFilesTest, ReadPageCutsLongLinesAndGivesEmptyLinesPastTheEnd) {
  // A long line, a CR alone, an LF inside a line, and no line end at the end.
  temp.write("hf2.pge", std::string(85, 'L') + "\r\nshort\rnext\nsame\r\nlast");
  fillSlots('-');
  files.ReadPage(2);
  EXPECT_EQ(files.buffer().slot(1), std::string(80, 'L'));
  EXPECT_EQ(files.buffer().slot(2), "short");
  EXPECT_EQ(files.buffer().slot(3), "next\nsame");
  EXPECT_EQ(files.buffer().slot(4), "last");
  EXPECT_EQ(files.buffer().slot(5), "");
  EXPECT_EQ(files.buffer().slot(64), "");
  EXPECT_EQ(io.text(55, 6, 10), "  2. Seite");
}

TEST_F(PageFilesTest, ReadPageShowsFourDigitPageNumbers) {
  fillSlots(' ');
  files.WritePage(1234);
  files.ReadPage(1234);
  EXPECT_EQ(io.text(55, 6, 11), "1234. Seite");
}

TEST_F(PageFilesTest, ReadingAPageThatWasNotWrittenIsRunTimeError2) {
  fillSlots(' ');
  files.WritePage(1);
  for (std::int16_t page : {std::int16_t{0}, std::int16_t{-1}, std::int16_t{2}}) {
    const auto end = endOf([&] { files.ReadPage(page); });
    ASSERT_TRUE(end) << page;
    EXPECT_EQ(end->status(), 2) << page;
    EXPECT_NE(end->consoleText().find(files.PageFileName(page)), std::string::npos);
  }
}

TEST_F(PageFilesTest, AMissingTempDirectoryIsAPathNotFoundThatNamesTemp) {
  fillSlots(' ');
  temp.write("plain", "");
  struct Case {
    std::string temp;
    std::string says;
  };
  const Case cases[] = {
      {temp.file("missing"), "das Verzeichnis TEMP=" + temp.file("missing") + " gibt es nicht"},
      {temp.file("plain"), "das Verzeichnis TEMP=" + temp.file("plain") + " ist kein Verzeichnis"},
  };
  for (const Case& c : cases) {
    environment.set("TEMP", c.temp);
    expectEnd([&] { files.WritePage(1); }, 3, {c.says});
    expectEnd([&] { files.ReadPage(1); }, 3, {files.PageFileName(1), c.says});
  }
}

// A TEMP without room says so, and names the directory, whether the page files found
// no room for their bytes or none for a new entry.
TEST_F(PageFilesTest, AFullDiskUnderTempIsDiskVollNamingTheDirectory) {
  testing::SmallDisk disk(64 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << "needs root to mount a small tmpfs";
  environment.set("XDG_RUNTIME_DIR", disk.path());
  environment.set("TEMP", "");
  const std::string ownDirectory = std::filesystem::path(files.PageFileName(1)).parent_path().string();
  environment.set("TEMP", disk.path());
  fillSlots('d');
  files.WritePage(1);
  disk.fill();
  const std::string says = "Disk voll: das Verzeichnis TEMP=" + disk.path();
  expectEnd([&] { files.WritePage(2); }, 101, {"Laufzeitfehler 101", files.PageFileName(2), says});
  // An earlier page of the same size is written over where it stands, needing no room.
  fillSlots('e');
  files.WritePage(1);
  files.ReadPage(1);
  EXPECT_EQ(files.buffer().slot(1), std::string(80, 'e'));

  // Without TEMP the run's own directory is named.
  environment.set("TEMP", "");
  expectEnd([&] { files.WritePage(3); }, 101, {"Disk voll: das eigene Verzeichnis des Laufs " + ownDirectory});
}

// Nothing under a page file's name that is not the user's own regular file is opened,
// written or removed: the job ends with a message that names the file and what to do.
TEST_F(PageFilesTest, ALinkOrANonRegularFileUnderAPageFileNameIsNeverOpened) {
  temp.write("victim.txt", "keep me");
  std::filesystem::create_symlink(temp.file("victim.txt"), temp.file("hf1.pge"));
  std::filesystem::create_symlink(temp.file("nowhere"), temp.file("hf2.pge"));
  ASSERT_EQ(::mkfifo(temp.file("hf3.pge").c_str(), 0666), 0);  // opening it would wait
  std::filesystem::create_directory(temp.file("hf4.pge"));
  fillSlots('x');
  const std::string link = "ist ein symbolischer Verweis", odd = "ist keine gewöhnliche Datei";
  const std::string what = "TEMP auf ein eigenes Verzeichnis setzen";
  expectEnd([&] { files.WritePage(1); }, 5, {files.PageFileName(1), link, what});
  expectEnd([&] { files.ReadPage(1); }, 5, {link});
  expectEnd([&] { files.WritePage(2); }, 5, {link});
  expectEnd([&] { files.WritePage(3); }, 5, {files.PageFileName(3), odd, what});
  expectEnd([&] { files.ReadPage(3); }, 5, {odd});
  expectEnd([&] { files.WritePage(4); }, 5, {odd});
  EXPECT_EQ(temp.read("victim.txt"), "keep me");
  EXPECT_FALSE(std::filesystem::exists(temp.file("nowhere")));
  files.removePages(4);
  for (const char* name : {"hf1.pge", "hf2.pge", "hf3.pge", "hf4.pge"})
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(temp.file(name)))) << name;
}

// The writer threads: every page handed over is on disk, with its own bytes, once
// finishWriting returns; afterwards WritePage writes by itself again.
TEST_F(PageFilesTest, PagesHandedToTheWritersAreAllOnDiskWhenWritingFinishes) {
  constexpr int kPages = 41;  // not a whole number of hand-overs
  files.beginWriting();
  for (int page = 1; page <= kPages; ++page) {
    fillSlots(static_cast<char>('A' + page % 26));
    files.WritePage(static_cast<std::int16_t>(page));
  }
  files.finishWriting();
  for (int page = 1; page <= kPages; ++page)
    EXPECT_EQ(temp.read("hf" + std::to_string(page) + ".pge"), pageOf(static_cast<char>('A' + page % 26))) << page;
  fillSlots('z');
  files.WritePage(1);
  EXPECT_EQ(temp.read("hf1.pge"), pageOf('z'));
}

// Of several pages that cannot be written, the lowest ends the program, as it would
// have page by page; the pages before it are written.
TEST_F(PageFilesTest, TheLowestPageThatCannotBeWrittenEndsTheJob) {
  temp.write("target.txt", "keep me");
  for (const char* name : {"hf3.pge", "hf6.pge"})
    std::filesystem::create_symlink(temp.file("target.txt"), temp.file(name));
  fillSlots('w');
  files.beginWriting();
  // The end may come from a later WritePage, once a writer has met page 3 or 6.
  expectEnd(
      [&] {
        for (std::int16_t page = 1; page <= 8; ++page) files.WritePage(page);
        files.finishWriting();
      },
      5, {temp.file("hf3.pge"), "ist ein symbolischer Verweis"});
  EXPECT_EQ(temp.read("hf1.pge"), pageOf('w'));
  EXPECT_EQ(temp.read("hf2.pge"), pageOf('w'));
  EXPECT_EQ(temp.read("target.txt"), "keep me");
  files.finishWriting();  // the failure was reported once
}

// Pages read in the orders of the print runs: each reads as its file holds it at that
// moment, whatever was read before it.
struct PageReadingTest : PageFilesTest {
  static constexpr int kPages = 24;
  static char fillOf(int page) { return static_cast<char>('a' + page % 26); }
  void SetUp() override {
    for (int page = 1; page <= kPages; ++page) {
      fillSlots(fillOf(page));
      files.WritePage(static_cast<std::int16_t>(page));
    }
  }
  void expectPage(int page, char fill) {
    files.ReadPage(static_cast<std::int16_t>(page));
    EXPECT_EQ(files.buffer().slot(1), std::string(80, fill)) << "page " << page;
    EXPECT_EQ(files.buffer().slot(64), std::string(80, fill)) << "page " << page;
  }
};

TEST_F(PageReadingTest, EveryOrderOfTheRunsReadsEachPageAsWritten) {
  const std::vector<std::vector<int>> orders = {
      {24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1},  // two a sheet
      {22, 21, 18, 17, 14, 13, 10, 9, 6, 5, 2, 1, 4, 3, 8, 7, 12, 11, 16, 15, 20, 19, 24, 23},  // four a sheet
      {14, 2, 16, 4, 18, 6, 20, 8, 22, 10, 24, 12, 11, 23, 9, 21, 7, 19, 5, 17, 3, 15, 1, 13},  // booklet
  };
  for (const auto& order : orders)
    for (const int page : order) expectPage(page, fillOf(page));
}

TEST_F(PageReadingTest, APageChangedOrRemovedAfterTheOnesBeforeItWereReadReadsAsItIsNow) {
  for (const int page : {24, 23, 22, 21}) expectPage(page, fillOf(page));
  fillSlots('W');
  files.WritePage(20);  // the program's own rewrite, in place
  std::ofstream(temp.file("hf19.new"), std::ios::binary) << pageOf('R');
  std::filesystem::rename(temp.file("hf19.new"), temp.file("hf19.pge"));  // another file under the name
  std::filesystem::remove(temp.file("hf18.pge"));
  expectPage(20, 'W');
  expectPage(19, 'R');
  expectEnd([&] { files.ReadPage(18); }, 2, {temp.file("hf18.pge")});
  for (const int page : {17, 16, 15}) expectPage(page, fillOf(page));
  std::ofstream(temp.file("hf14.pge"), std::ios::binary | std::ios::trunc) << "short\r\n";
  files.ReadPage(14);
  EXPECT_EQ(files.buffer().slot(1), "short");
  EXPECT_EQ(files.buffer().slot(2), "");
}

std::set<std::string> namesIn(const std::filesystem::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

// Only the pages this run wrote go, by name: every other "*.pge" stays, the user's
// hf9.pge of a run that wrote 8 pages too, and a written page that is no longer the
// user's own regular file.
TEST_F(PageFilesTest, DeletePageFilesRemovesOnlyThePagesThisRunWrote) {
  for (const char* name : {"hf9.pge", "projekt.pge", "notes.pge", "keep.txt"}) temp.write(name, "x");
  fillSlots('p');
  for (std::int16_t page = 1; page <= 8; ++page) files.WritePage(page);
  temp.write("target.txt", "x");
  std::filesystem::remove(temp.file("hf5.pge"));
  std::filesystem::create_symlink(temp.file("target.txt"), temp.file("hf5.pge"));
  std::filesystem::remove(temp.file("hf6.pge"));
  std::filesystem::create_directory(temp.file("hf6.pge"));
  files.DeletePageFiles();

  EXPECT_EQ(namesIn(temp.path()), (std::set<std::string>{"hf9.pge", "projekt.pge", "notes.pge", "keep.txt",
                                                         "target.txt", "hf5.pge", "hf6.pge"}));
  EXPECT_EQ(io.text(10, 10, 33), "Temporäre Dateien werden gelöscht");
}

// A shorter job after a longer one in the same run: its earlier pages go as well.
TEST_F(PageFilesTest, DeletePageFilesRemovesThePagesOfAnEarlierLongerJobOfTheRun) {
  fillSlots('l');
  for (std::int16_t page = 1; page <= 12; ++page) files.WritePage(page);
  for (std::int16_t page = 1; page <= 4; ++page) files.WritePage(page);
  temp.write("hf13.pge", "x");
  files.DeletePageFiles();
  EXPECT_EQ(namesIn(temp.path()), (std::set<std::string>{"hf13.pge"}));
}

// Without TEMP the page files live in a directory of the run's own in the private
// directory, whatever directory is current; it goes with them at the end, however the
// run ends.
// Without TEMP the pages live in a directory of the run's own, which goes empty at the
// end and stays for the next run to use again.
TEST_F(PageFilesTest, WithoutTempThePagesLiveInADirectoryOfTheRunsOwnThatTheNextRunUsesAgain) {
  CurrentDirectoryGuard guard;
  TemporaryDirectory start;
  start.write("hf1.pge", "mine");
  start.write("projekt.pge", "mine");
  std::filesystem::current_path(start.path());
  settings.StartDirectory = start.path().string();
  environment.unset("TEMP");
  const std::filesystem::path base = runtime.path() / "seitwerk";
  fillSlots('s');
  files.WritePage(1);
  const std::filesystem::path own = std::filesystem::path(files.PageFileName(1)).parent_path();
  EXPECT_EQ(own.parent_path(), base);
  EXPECT_EQ(namesIn(own), (std::set<std::string>{"hf1.pge"}));
  std::filesystem::path ownOfAnother;
  {
    PageFiles another(settings, buffer, io.kit, environment);
    ownOfAnother = std::filesystem::path(another.PageFileName(1)).parent_path();
    EXPECT_NE(ownOfAnother, own);
    another.buffer();
    another.WritePage(1);
  }  // a run that ends without its "Ende" leaves no page behind either
  EXPECT_EQ(namesIn(base), (std::set<std::string>{own.filename().string(), ownOfAnother.filename().string()}));
  EXPECT_TRUE(std::filesystem::is_empty(ownOfAnother));
  files.DeletePageFiles();
  EXPECT_TRUE(std::filesystem::is_empty(own));
  {
    PageFiles next(settings, buffer, io.kit, environment);
    const std::filesystem::path used = std::filesystem::path(next.PageFileName(1)).parent_path();
    EXPECT_TRUE(used == own || used == ownOfAnother) << used;
    EXPECT_EQ(namesIn(base), (std::set<std::string>{used.filename().string()})) << "one is enough to go on with";
  }
  EXPECT_EQ(namesIn(start.path()), (std::set<std::string>{"hf1.pge", "projekt.pge"}));
  EXPECT_EQ(start.read("hf1.pge"), "mine");
}

// A run that ends without its own end's steps (a run-time error while it prints) takes
// the pages it wrote with it, in TEMP as in its own directory, and nothing else.
TEST_F(PageFilesTest, ARunThatEndsOnAnErrorLeavesNoPageOfItsOwnInTemp) {
  temp.write("hf9.pge", "not this run's");
  {
    PageFiles run(settings, buffer, io.kit, environment);
    run.buffer();
    for (std::int16_t page = 1; page <= 4; ++page) run.WritePage(page);
  }
  EXPECT_EQ(namesIn(temp.path()), (std::set<std::string>{"hf9.pge"}));
}

// What the run holds is told as it takes it and once it has let it go, for an end at
// once that cannot run these steps: the lock file of TEMP, as locked, or the run's own
// directory.
TEST_F(PageFilesTest, ThePlaceThatTheRunHoldsIsToldUntilItIsLeft) {
  for (const bool withTemp : {true, false}) {
    SCOPED_TRACE(withTemp ? "TEMP" : "the run's own directory");
    if (!withTemp) environment.unset("TEMP");
    std::vector<HeldPlace> told;  // told until the run has gone
    PageFiles run(settings, buffer, io.kit, environment);
    run.setPlaceHeld([&told](const HeldPlace& place) { told.push_back(place); });
    run.buffer();
    run.WritePage(1);
    run.WritePage(2);
    ASSERT_FALSE(told.empty());
    const HeldPlace held = told.back();
    if (withTemp) {
      const struct stat lock = statOf(temp.file("seitwerk.lock"));
      EXPECT_EQ(held.lockFile, temp.file("seitwerk.lock"));
      EXPECT_EQ(held.lockDevice, lock.st_dev);
      EXPECT_EQ(held.lockInode, lock.st_ino);
      EXPECT_EQ(held.ownDirectory, "");
    } else {
      EXPECT_EQ(held.ownDirectory, std::filesystem::path(run.PageFileName(1)).parent_path().string());
      EXPECT_EQ(held.lockFile, "");
    }
    run.DeletePageFiles();
    EXPECT_EQ(told.back().ownDirectory, "");
    EXPECT_EQ(told.back().lockFile, "");
  }
}

// Two runs on one TEMP: the second waits on the top line while the first holds TEMP's
// page files, swallowing keys, and goes on by itself once the first has let them go;
// Esc gives the wait up as a cancelled formatting. Neither touches the other's pages.
TEST_F(PageFilesTest, ASecondRunOnTheSameTempWaitsOnTheTopLineUntilTheFirstLetsGo) {
  fillSlots('a');
  files.WritePage(1);
  testing::paintPattern(io.screen);
  const std::string topLine = io.screen.text(1, 1, 80);
  const std::string waiting = "Ein anderer Lauf hält die Seitendateien in TEMP. Warte ...  <Esc> =Verlassen.";

  JobRequest secondSettings;
  std::unique_ptr<PageBuffer> secondBuffer;
  PageFiles second(secondSettings, secondBuffer, io.kit, environment);
  for (int i = 1; i <= 64; ++i) second.buffer().slot(i) = std::string(80, 'b');
  io.keyboard.push({Key{'x'}});
  io.keyboard.onRead([&](std::size_t) {
    EXPECT_EQ(io.text(1, 1, 80), waiting + "   ");  // 77 columns, the rest cleared
    EXPECT_EQ(temp.read("hf1.pge"), pageOf('a'));
    files.DeletePageFiles();
  });
  second.WritePage(1);
  io.keyboard.onRead(nullptr);
  EXPECT_EQ(io.keyboard.keysLeft(), 0u);
  EXPECT_EQ(io.screen.text(1, 1, 80), topLine);
  EXPECT_EQ(temp.read("hf1.pge"), pageOf('b'));

  PageFiles third(settings, buffer, io.kit, environment);
  io.keyboard.push({keys::Esc});
  EXPECT_THROW(third.WritePage(1), FormattingCancelled);
  EXPECT_EQ(io.screen.text(1, 1, 80), topLine);
  third.DeletePageFiles();
  EXPECT_EQ(temp.read("hf1.pge"), pageOf('b'));
  EXPECT_TRUE(std::filesystem::exists(temp.file("seitwerk.lock")));
  second.DeletePageFiles();
  EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

// Many files go in one call, on the deleting threads, while the closing screen runs.
TEST_F(PageFilesTest, DeletingRunsTheClosingScreenAndLeavesNoPageFile) {
  fillSlots('m');
  for (int page = 1; page <= 300; ++page) files.WritePage(static_cast<std::int16_t>(page));
  temp.write("keep.txt", "x");
  int closings = 0;
  files.DeletePageFiles([&] { ++closings; });
  EXPECT_EQ(closings, 1);
  EXPECT_EQ(namesIn(temp.path()), (std::set<std::string>{"keep.txt"}));
}

// A page file that cannot be deleted ends the program after the closing screen has
// run; root, who may delete in a directory it cannot write, meets an immutable file.
TEST_F(PageFilesTest, AFileThatCannotBeDeletedIsARunTimeError) {
  fillSlots('i');
  files.WritePage(1);
  const std::string path = temp.file("hf1.pge");
  const bool asRoot = ::geteuid() == 0;
  auto setImmutable = [&](bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    int flags = 0;
    const bool done =
        fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
        (flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (fd >= 0) ::close(fd);
    return done;
  };
  if (asRoot && !setImmutable(true)) GTEST_SKIP() << "no immutable files on this file system";
  if (!asRoot)
    std::filesystem::permissions(temp.path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  int closings = 0;
  const auto end = endOf([&] { files.DeletePageFiles([&] { ++closings; }); });
  if (asRoot) setImmutable(false);
  std::filesystem::permissions(temp.path(), std::filesystem::perms::owner_all);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->status(), 5);
  EXPECT_NE(end->consoleText().find(path), std::string::npos);
  EXPECT_EQ(closings, 1);
}

// Another user in a shared, sticky TEMP (as /tmp is) can neither read, change nor
// block a job without a message, and loses none of their own files to it.
struct SharedTempTest : PageFilesTest {
  std::optional<OtherUser> other = OtherUser::other();
  void SetUp() override {
    if (!other) GTEST_SKIP() << "only root can act as another user";
    OtherUser::makeShared(temp.path());
  }
  int asOther(const std::string& command) { return other->run(command); }
};

TEST_F(SharedTempTest, AnotherUsersFileOrLinkUnderAPageFileNameStaysUntouched) {
  const std::string planted = temp.file("hf1.pge"), linked = temp.file("hf2.pge");
  temp.write("mine.txt", "keep me");
  ASSERT_EQ(asOther("umask 0; echo theirs > " + shellQuoted(planted) + " && ln -s " +
                    shellQuoted(temp.file("mine.txt")) + " " + shellQuoted(linked)),
            0);
  fillSlots('S');
  const std::string says = "gehört einem anderen Benutzer";
  expectEnd([&] { files.WritePage(1); }, 5, {planted, says, "TEMP auf ein eigenes Verzeichnis setzen"});
  expectEnd([&] { files.ReadPage(1); }, 5, {says});
  expectEnd([&] { files.WritePage(2); }, 5, {"ist ein symbolischer Verweis"});
  files.removePages(2);
  files.DeletePageFiles();
  EXPECT_EQ(temp.read("hf1.pge"), "theirs\n");
  EXPECT_EQ(statOf(planted).st_uid, other->uid());
  EXPECT_TRUE(std::filesystem::is_symlink(linked));
  EXPECT_EQ(temp.read("mine.txt"), "keep me");
}

TEST_F(SharedTempTest, AnotherUserCanNeitherReadNorRewriteAPageFile) {
  fillSlots('S');
  files.WritePage(1);
  const std::string page = shellQuoted(temp.file("hf1.pge"));
  EXPECT_NE(asOther("cat " + page + " >/dev/null 2>&1"), 0);
  EXPECT_NE(asOther("echo INJECTED 2>/dev/null > " + page), 0);
  EXPECT_NE(asOther("rm -f " + page + " 2>/dev/null; test ! -e " + page), 0);
  files.ReadPage(1);
  EXPECT_EQ(files.buffer().slot(1), std::string(80, 'S'));
}

TEST_F(SharedTempTest, APageGivenToAnotherUserIsNotReadBack) {
  fillSlots('S');
  files.WritePage(1);
  ASSERT_EQ(::chown(temp.file("hf1.pge").c_str(), other->uid(), static_cast<gid_t>(-1)), 0);
  expectEnd([&] { files.ReadPage(1); }, 5, {"gehört einem anderen Benutzer"});
}

TEST_F(PageFilesTest, BufferIsAllocatedOnceOnFirstUse) {
  EXPECT_EQ(buffer, nullptr);
  PageBuffer* first = &files.buffer();
  EXPECT_EQ(first, buffer.get());
  EXPECT_EQ(&files.buffer(), first);
}

}  // namespace
}  // namespace seitwerk
