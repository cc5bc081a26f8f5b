// SPDX-License-Identifier: GPL-3.0-or-later
// The places of a run's page files: the lock by which one run holds a directory, and
// the user's private directory with a directory of the run's own in it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/environment.h"
#include "platform/os/lock_file.h"
#include "platform/os/private_directory.h"
#include "platform/os/program_end.h"
#include "support/doubles/map_environment.h"
#include "support/other_user.h"
#include "support/program_end_capture.h"
#include "support/temporary_directory.h"

namespace seitwerk {
namespace {

namespace fs = std::filesystem;
using testing::endOf;
using testing::OtherUser;
using testing::TemporaryDirectory;

// The action ends the program with run-time error `status` and a message holding each text.
template <typename Action>
void expectRefused(Action action, int status, std::initializer_list<std::string> texts, const std::string& what) {
  // endOf runs the action and yields the program end it caused, or nothing if the action simply
  // returned. The ASSERT then leaves only this helper, not the calling test, so a loop over cases
  // goes on with its next one.
  const auto end = endOf(action);
  ASSERT_TRUE(end) << what;
  EXPECT_EQ(end->status(), status) << what << ": " << end->consoleText();
  for (const std::string& text : texts)
    EXPECT_NE(end->consoleText().find(text), std::string::npos) << what << ": " << end->consoleText();
}

TEST(LockFile, OneHolderAtATimeAndNoTraceOnceLetGo) {
  TemporaryDirectory dir;
  const std::string path = dir.file("seitwerk.lock");
  // The two objects stand for two runs within one process, so the lock has to tell holders apart
  // by object; a per-process fcntl record lock would let both in.
  LockFile first(path), second(path);
  ASSERT_EQ(first.tryTake(), LockFile::Attempt::Taken);
  // Taking again what the same object already holds is no conflict and changes nothing.
  EXPECT_EQ(first.tryTake(), LockFile::Attempt::Taken);
  EXPECT_EQ(second.tryTake(), LockFile::Attempt::HeldElsewhere);
  EXPECT_FALSE(second.held());
  struct stat info {};
  // lstat looks at the name itself, and the mask 07777 takes in the set-id and sticky bits too, so
  // exactly 0600 is left.
  ASSERT_EQ(::lstat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);

  // Letting go also removes the file, so the second holder has to make a new one; after that the
  // roles are swapped and the first is turned away.
  first.release();
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(second.tryTake(), LockFile::Attempt::Taken);
  EXPECT_EQ(first.tryTake(), LockFile::Attempt::HeldElsewhere);
}

// A waiter waits on the lock itself: it has it as soon as the holder lets go, and
// not past its time while the holder keeps it.
TEST(LockFile, AWaiterHasTheLockAsSoonAsItIsLetGoAndWaitsNoLongerThanItsTime) {
  using std::chrono::milliseconds;
  TemporaryDirectory dir;
  const std::string path = dir.file("seitwerk.lock");
  LockFile holder(path), waiter(path);
  ASSERT_EQ(holder.tryTake(), LockFile::Attempt::Taken);
  auto started = std::chrono::steady_clock::now();
  // The lower bound shows that the waiter used its whole time before giving up; the upper one is
  // wide so that a slow machine still passes.
  EXPECT_EQ(waiter.takeWithin(milliseconds(150)), LockFile::Attempt::HeldElsewhere);
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_GE(waited, milliseconds(150));
  EXPECT_LT(waited, milliseconds(2000));

  // The sleep may begin a little before the clock below is read, so the take-over can measure
  // slightly under 200 ms; the lower bound of 150 allows for that.
  std::thread letGo([&holder] {
    std::this_thread::sleep_for(milliseconds(200));
    holder.release();
  });
  started = std::chrono::steady_clock::now();
  // The limit of 10 seconds lies far beyond the release, so a result near 200 ms can only come
  // from being woken. A waiter that looked once a second would miss the bound of 900.
  EXPECT_EQ(waiter.takeWithin(milliseconds(10'000)), LockFile::Attempt::Taken);
  const auto tookOver = std::chrono::steady_clock::now() - started;
  letGo.join();
  EXPECT_GE(tookOver, milliseconds(150));
  EXPECT_LT(tookOver, milliseconds(900)) << "the waiter looked only now and then";
  // The release removes the very file the waiter was waiting on, so a lock on that file alone is
  // not enough: there must be a file under the name again.
  EXPECT_TRUE(fs::exists(path)) << "the waiter holds a file under the name";
}

// A run that opened the file before its holder removed it, and locked it after, holds a
// file without a name: that is no hold on the directory.
TEST(LockFile, ALockOnAFileWhoseNameIsGoneHoldsNothing) {
  TemporaryDirectory dir;
  const std::string path = dir.file("seitwerk.lock");
  LockFile holder(path);
  ASSERT_EQ(holder.tryTake(), LockFile::Attempt::Taken);
  // The descriptor is opened while the name still exists and keeps the file alive after the
  // release has removed the name.
  const int stale = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(stale, 0);
  holder.release();
  ASSERT_EQ(::flock(stale, LOCK_EX | LOCK_NB), 0);
  // The stale lock is still held here and closed only after the check. The next run must get the
  // directory all the same, by a new file under the name.
  LockFile next(path);
  EXPECT_EQ(next.tryTake(), LockFile::Attempt::Taken);
  ::close(stale);
}

TEST(LockFile, ANameThatIsNotTheUsersOwnFileIsNeverLocked) {
  TemporaryDirectory dir;
  const std::string path = dir.file("seitwerk.lock");
  struct Case {
    const char* what;
    std::function<void()> plant;
    const char* says;
  };
  // The link leads to a target that does not exist, so opening through it with O_CREAT would make
  // "ziel"; the check after each refusal would see that.
  const Case cases[] = {
      {"link", [&] { fs::create_symlink(dir.file("ziel"), path); }, "ist ein symbolischer Verweis"},
      {"fifo", [&] { ::mkfifo(path.c_str(), 0600); }, "ist keine gewöhnliche Datei"},
      {"directory", [&] { fs::create_directory(path); }, "ist keine gewöhnliche Datei"},
  };
  for (const Case& c : cases) {
    c.plant();
    LockFile lock(path);
    expectRefused([&] { lock.tryTake(); }, 5, {"Laufzeitfehler 5", path, "die Sperrdatei", c.says}, c.what);
    EXPECT_FALSE(fs::exists(dir.file("ziel"))) << c.what;
    // This removes a link itself and not its target, which clears the name for the next case.
    fs::remove(path);
  }
  if (const std::optional<OtherUser> other = OtherUser::other()) {
    // The directory is shared first because the other user's shell has to create the file in it.
    // Mode 0600 would not keep root out, so the refusal must rest on the owner.
    OtherUser::makeShared(dir.path());
    ASSERT_EQ(other->run("echo theirs > " + testing::shellQuoted(path) + " && chmod 600 " +
                         testing::shellQuoted(path)),
              0);
    LockFile lock(path);
    expectRefused([&] { lock.tryTake(); }, 5, {path, "gehört einem anderen Benutzer"}, "another user's");
  }
}

TEST(LockFile, ADirectoryThatIsNotThereIsTheSystemsError) {
  TemporaryDirectory dir;
  LockFile lock(dir.file("fehlt/seitwerk.lock"));
  // Unlike the refusals above, this comes back as a result and does not end the program; the
  // reason is left in errno for the caller.
  EXPECT_EQ(lock.tryTake(), LockFile::Attempt::Failed);
  EXPECT_EQ(errno, ENOENT);
}

TEST(PrivateDirectory, IsTheRuntimeDirectoryElseTheTemporaryOneWithTheUsersNumber) {
  const std::string user = std::to_string(::geteuid());
  struct Case {
    std::map<std::string, std::string> variables;
    std::string path;
  };
  // A runtime directory counts only as an absolute path, and an empty variable counts as unset:
  // "relativ" falls through to TMPDIR, two empty ones to /tmp. The user's number is added only
  // outside the runtime directory.
  const Case cases[] = {
      {{{"XDG_RUNTIME_DIR", "/run/user/7"}, {"TMPDIR", "/var/tmp"}}, "/run/user/7/seitwerk"},
      {{{"XDG_RUNTIME_DIR", "relativ"}, {"TMPDIR", "/var/tmp"}}, "/var/tmp/seitwerk-" + user},
      {{{"XDG_RUNTIME_DIR", ""}, {"TMPDIR", ""}}, "/tmp/seitwerk-" + user},
      {{}, "/tmp/seitwerk-" + user},
  };
  for (const Case& c : cases) EXPECT_EQ(privateDirectoryPath(MapEnvironment(c.variables)), c.path);
}

TEST(PrivateDirectory, IsMadeForTheUserAloneWhateverTheUmaskAndHoldsADirectoryForEachRun) {
  TemporaryDirectory runtime;
  const MapEnvironment environment({{"XDG_RUNTIME_DIR", runtime.path().string()}});
  // This umask takes the owner's write bit as well: a plain mkdir with 0700 would give 0500, in
  // which an ordinary user could not make the run's directory. It holds for the whole process, so
  // it is put back at once.
  const mode_t saved = ::umask(0277);
  const RunDirectory first = makeRunDirectory(environment);
  ::umask(saved);
  // The first run directory is still in use here, so the second must get a name of its own.
  const RunDirectory second = makeRunDirectory(environment);
  const fs::path base = runtime.path() / "seitwerk";
  EXPECT_EQ(fs::path(first.path).parent_path(), base);
  EXPECT_EQ(fs::path(second.path).parent_path(), base);
  EXPECT_NE(first.path, second.path);
  for (const fs::path& dir : {base, fs::path(first.path), fs::path(second.path)}) {
    struct stat info {};
    ASSERT_EQ(::lstat(dir.c_str(), &info), 0) << dir;
    EXPECT_TRUE(S_ISDIR(info.st_mode)) << dir;
    EXPECT_EQ(info.st_mode & 07777, 0700u) << dir;
  }
}

// A set, since directory_iterator gives the entries in no fixed order.
std::set<std::string> namesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

// A run killed on the way (SIGKILL) leaves its directory with its pages; the next run
// removes them, as the lock that the gone run held on it is free, and uses the directory
// again. A live run's directory, a link, a directory of another name or of another
// user, and files that are no pages stay as they are.
TEST(PrivateDirectory, ThePagesOfRunsThatAreGoneAreRemovedByTheNextRunAndNothingElse) {
  TemporaryDirectory runtime, elsewhere;
  const MapEnvironment environment({{"XDG_RUNTIME_DIR", runtime.path().string()}});
  const fs::path base = runtime.path() / "seitwerk";
  const auto page = [](const fs::path& dir, const std::string& name) { std::ofstream(dir / name) << "page"; };
  // Runs that are gone, killed at once with their pages (and, in one, a file of the
  // user's): they ran side by side, each in a directory of its own.
  std::vector<fs::path> gone;
  std::vector<pid_t> runs;
  for (int run = 0; run < 2; ++run) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      const RunDirectory made = makeRunDirectory(environment);
      page(made.path, "hf1.pge");
      page(made.path, "hf2.pge");
      // The path goes to the parent only after the pages are written, so its arrival means that
      // the directory is complete.
      [[maybe_unused]] const ssize_t told = ::write(pipe[1], made.path.c_str(), made.path.size());
      // The child must neither return into the test framework nor run destructors that would tidy
      // up; it waits here until SIGKILL.
      for (;;) ::pause();
    }
    ::close(pipe[1]);
    char path[4096] = {};
    // The read waits for the child, so the next one starts while this one still holds its
    // directory. With the parent's write end closed, a child that died early gives 0 instead of a
    // hang. The zeroed buffer, read one byte short, ends the path.
    ASSERT_GT(::read(pipe[0], path, sizeof path - 1), 0);
    ::close(pipe[0]);
    runs.push_back(child);
    gone.emplace_back(path);
  }
  // Made before the kills, while both children hold their directories, so it gets a third one.
  // Waiting for each killed child makes sure its locks are gone before the next run looks.
  const RunDirectory live = makeRunDirectory(environment);
  for (const pid_t run : runs) {
    ::kill(run, SIGKILL);
    ::waitpid(run, nullptr, 0);
  }
  page(gone[1], "notizen.txt");
  page(live.path, "hf1.pge");
  fs::create_directory(base / "andere.d");
  page(base / "andere.d", "hf1.pge");
  page(elsewhere.path(), "hf1.pge");
  // Following this link would delete the page in the other directory, which the check on it below
  // would show.
  fs::create_directory_symlink(elsewhere.path(), base / "Verwei");
  std::optional<fs::path> others;
  // Only root can give a directory away, so otherwise this part is left out. Root could also
  // delete the page inside, so only a check of the owner spares it.
  if (::geteuid() == 0) {
    others = base / "fremde";
    fs::create_directory(*others);
    page(*others, "hf1.pge");
    ASSERT_EQ(::chown(others->c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(others->c_str(), 0700), 0);
  }

  const RunDirectory next = makeRunDirectory(environment);
  // Of the two gone directories only the first ends up empty, as the second keeps the user's
  // notes.
  EXPECT_EQ(next.path, gone[0].string()) << "the gone run's directory is used again";
  EXPECT_EQ(namesIn(gone[1]), (std::set<std::string>{"notizen.txt"}));
  EXPECT_EQ(namesIn(live.path), (std::set<std::string>{"hf1.pge"}));
  EXPECT_EQ(namesIn(base / "andere.d"), (std::set<std::string>{"hf1.pge"}));
  EXPECT_EQ(namesIn(elsewhere.path()), (std::set<std::string>{"hf1.pge"}));
  EXPECT_TRUE(fs::is_symlink(base / "Verwei"));
  if (others) {
    EXPECT_EQ(namesIn(*others), (std::set<std::string>{"hf1.pge"}));
  }
  EXPECT_TRUE(fs::is_empty(next.path));
}

TEST(PrivateDirectory, AnExistingOneOfTheUsersOwnIsUsedAsItIs) {
  TemporaryDirectory runtime;
  const fs::path base = runtime.path() / "seitwerk";
  fs::create_directory(base);
  ::chmod(base.c_str(), 0750);
  // Mode 0750 lets the group read but not write, which is accepted and must not be tightened to
  // 0700; the next test has 0770 refused.
  const RunDirectory run = makeRunDirectory(MapEnvironment({{"XDG_RUNTIME_DIR", runtime.path().string()}}));
  EXPECT_EQ(fs::path(run.path).parent_path(), base);
  struct stat info {};
  ASSERT_EQ(::stat(base.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0750u);
}

TEST(PrivateDirectory, OneThatIsALinkOrNotTheUsersAloneIsRefused) {
  TemporaryDirectory runtime;
  const fs::path base = runtime.path() / "seitwerk";
  const fs::path elsewhere = runtime.path() / "anderswo";
  fs::create_directory(elsewhere);
  const MapEnvironment environment({{"XDG_RUNTIME_DIR", runtime.path().string()}});
  struct Case {
    const char* what;
    std::function<bool()> plant;  // false: cannot be made here
    const char* says;
  };
  const std::optional<OtherUser> other = OtherUser::other();
  // Each plant makes the base anew in one unfit form. The chmod to 0770 is separate because a
  // usual umask would strip the group's write bit from the mkdir.
  const Case cases[] = {
      {"link",
       [&] {
         fs::create_directory_symlink(elsewhere, base);
         return true;
       },
       "ist ein symbolischer Verweis"},
      {"file",
       [&] {
         std::ofstream(base) << "x";
         return true;
       },
       "ist kein Verzeichnis"},
      {"writable by the group",
       [&] {
         fs::create_directory(base);
         return ::chmod(base.c_str(), 0770) == 0;
       },
       "ist auch für andere beschreibbar"},
      {"another user's",
       [&] {
         fs::create_directory(base);
         // The group -1 leaves the group unchanged. Without another user, or without the right to
         // chown, this gives false and the case is passed over.
         return other && ::chown(base.c_str(), other->uid(), static_cast<gid_t>(-1)) == 0;
       },
       "gehört einem anderen Benutzer"},
  };
  for (const Case& c : cases) {
    if (c.plant())
      expectRefused([&] { makeRunDirectory(environment); }, 5,
                    {"Laufzeitfehler 5", base.string(), "das private Verzeichnis der Seitendateien", c.says,
                     "TEMP auf ein eigenes Verzeichnis"},
                    c.what);
    EXPECT_TRUE(fs::is_empty(elsewhere)) << c.what;
    // Runs even when the plant failed, since that one has already made the directory; a link is
    // removed without its target.
    fs::remove_all(base);
  }
}

TEST(PrivateDirectory, ARuntimeDirectoryThatIsNotThereIsAPathNotFound) {
  TemporaryDirectory runtime;
  // Only the last part of the path is ever made: with its parent missing the run ends with error
  // 3, not with the 5 of an unfit directory.
  const MapEnvironment environment({{"XDG_RUNTIME_DIR", (runtime.path() / "fehlt").string()}});
  expectRefused([&] { makeRunDirectory(environment); }, 3, {"Laufzeitfehler 3", "fehlt/seitwerk", "TEMP"},
                "missing");
}

}  // namespace
}  // namespace seitwerk
