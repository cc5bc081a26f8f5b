// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/choices/configuration.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/paper/paper_size.h"
#include "printer/output/open_printer_port.h"
#include "shell/choices/listing_choice.h"
#include "shell/choices/paper_path_choice.h"
#include "shell/choices/settings_file.h"
#include "shell/command_line.h"
#include "support/doubles/map_environment.h"
#include "support/program_end_capture.h"
#include "support/temporary_directory.h"

namespace seitwerk {
namespace {

using testing::endOf;
using testing::TemporaryDirectory;

// A user's and a system's configuration file in a directory of the test's own, and the
// environment built from them as the program builds it.
class ConfigurationTest : public ::testing::Test {
 protected:
  std::string userFile() const { return home.file("config/seitwerk/seitwerk.conf"); }
  std::string systemFile() const { return home.file("etc/seitwerk.conf"); }

  void writeFile(const std::string& path, const std::string& text, mode_t mode = 0600) const {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::remove(path);
    home.write(std::filesystem::relative(path, home.path()).string(), text);
    ::chmod(path.c_str(), mode);
  }

  // What runs with the options over the process's variables over the files: the
  // printer's target, or the refusal's text.
  template <typename Choose>
  std::string chosen(const std::vector<std::string>& options, Choose choose) {
    std::vector<std::string> arguments{"seitwerk"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const auto parsed = parseCommandLine(arguments);
    if (const auto* refused = std::get_if<UsageError>(&parsed)) return refused->message;
    const CommandLine& line = std::get<CommandLine>(parsed);
    std::string text;
    const auto end = endOf([&] {
      const ConfiguredEnvironment configured(process, {line.configFile, line.noConfig, systemFile()});
      const OverlayEnvironment environment(configured, line.environment, line.origins);
      text = choose(environment);
    });
    return end ? end->consoleText() : text;
  }
  std::string printer(const std::vector<std::string>& options = {}) {
    return chosen(options, [](const Environment& e) {
      const PrinterTarget target = printerTarget(e);
      return target.value + " (" + target.origin + ")";
    });
  }

  TemporaryDirectory home;
  MapEnvironment process{{{"XDG_CONFIG_HOME", home.file("config")}, {"HOME", home.file("home")}}};
};

// The five sources of a setting, table-driven: the option before the variable, the
// variable before the user's file, the user's file before the system's, and the
// default when none of them says anything.
TEST_F(ConfigurationTest, TheOptionTheVariableTheUsersFileAndTheSystemsGoInThatOrder) {
  struct Case {
    bool option, variable, user, system;
    std::string chosen;
  };
  const std::string user = userFile() + ":2";
  const std::string system = systemFile() + ":1";
  const Case cases[] = {
      {true, true, true, true, "file:option (-d)"},
      {true, false, false, true, "file:option (-d)"},
      {false, true, true, true, "file:variable (SEITWERK_PRINTER)"},
      {false, true, false, true, "file:variable (SEITWERK_PRINTER)"},
      {false, false, true, true, "file:user (" + user + ")"},
      {false, false, true, false, "file:user (" + user + ")"},
      {false, false, false, true, "file:system (" + system + ")"},
      {false, false, false, false, " (CUPS-Standarddrucker)"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(userFile());
    std::filesystem::remove(systemFile());
    if (c.user) writeFile(userFile(), "# die eigene\nPRINTER = file:user\n");
    if (c.system) writeFile(systemFile(), "printer=file:system\n", 0644);
    process.unset("SEITWERK_PRINTER");
    if (c.variable) process.set("SEITWERK_PRINTER", "file:variable");
    const std::vector<std::string> options = c.option ? std::vector<std::string>{"-d", "file:option"}
                                                      : std::vector<std::string>{};
    EXPECT_EQ(printer(options), c.chosen) << c.option << c.variable << c.user << c.system;
  }
}

// A word from a file is read as the option's and the variable's are, in any case; a
// later file's word does not reach past an earlier one's.
TEST_F(ConfigurationTest, AFilesWordIsReadByTheSameReader) {
  writeFile(userFile(), "KOPF = DATEI\n");
  writeFile(systemFile(), "KOPF = nummer\nTABS=Fest  # wie im Büro\n", 0644);
  const auto listing = [](const Environment& e) {
    const ListingOptions options = chooseListingOptions(e);
    return std::string(options.Header == HeaderStyle::File ? "datei" : "nummer") +
           (options.TabStops ? " stopp" : " fest");
  };
  EXPECT_EQ(chosen({}, listing), "datei fest");
  EXPECT_EQ(chosen({"--kopf", "nummer"}, listing), "nummer fest");
  EXPECT_EQ(chosen({"--no-config"}, listing), "nummer stopp");
  writeFile(home.file("eigene.conf"), "kopf = datei\n");
  EXPECT_EQ(chosen({"--config", home.file("eigene.conf")}, listing), "datei stopp") << "in place of both files";
}

// A word the output cannot follow is refused naming the file and the line it stands on.
TEST_F(ConfigurationTest, AWordThatCannotBeUsedIsRefusedNamingItsFileAndLine) {
  writeFile(systemFile(), "\n# zweiseitig\nDUPLEX = Ja\n", 0644);
  const std::string refused = chosen({}, [](const Environment& e) {
    choosePaperPath(e, {}, printerProfile(PclProfile::DeskJet, PaperSize::A4));
    return std::string("chosen");
  });
  EXPECT_EQ(refused, "seitwerk: " + systemFile() +
                         ":3: DUPLEX=\"Ja\" ist nicht verwendbar: das Druckerprofil deskjet druckt nur einseitig "
                         "(beidseitig: --pcl laser).\n");
}

// A line that is no setting, a name that is none, and a word that is none end the start
// with status 2 and a message that names the file and the line.
TEST(SettingsFile, ABadLineEndsTheStartNamingTheFileAndTheLine) {
  const std::string place = "seitwerk: /etc/seitwerk.conf:";
  const std::string known =
      "erlaubt sind PRINTER, PCL, PAPIER, ZEICHEN, FORMAT, STEUERZEICHEN, DUPLEX, ABLAGE, TABS, KOPF, NUMMERN, "
      "UMBRUCH, JE_SEITE, UEBERDRUCK, ANSI, FARBE, RAHMEN, SYNTAX, ZEILEN und SPALTEN.\n";
  const std::pair<std::string, std::string> cases[] = {
      {"DUPLEX ja\n", place + "1: die Zeile ist keine Einstellung NAME = Wert.\n"},
      {"# Duplex\n\n= ja\n", place + "3: die Zeile ist keine Einstellung NAME = Wert.\n"},
      {"PAPIER = a4\nPAPIER FORMAT = pdf\n", place + "2: die Zeile ist keine Einstellung NAME = Wert.\n"},
      {"SCHRIFT = rot\n", place + "1: \"SCHRIFT\" ist keine Einstellung; " + known},
      {"SEITWERK_DUPLEX = ja\n", place + "1: \"SEITWERK_DUPLEX\" ist keine Einstellung; " + known},
      {"TEMP = /tmp\n", place + "1: \"TEMP\" ist keine Einstellung; " + known},
      {"PCL = laser\r\nDUPLEX = immer\r\n",
       place + "2: DUPLEX=\"immer\" ist nicht verwendbar: erlaubt sind auto, ja und nein.\n"},
      {"NUMMERN = ja\n", place + "1: NUMMERN=\"ja\" ist nicht verwendbar: erlaubt sind 0 und 1.\n"},
      {"ABLAGE = oben\nABLAGE = seitlich\n",
       place + "2: ABLAGE=\"seitlich\" ist nicht verwendbar: erlaubt sind auto, oben und unten.\n"},
  };
  for (const auto& [text, message] : cases) {
    // The binding by name: clang 14, which clang-tidy runs on, cannot capture it.
    const auto end = endOf([&, &text = text] { SettingsFile::parse("/etc/seitwerk.conf", text); });
    ASSERT_TRUE(end) << text;
    EXPECT_EQ(end->status(), 2) << text;
    EXPECT_EQ(end->consoleText(), message) << text;
  }
}

TEST(SettingsFile, CommentsBlanksAndLaterLines) {
  const SettingsFile file = SettingsFile::parse(
      "a.conf",
      "  # Drucker\n\tprinter\t=  file:/tmp/a#b.prn   # hinter dem Wert\n\nPCL = deskjet\npcl = LASER\nKOPF =\n");
  EXPECT_EQ(file.get("SEITWERK_PRINTER"), "file:/tmp/a#b.prn");
  EXPECT_EQ(file.origin("SEITWERK_PRINTER"), "a.conf:2");
  EXPECT_EQ(file.get("SEITWERK_PCL"), "LASER");
  EXPECT_EQ(file.origin("SEITWERK_PCL"), "a.conf:5");
  EXPECT_EQ(file.get("SEITWERK_KOPF"), "") << "an empty value is the default, as an empty variable is";
  EXPECT_EQ(file.get("SEITWERK_DUPLEX"), std::nullopt);
}

// A file is trusted as ssh trusts its configuration: one that another user may write,
// or that is another user's, is refused before any of it is read; so is what is no file.
TEST_F(ConfigurationTest, AFileThatOthersMayWriteIsRefused) {
  const std::string refused = "seitwerk: Konfigurationsdatei \"" + userFile() + "\" ist nicht verwendbar: ";
  const std::string writable = refused + "andere Benutzer dürfen sie ändern (chmod go-w).\n";
  for (const mode_t mode : {0666, 0602, 0620}) {
    writeFile(userFile(), "PCL = laser\n", mode);
    EXPECT_EQ(printer(), writable) << std::oct << mode;
    EXPECT_EQ(printer({"--no-config"}), " (CUPS-Standarddrucker)") << "--no-config reads none";
  }
  writeFile(userFile(), "PRINTER = file:eigen\n", 0644);
  EXPECT_EQ(printer(), "file:eigen (" + userFile() + ":1)") << "others may read it";
  std::filesystem::remove(userFile());
  std::filesystem::create_directory(userFile());
  EXPECT_EQ(printer(), refused + "sie ist keine Datei.\n");
  std::filesystem::remove(userFile());
  ASSERT_EQ(::mkfifo(userFile().c_str(), 0600), 0);
  EXPECT_EQ(printer(), refused + "sie ist keine Datei.\n") << "refused without waiting for a writer";
  std::filesystem::remove(userFile());
  writeFile(userFile(), "PRINTER = file:fremd\n", 0600);
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give the file to another user";
  ASSERT_EQ(::chown(userFile().c_str(), 65534, 65534), 0);
  EXPECT_EQ(printer(), refused + "sie gehört einem anderen Benutzer.\n");
}

TEST_F(ConfigurationTest, AFileNamedByConfigMustBeThereTheDefaultOnesNeedNot) {
  EXPECT_EQ(printer(), " (CUPS-Standarddrucker)");
  const std::string missing = home.file("fehlt.conf");
  EXPECT_EQ(printer({"--config", missing}),
            "seitwerk: Konfigurationsdatei \"" + missing +
                "\" kann nicht gelesen werden: Datei oder Verzeichnis nicht gefunden\n");
  writeFile(systemFile(), "PRINTER = file:system\n", 0644);
  process.set("XDG_CONFIG_HOME", "config");  // not an absolute path: HOME's .config instead
  writeFile(home.file("home/.config/seitwerk/seitwerk.conf"), "PRINTER = file:home\n");
  EXPECT_EQ(printer(), "file:home (" + home.file("home/.config/seitwerk/seitwerk.conf") + ":1)");
  process.unset("XDG_CONFIG_HOME");
  process.unset("HOME");
  EXPECT_EQ(printer(), "file:system (" + systemFile() + ":1)") << "no user's file without a HOME";
}

}  // namespace
}  // namespace seitwerk
