// SPDX-License-Identifier: GPL-3.0-or-later
// What the installation puts in place: `cmake --install` into a DESTDIR, the manual
// page read by man with its warnings on, and the Debian package that cpack builds.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/temporary_directory.h"

namespace seitwerk::testing {
namespace {

// Runs the installation tools from outside and judges them by exit status, text and the files they
// leave: shell() starts a command line and hands back an Output, on which the tests assert. The
// staged install, the small project around the licence rule and the Debian package each get a
// temporary directory of their own, while the manual page test reads the page in the source tree
// and installs nothing. The staged install needs a finished build in SEITWERK_BUILD_DIR. The tools
// called, such as cmake, readelf, man, dpkg-deb and lintian, must be on the machine. The tests
// hand nothing on to each other, so their order is free.
struct Output {
  int status = -1;
  std::string text;  // standard output and standard error together
};

// The pipe is read to its end before pclose, which then waits for the shell and yields its wait
// status. A status of -1 means that no exit code exists: the pipe could not be opened, or the
// shell was ended by a signal.
Output shell(const std::string& command) {
  Output output;
  // The redirection is added to the end of the text, so in a list or a pipeline it belongs to the
  // last command alone: with "a && b" it is the standard error of b that joins the text.
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  // A read may fill only part of the buffer, so just the bytes got are appended; this also keeps
  // NUL bytes. A count of 0 is the end of the output.
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.text.append(buffer, got);
  const int raw = ::pclose(pipe);
  output.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return output;
}

// Between single quotes the shell leaves blanks, $ and * as they are. Nothing is escaped, so the
// word itself must hold no single quote; the paths given here are expected to keep to that.
std::string shellQuoted(const std::string& word) { return "'" + word + "'"; }

// A file that cannot be opened reads as an empty string, with no exception, so a comparison with
// expected text fails in the ordinary way.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The page as it stands in the source tree, not an installed copy, so the test that reads it does
// not depend on an install.
const std::string kManPage = std::string(SEITWERK_SOURCE_DIR) + "/data/seitwerk.1";

// A binary without symbols and debugging sections.
bool stripped(const std::string& path) {
  // A readelf that fails, for instance because the file is missing, counts as not stripped. The
  // dynamic symbols in .dynsym are not looked for, since a stripped program or module still needs
  // them at run time.
  const Output sections = shell("readelf -S " + shellQuoted(path));
  return sections.status == 0 && sections.text.find(".symtab") == std::string::npos &&
         sections.text.find(".debug_info") == std::string::npos;
}

TEST(InstallationE2e, InstallPutsTheProgramItsHelpAndItsManualInPlace) {
  TemporaryDirectory destination;
  // DESTDIR is put before the prefix, so what is meant for /usr lands in usr below the temporary
  // directory and the machine's own /usr stays untouched. The --strip is what the three checks
  // with stripped() below rely on.
  const Output install = shell("DESTDIR=" + shellQuoted(destination.path().string()) + " cmake --install " +
                               shellQuoted(SEITWERK_BUILD_DIR) + " --prefix /usr --strip");
  // An ASSERT, since without the installed tree the checks that follow would only repeat the same
  // failure.
  ASSERT_EQ(install.status, 0) << install.text;
  const std::filesystem::path usr = destination.path() / "usr";
  for (const char* file :
       {"bin/seitwerk", "lib/seitwerk/seitwerk-pdf.so", "lib/seitwerk/seitwerk-syntax.so",
        "share/seitwerk/seitwerk.doc", "share/seitwerk/seitwerk.en.doc", "share/man/man1/seitwerk.1",
        "share/man/en/man1/seitwerk.1", "share/locale/en/LC_MESSAGES/seitwerk.mo"})
    EXPECT_TRUE(std::filesystem::is_regular_file(usr / file)) << file << "\n" << install.text;
  EXPECT_TRUE(stripped((usr / "bin/seitwerk").string()));
  EXPECT_TRUE(stripped((usr / "lib/seitwerk/seitwerk-pdf.so").string()));
  EXPECT_TRUE(stripped((usr / "lib/seitwerk/seitwerk-syntax.so").string()));
  // The program is started from the staged tree, not from /usr. The paths expected from it below
  // lie in that tree too, so it has to find its pages, catalogue and modules there.
  const Output version = shell(shellQuoted((usr / "bin/seitwerk").string()) + " --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.text, "seitwerk 2.0\n");
  const std::string page = (usr / "share/man/man1/seitwerk.1").string();
  EXPECT_TRUE(shell(shellQuoted((usr / "bin/seitwerk").string()) + " --help")
                  .text.ends_with("Mehr in \"man seitwerk\" oder \"man -l " + page + "\".\n"))
      << "the installed program names its installed manual page";
  const std::string english =
      shell("LANGUAGE=en LC_ALL=C.UTF-8 " + shellQuoted((usr / "bin/seitwerk").string()) + " --help").text;
  // rfind with position 0 can match at the very start only, so a result of 0 means that the text
  // begins with the usage line.
  EXPECT_EQ(english.rfind("Usage: seitwerk [OPTIONS] [FILE]\n", 0), 0u) << "the installed catalogue";
  EXPECT_TRUE(english.ends_with("More in \"man seitwerk\" or \"man -l " +
                                (usr / "share/man/en/man1/seitwerk.1").string() + "\".\n"))
      << english;

  // The installed program prints PDF with the installed module.
  destination.write("text.txt", "Text\n");
  // LD_DEBUG=files makes the dynamic loader report the files it loads on standard error, which
  // shell() puts into the text. That shows which copy of the module was taken, where the finished
  // PDF alone would not.
  const Output pdf =
      shell("LD_DEBUG=files TEMP=" + shellQuoted(destination.path().string()) + " " +
            shellQuoted((usr / "bin/seitwerk").string()) + " -p -d pdf:" + shellQuoted(destination.file("out.pdf")) +
            " " + shellQuoted(destination.file("text.txt")) + " </dev/null");
  EXPECT_EQ(pdf.status, 0) << pdf.text;
  // lexically_normal resolves the "bin/.." without touching the disk: usr/bin/../lib/seitwerk
  // becomes usr/lib/seitwerk. A module loaded from the build tree would be reported under another
  // path and fail here.
  EXPECT_NE(pdf.text.find("file=" + (usr / "bin/../lib/seitwerk/seitwerk-pdf.so").lexically_normal().string()),
            std::string::npos)
      << pdf.text.substr(0, 2000);
  EXPECT_TRUE(std::filesystem::is_regular_file(destination.file("out.pdf")));

  // And it highlights with the installed highlighting module.
  destination.write("prog.c", "return 0;\n");
  // The same proof by the loader's report, this time printing to a file: the status alone would
  // not tell which highlighting module was loaded.
  const Output syntax = shell("LD_DEBUG=files TEMP=" + shellQuoted(destination.path().string()) + " " +
                              shellQuoted((usr / "bin/seitwerk").string()) +
                              " -p --syntax auto -d file:" + shellQuoted(destination.file("out.prn")) + " " +
                              shellQuoted(destination.file("prog.c")) + " </dev/null");
  EXPECT_EQ(syntax.status, 0) << syntax.text;
  EXPECT_NE(syntax.text.find("file=" + (usr / "bin/../lib/seitwerk/seitwerk-syntax.so").lexically_normal().string()),
            std::string::npos)
      << syntax.text.substr(0, 2000);
}

// The licence rule of the build, in a project of its own whose top holds the given
// files: what its install puts under share/doc/seitwerk.
std::string installedLicences(const std::vector<std::pair<std::string, std::string>>& topFiles) {
  // The sources, the build and the destination all lie in this one directory; the result is
  // returned as text, so it does not depend on the directory afterwards.
  TemporaryDirectory project;
  // With NONE the project enables no language, so configuring looks for no compiler, and the
  // install can follow without a build step. SEITWERK_SOURCE_DIR is joined to the literals around
  // it and so must itself be a string literal, while CMAKE_CURRENT_SOURCE_DIR is left for CMake to
  // expand to this project's top.
  project.write("CMakeLists.txt",
                "cmake_minimum_required(VERSION 3.20)\nproject(seitwerk NONE)\n"
                "include(GNUInstallDirs)\ninclude(\"" SEITWERK_SOURCE_DIR
                "/cmake/licence.cmake\")\n"
                "seitwerk_install_licence(\"${CMAKE_CURRENT_SOURCE_DIR}\")\n");
  for (const auto& [name, text] : topFiles) project.write(name, text);
  const std::string source = shellQuoted(project.path().string());
  const std::string build = shellQuoted((project.path() / "build").string());
  const std::string destination = (project.path() / "destination").string();
  const Output install = shell("cmake -S " + source + " -B " + build + " >/dev/null && DESTDIR=" +
                               shellQuoted(destination) + " cmake --install " + build + " --prefix /usr");
  // The failure is returned as text that no expected listing equals, so it shows up in the
  // caller's comparison and is not taken for an empty listing.
  if (install.status != 0) return "install failed: " + install.text;
  std::string listing;
  const std::filesystem::path docs = std::filesystem::path(destination) / "usr/share/doc/seitwerk";
  // No documentation directory means that nothing was installed there, which gives the empty
  // listing and is no error; directory_iterator would throw on the missing path.
  if (!std::filesystem::exists(docs)) return listing;
  // The iterator's order is unspecified. The callers expect one file at most, so the order does
  // not matter to them; a case with two files would have to sort the listing first.
  for (const auto& entry : std::filesystem::directory_iterator(docs))
    listing += entry.path().filename().string() + ": " + readFile(entry.path());
  return listing;
}

TEST(InstallationE2e, TheLicenceAtTheTopIsInstalledWithTheDocumentation) {
  // The listing is the name, a colon and a blank, then the contents, so this one comparison also
  // shows that README.md stayed out.
  EXPECT_EQ(installedLicences({{"LICENSE", "Lizenztext\n"}, {"README.md", "Lies mich\n"}}), "LICENSE: Lizenztext\n");
  EXPECT_EQ(installedLicences({{"COPYING", "GPL\n"}}), "COPYING: GPL\n");
  EXPECT_EQ(installedLicences({{"README.md", "Lies mich\n"}}), "") << "no licence, nothing installed for it";
}

TEST(InstallationE2e, ManPageReadsWithoutWarningsAndCoversTheCall) {
  // Warnings go to standard error; the page itself is thrown away. man's seccomp sandbox
  // is off: some containers refuse its system calls.
  const Output warnings = shell("MAN_DISABLE_SECCOMP=1 LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l " +
                                shellQuoted(kManPage) + " 2>&1 >/dev/null");
  ASSERT_EQ(warnings.status, 0) << warnings.text;
  EXPECT_EQ(warnings.text, "");
  // Blanks squeezed: a justified line spreads its words by whatever the lines before leave.
  const Output page =
      shell("MAN_DISABLE_SECCOMP=1 LC_ALL=C.UTF-8 MANWIDTH=80 man -l " + shellQuoted(kManPage) + " | tr -s ' '");
  for (const char* part : {"BEZEICHNUNG",
                           "OPTIONEN",
                           "UMGEBUNG",
                           "EXIT-STATUS",
                           "DATEIEN",
                           "BEISPIELE",
                           "--durchgang",
                           "--warten",
                           "--drucker",
                           "--zeichen",
                           "SEITWERK_PRINTER",
                           "LPDEST",
                           "pdf:PFAD",
                           "160",
                           "nicht gefunden !",
                           "Schreibfehler",
                           "seitwerk-pdf.so",
                           "--tabs",
                           "--nummern",
                           "--umbruch",
                           "--kopf",
                           "SEITWERK_KOPF",
                           "seitwerk -p --kopf datei --nummern src/*.c"})
    EXPECT_NE(page.text.find(part), std::string::npos) << part;
  for (const char* part : {"--seiten", "heft"}) EXPECT_NE(page.text.find(part), std::string::npos) << part;
}

TEST(InstallationE2e, DebianPackageHoldsTheInstallWithItsDependencies) {
  TemporaryDirectory output;
  // cpack reads its configuration from the current directory, hence the cd; -B sends the package
  // to the temporary directory.
  const Output pack =
      shell("cd " + shellQuoted(SEITWERK_BUILD_DIR) + " && cpack -G DEB -B " + shellQuoted(output.path().string()));
  ASSERT_EQ(pack.status, 0) << pack.text;
  std::string package;
  // The package is found by its ending, so the test need not know the version or architecture in
  // its name.
  for (const auto& entry : std::filesystem::directory_iterator(output.path()))
    if (entry.path().extension() == ".deb") package = entry.path().string();
  ASSERT_FALSE(package.empty()) << pack.text;

  const Output contents = shell("dpkg-deb -c " + shellQuoted(package));
  ASSERT_EQ(contents.status, 0) << contents.text;
  // These are searched as substrings of the listing, so "seitwerk.1" in man1 is also found in
  // "seitwerk.1.gz"; that the plain file is absent is checked on the unpacked tree below.
  for (const char* file : {"./usr/bin/seitwerk", "./usr/lib/seitwerk/seitwerk-pdf.so",
                           "./usr/lib/seitwerk/seitwerk-syntax.so", "./usr/share/seitwerk/seitwerk.doc",
                           "./usr/share/seitwerk/seitwerk.en.doc", "./usr/share/man/man1/seitwerk.1",
                           "./usr/share/man/en/man1/seitwerk.1.gz", "./usr/share/locale/en/LC_MESSAGES/seitwerk.mo"})
    EXPECT_NE(contents.text.find(file), std::string::npos) << file << "\n" << contents.text;

  const Output depends = shell("dpkg-deb -f " + shellQuoted(package) + " Depends");
  EXPECT_NE(depends.text.find("libc6"), std::string::npos) << depends.text;
  EXPECT_NE(depends.text.find("libstdc++6"), std::string::npos) << depends.text;
  EXPECT_EQ(depends.text.find("libcups"), std::string::npos)
      << "a local scheduler is spoken to without libcups: " << depends.text;
  // Recommends is read apart from Depends because the two make different promises: libraries
  // loaded only for some prints belong here, and the checks on depends make sure that they are not
  // required.
  const Output recommends = shell("dpkg-deb -f " + shellQuoted(package) + " Recommends");
  EXPECT_NE(recommends.text.find("libcups2 | libcups2t64"), std::string::npos)
      << "libcups is loaded at run time for an encrypting scheduler, out of dpkg-shlibdeps' sight: "
      << recommends.text;
  EXPECT_NE(recommends.text.find("libsource-highlight4v5 | libsource-highlight4t64"), std::string::npos)
      << "Source-highlight is loaded for --syntax alone: " << recommends.text;
  EXPECT_EQ(depends.text.find("libsource-highlight"), std::string::npos)
      << "a print without --syntax runs without Source-highlight: " << depends.text;
  for (const char* needed :
       {"libcairo2", "libfontconfig1", "fonts-dejavu-core", "fonts-wqy-microhei", "fonts-symbola"})
    EXPECT_NE(depends.text.find(needed), std::string::npos)
        << "the PDF module needs " << needed << ": " << depends.text;

  // dpkg-deb -x only unpacks the files: nothing is installed and no maintainer script runs, so the
  // test leaves the system's packages alone.
  const std::string unpacked = (output.path() / "unpacked").string();
  ASSERT_EQ(shell("dpkg-deb -x " + shellQuoted(package) + " " + shellQuoted(unpacked)).status, 0);
  EXPECT_TRUE(stripped(unpacked + "/usr/bin/seitwerk"));

  // What Debian asks of a package: the licence, a changelog, the manual page compressed,
  // and nothing lintian warns of (overrides aside) or calls an error.
  const std::filesystem::path doc = std::filesystem::path(unpacked) / "usr/share/doc/seitwerk";
  // The reference is the licence text of the machine that runs the test, at the path where Debian
  // systems keep it.
  EXPECT_EQ(readFile(doc / "LICENSE"), readFile("/usr/share/common-licenses/GPL-3"));
  EXPECT_EQ(readFile(doc / "copyright")
                .rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0),
            0u);
  EXPECT_TRUE(std::filesystem::is_regular_file(doc / "changelog.gz"));
  const std::filesystem::path man1 = std::filesystem::path(unpacked) / "usr/share/man/man1";
  EXPECT_FALSE(std::filesystem::exists(man1 / "seitwerk.1"));
  const Output manual = shell("MAN_DISABLE_SECCOMP=1 LC_ALL=C.UTF-8 MANWIDTH=80 man -l " +
                              shellQuoted((man1 / "seitwerk.1.gz").string()) + " 2>/dev/null");
  EXPECT_NE(manual.text.find("BEZEICHNUNG"), std::string::npos) << manual.text.substr(0, 500);
  const Output lintian = shell("lintian --allow-root --fail-on error,warning " + shellQuoted(package));
  EXPECT_EQ(lintian.status, 0) << lintian.text;
  // Stricter than the status: a line that lintian prints without failing on it breaks the test as
  // well.
  EXPECT_EQ(lintian.text, "");
}

}  // namespace
}  // namespace seitwerk::testing
