// SPDX-License-Identifier: GPL-3.0-or-later
// The PDF stack (cairo, FreeType, fontconfig) belongs to PDF printers alone: the
// program does not link it, a file printer's run loads none of it, a PDF printer's run
// loads the module; a missing font or a broken module is refused with what is missing.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/poppler.h"
#include "support/temporary_directory.h"

namespace seitwerk::testing {
namespace {

const char* const kPdfStack[] = {"libcairo", "libfontconfig", "libfreetype", "seitwerk-pdf.so"};

class PdfModuleE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("text.txt",
              "Gr\xC3\xBC\xC3\x9F"
              "e\n");
  }

  // A print without the menu; standard error and output together.
  std::string print(const std::string& target, const std::string& environment = "",
                    const std::string& program = SEITWERK_BINARY) {
    return commandOutput(environment + " TEMP='" + dir.path().string() + "' '" + program + "' -p -d '" + target +
                             "' '" + dir.file("text.txt") + "' 2>&1 </dev/null",
                         &status);
  }
  // The shared objects a print loads, as the dynamic loader reports them.
  std::set<std::string> loadedBy(const std::string& target) {
    const std::string trace = print(target, "LD_DEBUG=files");
    std::set<std::string> loaded;
    for (const char* name : kPdfStack)
      if (trace.find(std::string("file=") + name) != std::string::npos ||
          trace.find(std::string("/") + name) != std::string::npos)
        loaded.insert(name);
    return loaded;
  }

  TemporaryDirectory dir;
  int status = -1;
};

TEST_F(PdfModuleE2e, TheProgramLinksNoneOfThePdfStackAndLoadsItForAPdfPrinterAlone) {
  const std::string libraries = commandOutput("ldd '" SEITWERK_BINARY "'");
  ASSERT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
  for (const char* name : kPdfStack)
    EXPECT_EQ(libraries.find(name), std::string::npos) << name << " in\n" << libraries;

  EXPECT_EQ(loadedBy("file:" + dir.file("out.prn")), std::set<std::string>{});
  EXPECT_EQ(status, 0);
  EXPECT_EQ(loadedBy("pdf:" + dir.file("out.pdf")),
            std::set<std::string>(std::begin(kPdfStack), std::end(kPdfStack)));
  EXPECT_EQ(status, 0);
  if (popplerMissing().empty()) {
    EXPECT_EQ(pdfInfo(dir.file("out.pdf")).pages, 1) << "one line: one side, no blank one";
  }
}

TEST_F(PdfModuleE2e, AMissingFontIsRefusedWithItsDebianPackage) {
  dir.write("fonts.conf",
            "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" + dir.file("cache") + "</cachedir></fontconfig>\n");
  const std::string output = print("pdf:" + dir.file("out.pdf"), "FONTCONFIG_FILE='" + dir.file("fonts.conf") + "'");
  EXPECT_EQ(status, 2);
  EXPECT_EQ(output,
            "seitwerk: Für die PDF-Ausgabe fehlt die Schrift \"DejaVu Sans Mono\" (Debian-Paket fonts-dejavu-core); "
            "bitte installieren.\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.pdf")));
  EXPECT_EQ(print("pdf:" + dir.file("out.pdf"),
                  "LANGUAGE=en LC_ALL=C.UTF-8 FONTCONFIG_FILE='" + dir.file("fonts.conf") + "'"),
            "seitwerk: The PDF output lacks the font \"DejaVu Sans Mono\" (Debian package fonts-dejavu-core); "
            "please install it.\n");
}

// The module beside the program is the one it loads, before the build tree's.
TEST_F(PdfModuleE2e, ABrokenModuleBesideTheProgramIsRefused) {
  std::filesystem::create_directory(dir.path() / "bin");
  std::filesystem::copy_file(SEITWERK_BINARY, dir.path() / "bin" / "seitwerk");
  dir.write("bin/seitwerk-pdf.so", "no library");
  const std::string output = print("pdf:" + dir.file("out.pdf"), "", dir.file("bin/seitwerk"));
  EXPECT_EQ(status, 2);
  const std::string front =
      "seitwerk: Das PDF-Modul \"" + dir.file("bin/seitwerk-pdf.so") + "\" kann nicht geladen werden: ";
  EXPECT_EQ(output.substr(0, front.size()), front) << output;
}

}  // namespace
}  // namespace seitwerk::testing
