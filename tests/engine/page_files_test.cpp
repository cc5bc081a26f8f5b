#include "engine/page_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "platform/os/program_end.h"
#include "support/kit_fixture.h"
#include "support/program_end_capture.h"
#include "support/temporary_directory.h"

namespace seitwerk {
namespace {

using testing::CurrentDirectoryGuard;
using testing::KitWorld;
using testing::TemporaryDirectory;

using testing::endOf;

std::string pageOf(char fill) {
  std::string bytes;
  for (int i = 0; i < 64; ++i) bytes += std::string(80, fill) + "\r\n";
  return bytes;
}

struct PageFilesTest : ::testing::Test {
  KitWorld io;
  TemporaryDirectory temp;
  MapEnvironment environment{{{"TEMP", temp.path().string()}}};
  JobSettings settings;
  std::unique_ptr<PageBuffer> buffer;
  PageFiles files{settings, buffer, io.kit, environment};

  void fillSlots(char fill) {
    for (int i = 1; i <= 64; ++i) files.buffer().slot(i) = std::string(80, fill);
  }
};

TEST_F(PageFilesTest, PageFileNameFollowsTemp) {
  struct Case {
    std::optional<std::string> temp;
    std::int16_t page;
    std::string name;
  };
  const Case cases[] = {
      {"/var/tmp", 3, "/var/tmp/hf3.pge"},
      {"/tmp/", 3, "/tmp//hf3.pge"},
      {"", 3, "hf3.pge"},
      {std::nullopt, 12, "hf12.pge"},
      {"t", 10, "t/hf10.pge"},
      {"t", -1, "t/hf-1.pge"},
      {"t", 0, "t/hf0.pge"},
      {"t", 32767, "t/hf32767.pge"},
  };
  for (const Case& c : cases) {
    MapEnvironment env;
    if (c.temp) env.set("TEMP", *c.temp);
    PageFiles named(settings, buffer, io.kit, env);
    EXPECT_EQ(named.PageFileName(c.page), c.name) << c.name;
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

TEST_F(PageFilesTest, WritingOverwritesAnEarlierPage) {
  temp.write("hf1.pge", std::string(9000, 'o'));
  fillSlots(' ');
  files.WritePage(1);
  EXPECT_EQ(temp.read("hf1.pge"), pageOf(' '));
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

TEST_F(PageFilesTest, WriteFailuresAreRunTimeErrors) {
  fillSlots(' ');
  temp.write("plain", "");
  struct Case {
    std::string temp;
    int status;
  };
  const Case cases[] = {
      {temp.file("missing"), 2},  // no such directory
      {temp.file("plain"), 3},    // a file where the directory should be
  };
  for (const Case& c : cases) {
    environment.set("TEMP", c.temp);
    const auto end = endOf([&] { files.WritePage(1); });
    ASSERT_TRUE(end) << c.temp;
    EXPECT_EQ(end->status(), c.status) << c.temp;
  }
}

TEST_F(PageFilesTest, ALinkPlantedUnderAPageFileNameIsNotFollowed) {
  temp.write("victim.txt", "keep me");
  std::filesystem::create_symlink(temp.file("victim.txt"), temp.file("hf1.pge"));
  fillSlots('x');
  const auto written = endOf([&] { files.WritePage(1); });
  ASSERT_TRUE(written);
  EXPECT_NE(written->status(), 0);
  EXPECT_EQ(temp.read("victim.txt"), "keep me");
  const auto read = endOf([&] { files.ReadPage(1); });
  ASSERT_TRUE(read);
  EXPECT_NE(read->status(), 0);
}

TEST_F(PageFilesTest, DeletePageFilesRemovesEveryPgeAndNothingElse) {
  for (const char* name : {"hf1.pge", "hf99.pge", "notes.pge", ".hidden.pge", "keep.txt",
                           "hf1.pgex", "pge"})
    temp.write(name, "x");
  std::filesystem::permissions(temp.file("notes.pge"), std::filesystem::perms::owner_read);
  files.DeletePageFiles();

  std::set<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(temp.path()))
    left.insert(entry.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"keep.txt", "hf1.pgex", "pge"}));
  EXPECT_EQ(io.text(10, 10, 33), "Temporäre Dateien werden gelöscht");
}

TEST_F(PageFilesTest, DeletePageFilesWithoutTempUsesTheCurrentDirectory) {
  CurrentDirectoryGuard guard;
  TemporaryDirectory elsewhere;
  elsewhere.write("hf1.pge", "x");
  temp.write("hf1.pge", "x");
  std::filesystem::current_path(elsewhere.path());
  environment.set("TEMP", "");
  files.DeletePageFiles();
  EXPECT_FALSE(std::filesystem::exists(elsewhere.file("hf1.pge")));
  EXPECT_TRUE(std::filesystem::exists(temp.file("hf1.pge")));
}

TEST_F(PageFilesTest, APgeDirectoryThatCannotBeDeletedIsRunTimeError5) {
  std::filesystem::create_directory(temp.file("old.pge"));
  const auto end = endOf([&] { files.DeletePageFiles(); });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->status(), 5);
}

TEST_F(PageFilesTest, BufferIsAllocatedOnceOnFirstUse) {
  EXPECT_EQ(buffer, nullptr);
  PageBuffer* first = &files.buffer();
  EXPECT_EQ(first, buffer.get());
  EXPECT_EQ(&files.buffer(), first);
}

TEST(ReportIoErrorTest, EndsWithStatus0AndTheMessageForOpenFailures) {
  JobSettings settings;
  settings.FileName = "brief\x84.txt";  // raw bytes pass through
  struct Case {
    int code;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {0, std::nullopt},
      {1, std::nullopt},
      {2, "brief\x84.txt   nicht    gefunden ! \n"},
      {3, "brief\x84.txt   Pfad  nicht gefunden ! \n"},
      {4, "Disk Lese-/Schreibfehler ! \n"},
      {5, "Disk Lese-/Schreibfehler ! \n"},
      {152, "Disk Lese-/Schreibfehler ! \n"},
      {199, "Disk Lese-/Schreibfehler ! \n"},
      {200, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto end = endOf([&] { ReportIoError(c.code, settings); });
    ASSERT_EQ(end.has_value(), c.text.has_value()) << c.code;
    if (!end) continue;
    EXPECT_EQ(end->status(), 0) << c.code;
    EXPECT_EQ(end->consoleText(), *c.text) << c.code;
  }
}

}  // namespace
}  // namespace seitwerk
