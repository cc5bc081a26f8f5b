// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ipp/scheduler_address.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/doubles/map_environment.h"
#include "support/temporary_directory.h"

namespace seitwerk::ipp {
namespace {

using testing::TemporaryDirectory;

// A HOME and a CUPS_SERVERROOT of their own, with the files a case writes into them.
struct Configuration {
  std::map<std::string, std::string> variables = {};
  std::string userClientConf = {};  // ~/.cups/client.conf; none when empty
  std::string systemClientConf = {};
  std::string userLpoptions = {};
  std::string systemLpoptions = {};
  bool localSocketExists = false;
};

// Builds the surroundings of one case on disk and in a MapEnvironment. HOME and CUPS_SERVERROOT
// point into two separate directories, so the user's and the system's files can differ within one
// case. Each loop below makes a new one per case, so no file or variable of an earlier case
// carries over.
class ConfiguredWorld {
 public:
  explicit ConfiguredWorld(const Configuration& c) {
    std::filesystem::create_directories(home_.path() / ".cups");
    // Made for every case, so the path of localSocket() lies in an existing directory even where
    // the socket itself is absent.
    std::filesystem::create_directories(home_.path() / "run");
    environment_.set("HOME", home_.path().string());
    environment_.set("CUPS_SERVERROOT", root_.path().string());
    // An empty value is still set here, while an empty file text below writes no file. That is how
    // a case can give CUPS_SERVER as "" and expect it to count as none.
    for (const auto& [name, value] : c.variables) environment_.set(name, value);
    if (!c.userClientConf.empty()) home_.write(".cups/client.conf", c.userClientConf);
    if (!c.systemClientConf.empty()) root_.write("client.conf", c.systemClientConf);
    if (!c.userLpoptions.empty()) home_.write(".cups/lpoptions", c.userLpoptions);
    if (!c.systemLpoptions.empty()) root_.write("lpoptions", c.systemLpoptions);
    // An empty ordinary file takes the place of the socket. The case only compares the resulting
    // path, and nothing here connects to it.
    if (c.localSocketExists) home_.write("run/cups.sock", "");
  }
  const Environment& environment() const { return environment_; }
  // Gives the path whether or not the file exists; the function under test has to find that out.
  std::string localSocket() const { return home_.file("run/cups.sock"); }

 private:
  TemporaryDirectory home_;
  TemporaryDirectory root_;
  MapEnvironment environment_;
};

// Looks up the real user id, not the effective one. getpwuid returns null when the id has no
// password entry, as can happen in a container, and the name is then "unknown". The name is copied
// into the string, because the entry lies in storage that a later lookup may overwrite.
std::string realUserName() {
  const passwd* entry = ::getpwuid(::getuid());
  return entry != nullptr ? entry->pw_name : "unknown";
}

// Checks the order of the sources: CUPS_SERVER, the user's client.conf, the system's, the local
// socket, then localhost. A slash at the start makes a value a socket path, while a later one ends
// the host, so "print.example/version=1.1" becomes "print.example:631".
TEST(ConfiguredScheduler, FollowsTheEnvironmentThenTheUsersThenTheSystemsClientConf) {
  struct Case {
    const char* what;
    Configuration configuration;
    std::string expectedText;  // "" for the local socket of the case
  };
  // The inner braces fill Configuration in member order: variables, user's client.conf, system's
  // client.conf. So {{}, "", "..."} is a case with no variables and no user's file.
  const Case cases[] = {
      {"CUPS_SERVER names a socket, over any client.conf",
       {{{"CUPS_SERVER", "/tmp/elsewhere.sock"}}, "ServerName user.example", "ServerName system.example"},
       "/tmp/elsewhere.sock"},
      {"CUPS_SERVER with a port", {{{"CUPS_SERVER", "print.example:8631"}}}, "print.example:8631"},
      {"CUPS_SERVER as a bracketed IPv6 address with a port", {{{"CUPS_SERVER", "[::1]:8631"}}}, "[::1]:8631"},
      {"an IPv6 address without brackets takes the default port", {{{"CUPS_SERVER", "fe80::1"}}}, "[fe80::1]:631"},
      {"a trailing version is left out", {{{"CUPS_SERVER", "print.example/version=1.1"}}}, "print.example:631"},
      {"IPP_PORT where the name has no port",
       {{{"CUPS_SERVER", "print.example"}, {"IPP_PORT", "8000"}}},
       "print.example:8000"},
      {"an empty CUPS_SERVER counts as none",
       {{{"CUPS_SERVER", ""}}, "", "ServerName system.example"},
       "system.example:631"},
      {"the user's client.conf wins over the system's",
       {{}, "ServerName user.example\n", "ServerName system.example:700\n"},
       "user.example:631"},
      {"directive names in any case, the system's file where the user's has none",
       {{}, "", "  servername\tsystem.example:700  \n"},
       "system.example:700"},
      {"a user's file without ServerName leaves the system's in force",
       {{}, "Encryption Never\nUser otto\n", "ServerName system.example\n"},
       "system.example:631"},
      {"comments are no settings",
       {{}, "# ServerName commented.example\nServerName real.example # the print room\n"},
       "real.example:631"},
      {"the last line of a file wins",
       {{}, "ServerName first.example\nServerName second.example\n"},
       "second.example:631"},
      {"a ServerName that names a socket", {{}, "ServerName /var/run/other.sock\n"}, "/var/run/other.sock"},
      {"the local socket where it exists", {.localSocketExists = true}, ""},
      {"localhost when nothing names a scheduler", {.localSocketExists = false}, "localhost:631"},
  };
  for (const Case& c : cases) {
    ConfiguredWorld world(c.configuration);
    const SchedulerAddress address = configuredScheduler(world.environment(), world.localSocket());
    // The socket path differs from world to world and can't stand in the table, so an empty
    // expected text is replaced by the path of this world.
    EXPECT_EQ(address.text(), c.expectedText.empty() ? world.localSocket() : c.expectedText) << c.what;
    // The kind of address must agree with its text: "/tmp/elsewhere.sock" is a socket,
    // "localhost:631" and "[::1]:8631" are not.
    EXPECT_EQ(address.isSocket(), address.text().front() == '/') << c.what;
  }
}

// Parses names directly, without files. The environment stays empty, so no IPP_PORT takes the
// place of the default port 631.
TEST(ConfiguredScheduler, SplitsNamesIntoHostAndPort) {
  MapEnvironment environment;
  // The brackets belong to the written form only: the host is kept as "::1", and the colons inside
  // them do not start a port.
  EXPECT_EQ(schedulerNamed("[::1]:8631", environment), (SchedulerAddress{"::1", 8631}));
  // A port that is no number is dropped from the host and replaced by 631.
  EXPECT_EQ(schedulerNamed("print.example:x", environment), (SchedulerAddress{"print.example", 631}));
  // A socket address carries port 631 too, and the expected value has to name it to compare equal.
  EXPECT_EQ(schedulerNamed("/run/cups/cups.sock", environment), (SchedulerAddress{"/run/cups/cups.sock", 631}));
  EXPECT_TRUE(schedulerNamed("/run/cups/cups.sock", environment).isSocket());
  EXPECT_FALSE(schedulerNamed("localhost", environment).isSocket());
}

TEST(ConfiguredScheduler, TellsWhetherEncryptionIsRequired) {
  struct Case {
    const char* what;
    Configuration configuration;
    bool required;
  };
  // The first source with a setting decides, even when it asks for less. IfRequested in the
  // variable beats Required in the file, and Never in the user's file beats Required in the
  // system's; looking for Required in any source would give true for both.
  const Case cases[] = {
      {"CUPS_ENCRYPTION Required", {{{"CUPS_ENCRYPTION", "Required"}}}, true},
      {"CUPS_ENCRYPTION always, in any case", {{{"CUPS_ENCRYPTION", "always"}}}, true},
      {"CUPS_ENCRYPTION IfRequested, over a file's Required",
       {{{"CUPS_ENCRYPTION", "IfRequested"}}, "Encryption Required\n"},
       false},
      {"the system's client.conf", {{}, "", "ENCRYPTION Required\n"}, true},
      {"the user's Never wins over the system's Required",
       {{}, "Encryption Never\n", "Encryption Required\n"},
       false},
      {"nothing set", {}, false},
  };
  for (const Case& c : cases) {
    ConfiguredWorld world(c.configuration);
    EXPECT_EQ(encryptionRequired(world.environment()), c.required) << c.what;
  }
}

TEST(ConfiguredScheduler, FindsTheRequestingUser) {
  struct Case {
    const char* what;
    Configuration configuration;
    std::string user;
  };
  // The last expected name is looked up when the table is built, so it depends on the account that
  // runs the tests.
  const Case cases[] = {
      {"CUPS_USER first", {{{"CUPS_USER", "anna"}}, "User otto\n"}, "anna"},
      {"the user's client.conf over the system's", {{}, "user otto\n", "User berta\n"}, "otto"},
      {"the system's client.conf", {{}, "", "User berta\n"}, "berta"},
      {"else the real user", {}, realUserName()},
  };
  for (const Case& c : cases) {
    ConfiguredWorld world(c.configuration);
    EXPECT_EQ(requestingUser(world.environment()), c.user) << c.what;
  }
}

TEST(ConfiguredScheduler, FindsTheDefaultOfTheLpoptions) {
  struct Case {
    const char* what;
    Configuration configuration;
    // Empty when neither file names a default.
    std::string name;
  };
  // Named members are used because the lpoptions texts come after the client.conf ones, which stay
  // empty here. In the first case the Dest line is passed over and "buero/duplex sides=..." is cut
  // at the slash to "buero".
  const Case cases[] = {
      {"the user's Default, without instance and options",
       {.userLpoptions = "Dest other\nDefault buero/duplex sides=two-sided-long-edge\n",
        .systemLpoptions = "Default halle\n"},
       "buero"},
      {"the system's when the user's names none",
       {.userLpoptions = "Dest buero media=A4\n", .systemLpoptions = "default halle\n"},
       "halle"},
      {"none", {.userLpoptions = "Dest buero\n"}, ""},
  };
  for (const Case& c : cases) {
    ConfiguredWorld world(c.configuration);
    EXPECT_EQ(lpoptionsDefault(world.environment()), c.name) << c.what;
  }
}

}  // namespace
}  // namespace seitwerk::ipp
