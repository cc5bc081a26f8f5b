// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/viewers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pdf/cairo_pdf_rendering.h"
#include "platform/text/cp437.h"
#include "printer/output/pdf_printer_port.h"
#include "support/english_messages.h"
#include "support/kit_fixture.h"
#include "support/poppler.h"
#include "support/scripted_printer.h"
#include "support/temporary_directory.h"

namespace seitwerk {
namespace {

namespace fs = std::filesystem;
using testing::CurrentDirectoryGuard;
using testing::KitWorld;
using testing::ScriptedPrinter;
using testing::TemporaryDirectory;

// Binary mode keeps carriage returns and code page bytes as they are. A file that cannot be opened
// gives an empty string, not an error.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A line end at the very end of the text adds no empty last line: "a\r\n\r\nb\r\n" gives "a", ""
// and "b".
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The viewers on a kit with scripted keys and a scripted printer; the program was
// started in `start`, the current directory is `start` too unless a test moves.
class ViewersTest : public ::testing::Test {
 protected:
  // The body runs after the members are built, so cwdGuard exists before the current directory
  // changes.
  ViewersTest() {
    fs::current_path(start.path());
    settings.StartDirectory = start.path().string();
    world.kit.SetMessageBoxColors(7, 5, 15, 5);
    world.kit.SetColors(14, 1, 0, 7);
    // The keyboard calls this before it hands out a key, so seen[k] is the screen as key k,
    // counted from 0, is about to be read: the effect of the keys before it, not of key k itself.
    world.keyboard.onRead([this](std::size_t) { seen.push_back(world.screen); });
  }

  void keys(std::initializer_list<Key> script) { world.keyboard.push(script); }
  // The length counts screen columns, not bytes of the UTF-8 result, in which a frame character
  // takes three. A key that was never read makes at() throw, which fails the test.
  std::string text(std::size_t key, int column, int row, int length) const {
    return cp437ToUtf8(seen.at(key).text(column, row, length));
  }

  // The order of the members matters. They are destroyed from the last to the first, so cwdGuard
  // goes before the two directories, and viewers, editor and channel go before the kit and the
  // printer they were built on.
  TemporaryDirectory start;
  TemporaryDirectory elsewhere;
  CurrentDirectoryGuard cwdGuard;
  KitWorld world;
  ScriptedPrinter printer;
  PrinterChannel channel{printer, world.kit};
  JobRequest settings;
  Editor editor{world.kit};
  Viewers viewers{editor, settings, channel, "", TextCommandBytes::Glyph};
  std::vector<TextScreen> seen;
};

TEST_F(ViewersTest, LesenShowsTheChosenFileUnderItsNameInItsColours) {
  std::string lines;
  for (int n = 1; n <= 30; ++n) lines += "README Zeile " + std::to_string(n) + "\r\n";
  start.write("README.TXT", lines);
  settings.FileName = "README.TXT";
  // Taken before the viewer opens and compared at the end: closing it must put back the whole
  // screen, frame and text.
  const TextScreen::SavedCells before = world.screen.saveRect(1, 1, 80, 25);
  keys({keys::Esc});
  viewers.ShowFile();

  EXPECT_EQ(text(0, 34, 1, 14), "─ README.TXT ─");
  // The title of 14 characters starts in column 34, so its two dashes stand in columns 34 and 47.
  // Columns 35 to 46 are the name and the blank on either side of it.
  for (int column = 35; column <= 46; ++column) EXPECT_EQ(seen[0].at(column, 1).attr, makeAttr(3, 1)) << column;
  EXPECT_EQ(seen[0].at(1, 1).attr, makeAttr(3, 1));
  EXPECT_EQ(text(0, 2, 2, 15), "README Zeile 1 ");
  EXPECT_EQ(text(0, 2, 24, 15), "README Zeile 23");
  EXPECT_EQ(text(0, 1, 25, 3), "└──");
  EXPECT_EQ(seen[0].at(2, 2).attr, makeAttr(14, 1));
  EXPECT_EQ(world.screen.saveRect(1, 1, 80, 25), before);
  EXPECT_EQ(settings.FileName, "README.TXT");
}

// A name shows its own characters in the title, CP437's or not; its text as decoded.
TEST_F(ViewersTest, LesenTitlesTheFileWithTheCharactersOfItsName) {
  const std::string name = "\u041F\u0440\u0438\u0432\u0435\u0442 \u20AC.txt";  // Привет €.txt
  // The literal is split after \x9F because the e that follows is a hexadecimal digit and would be
  // read as part of the escape.
  start.write(name,
              "Gr\xC3\xBC\xC3\x9F"
              "e\r\n");
  settings.FileName = name;
  settings.Encoding = SourceEncoding::Utf8;
  keys({keys::Esc});
  viewers.ShowFile();

  // Read as Unicode characters, since the Cyrillic letters have no code page 437 byte that text()
  // could return. The name has 12 characters, 16 with dashes and blanks, so the title starts in
  // column 33.
  EXPECT_EQ(seen[0].characters(33, 1, 16), U"\u2500 \u041F\u0440\u0438\u0432\u0435\u0442 \u20AC.txt \u2500");
  EXPECT_EQ(seen[0].characters(2, 2, 6), U"Gr\u00FC\u00DFe ");
}

// While a text is read, the top border names the file's path in its own characters.
TEST_F(ViewersTest, LesenNamesThePathInItsCharactersWhileItReads) {
  const std::string name = "\u20AC-\u0414\u0430.txt";  // €-Да.txt
  std::string lines;
  for (int n = 0; n <= 1024; ++n) lines += "x\r\n";  // more than the viewer reads: a box says so
  start.write(name, lines);
  settings.FileName = name;
  // The first Esc answers the box about the long text, the second leaves the viewer. The screen at
  // the first one still has the path in its border.
  keys({keys::Esc, keys::Esc});
  viewers.ShowFile();

  const std::u32string path = U"Lesen  " + std::u32string(start.path().u32string()) + U"/\u20AC-\u0414\u0430.txt";
  // The temporary directory's path has no fixed length, so a long one is compared just as far as
  // the border has room for it.
  const std::size_t shown = std::min<std::size_t>(path.size(), 78);  // the border's inside
  EXPECT_EQ(seen[0].characters(2, 1, static_cast<int>(shown)), path.substr(0, shown));
}

TEST_F(ViewersTest, HilfeShowsTheStartDirectorysHelpFileFromAnyDirectory) {
  start.write("seitwerk.doc", "Hilfe Zeile 1\r\nHilfe Zeile 2\r\n");
  fs::current_path(elsewhere.path());  // the file dialog moved on
  keys({keys::Esc});
  viewers.ShowHelp();

  // An odd width cannot be centred exactly, and the spare column goes to the left: 17 characters
  // leave 32 columns before the title and 31 after it.
  EXPECT_EQ(text(0, 33, 1, 17), "─ Hilfe - Datei ─");
  for (int column = 34; column <= 48; ++column) EXPECT_EQ(seen[0].at(column, 1).attr, makeAttr(12, 1)) << column;
  EXPECT_EQ(text(0, 2, 2, 13), "Hilfe Zeile 1");
  EXPECT_EQ(text(0, 2, 3, 13), "Hilfe Zeile 2");
  EXPECT_EQ(seen[0].at(2, 2).attr, makeAttr(7, 1));
  // Finding the help file in the start directory must not move the program there.
  EXPECT_EQ(fs::current_path(), elsewhere.path());
}

TEST_F(ViewersTest, HilfeFallsBackToTheInstalledHelpFileElseShowsAnEmptyWindow) {
  elsewhere.write("seitwerk.doc", "installierte Hilfe\n");
  Viewers installed(editor, settings, channel, elsewhere.path().string(), TextCommandBytes::Glyph);
  // One Esc for each of the three windows, so seen[0], seen[1] and seen[2] are the three help
  // screens in the order of the calls.
  keys({keys::Esc, keys::Esc, keys::Esc});
  installed.ShowHelp();
  viewers.ShowHelp();  // knows no installed copy
  EXPECT_EQ(text(0, 2, 2, 18), "installierte Hilfe");
  EXPECT_EQ(text(1, 33, 1, 17), "─ Hilfe - Datei ─");
  for (int row = 2; row <= 24; ++row) EXPECT_EQ(text(1, 2, row, 78), std::string(78, ' '));
  // Showing a help file that does not exist must not create one.
  EXPECT_FALSE(fs::exists(start.path() / "seitwerk.doc"));

  start.write("seitwerk.doc", "eigene Hilfe\n");  // the start directory's copy comes first
  installed.ShowHelp();
  // The blanks fill the text up to the 18 columns of "installierte Hilfe", so a remainder of the
  // longer line would show.
  EXPECT_EQ(text(2, 2, 2, 18), "eigene Hilfe      ");
}

TEST_F(ViewersTest, LesenBeforeAnyChoiceShowsAnEmptyTextUnderABlankTitle) {
  keys({keys::Esc});
  viewers.ShowFile();
  // With no name the title leaves the whole top border blank between its corners, without even the
  // line.
  EXPECT_EQ(text(0, 1, 1, 80), "┌" + std::string(78, ' ') + "┐");
  EXPECT_EQ(text(0, 2, 2, 78), std::string(78, ' '));
  EXPECT_TRUE(fs::is_empty(start.path())) << "no NONAME.TXT is left behind";
}

TEST_F(ViewersTest, F1PrintsTheTextThroughThePrinterChannel) {
  start.write("kurz.txt", "Erste\nZweite\n");
  settings.FileName = "kurz.txt";
  // J answers the question that F1 opens. The box is therefore on the screen of key 1, and Esc
  // then leaves the viewer.
  keys({keys::F(1), keys::character('J'), keys::Esc});
  viewers.ShowFile();
  // The printout starts with six empty lines, indents the text by ten blanks, turns the file's
  // bare line feeds into CR LF and ends the page with a form feed.
  const std::string expected = std::string("\r\n\r\n\r\n\r\n\r\n\r\n") +
                               "          Erste\r\n"
                               "          Zweite\r\n"
                               "\f";
  EXPECT_EQ(printer.text(), expected);
  EXPECT_EQ(printer.jobEnds, std::vector<std::size_t>{expected.size()});
  EXPECT_FALSE(channel.PrintingOn());
  // The two rows are joined so that the question may stand in either of them.
  const std::string box = cp437ToUtf8(seen.at(1).rowText(12)) + cp437ToUtf8(seen.at(1).rowText(13));
  EXPECT_NE(box.find("Drucken ?"), std::string::npos) << box;
}

// Printer commands and control codes of the text print as their glyphs, as in a print
// run; the printout's own line ends and form feeds stay its own.
TEST_F(ViewersTest, F1SendsNoByteOfTheTextAsAPrinterCommand) {
  start.write("befehle.txt",
              "A\x1B"
              "E\x0C"
              "B\x7F\n\x1B%-12345X@PJL\n");
  settings.FileName = "befehle.txt";
  keys({keys::F(1), keys::character('J'), keys::Esc});
  viewers.ShowFile();
  // ESC &p1X tells a PCL printer to print the next byte as a character. It goes before the escape,
  // form feed and DEL of the text, so the E after the first escape is a plain letter and no reset.
  // The closing CR LF and form feed carry no such prefix and still act.
  EXPECT_EQ(printer.text(), std::string("\r\n\r\n\r\n\r\n\r\n\r\n") +
                                "          A\x1B&p1X\x1B"
                                "E\x1B&p1X\x0C"
                                "B\x1B&p1X\x7F\r\n"
                                "          \x1B&p1X\x1B%-12345X@PJL\r\n\f");
}

// Into a PDF printer the printout is laid out as its own: one portrait page for each of
// its pages, in the printer's own 64 lines of A4, every line whole, a line too long
// for the 93 columns of the paper wrapped onto the next row.
TEST_F(ViewersTest, F1IntoAPdfGivesAPageForEachPrintoutPageAndEveryLineWhole) {
  if (const std::string missing = testing::popplerMissing(); !missing.empty()) GTEST_SKIP() << missing;
  std::string text;
  std::vector<std::string> lines;
  for (int n = 1; n <= 120; ++n) {
    lines.push_back("Zeile " + std::to_string(n) + (n == 60 ? " " + std::string(140, 'x') + " Ende" : ""));
    text += lines.back() + "\n";
  }
  start.write("lang.txt", text);
  settings.FileName = "lang.txt";
  const std::string pdf = elsewhere.file("druck.pdf");
  PdfPrinterPort pdfPrinter{pdf, PaperSize::A4, std::make_shared<CairoPdfRendering>()};
  PrinterChannel pdfChannel{pdfPrinter, world.kit};
  Viewers toPdf{editor, settings, pdfChannel, "", TextCommandBytes::Glyph};
  keys({keys::F(1), keys::character('J'), keys::Esc});
  toPdf.ShowFile();

  // The port is still alive here, so the file has to be complete once ShowFile returns, not when
  // the port is destroyed.
  const testing::PdfInfo info = testing::pdfInfo(pdf);
  ASSERT_EQ(info.pages, 3);
  EXPECT_NEAR(info.width, 595, 1);
  EXPECT_NEAR(info.height, 842, 1);
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    std::vector<std::string> expected;
    // A page takes 54 lines of the text: 1 to 54, 55 to 108 and 109 to 120. Page 2 holds the
    // wrapped line and so has 55 rows, which with the six empty ones at the top still fit into 64.
    for (int n = 54 * (page - 1) + 1; n <= std::min(120, 54 * page); ++n) {
      const std::string row = std::string(10, ' ') + lines[n - 1];
      // The margin belongs to the line before it is cut, so the wrapped rest starts at the left
      // edge without the ten blanks.
      for (std::size_t at = 0; at < row.size(); at += 93) expected.push_back(row.substr(at, 93));
    }
    std::vector<std::string> shown;
    // Empty rows are left out because the expected list has none for the top of the page.
    for (const std::string& row : testing::pdfFixedText(pdf, page, 72.0 / 12))
      if (!row.empty()) shown.push_back(cp437(row));
    ASSERT_EQ(shown.size(), expected.size());
    // The first row starts with the margin of ten, and what it is indented beyond that is the
    // offset of the page. If its text begins at column 12, counted from 0, all rows are expected 2
    // columns further right.
    const std::size_t left = shown[0].find_first_not_of(' ') - 10;  // the grid's left edge
    for (std::size_t k = 0; k < shown.size(); ++k) {
      std::string row = expected[k];
      while (!row.empty() && row.back() == ' ') row.pop_back();
      EXPECT_EQ(shown[k], std::string(left, ' ') + row);
    }
  }
}

// The name is the file's, whatever it holds: option words and blanks in it are part of it.
TEST_F(ViewersTest, LesenOpensTheNameAsChosen) {
  for (const std::string name : {"a PLAIN b.txt", " wrap=5 ", "x NOSTATUS", "trailing  "}) {
    SCOPED_TRACE(name);
    // The text repeats the name, so opening another file, say one with the blanks trimmed off,
    // would show.
    start.write(name, "Inhalt von [" + name + "]\n");
    settings.FileName = name;
    // Without this, index 0 would still be the screen of the first name.
    seen.clear();
    keys({keys::Esc});
    viewers.ShowFile();
    // "Inhalt von [" and "]" add 13 characters to the name.
    EXPECT_EQ(text(0, 2, 2, static_cast<int>(name.size()) + 13), "Inhalt von [" + name + "]");
  }
}

// "Lesen" shows the text's characters, decoded from its character set; F1 prints them
// as the page text prints in PC-8: the quotes as their look-alikes.
TEST_F(ViewersTest, LesenShowsAndPrintsTheDecodedText) {
  // No encoding is set at first, and the text is still read as UTF-8. The second line is bold by
  // overstriking: a letter, a backspace and the same letter again count as one, which leaves
  // "Bold".
  start.write("utf8.txt",
              "Gr\xC3\xBC\xC3\x9F"
              "e \xE2\x80\x9Ehier\xE2\x80\x9C\r\nB\bBo\bol\bld\bd\r\n");
  settings.FileName = "utf8.txt";
  keys({keys::F(1), keys::character('J'), keys::Esc});
  viewers.ShowFile();
  EXPECT_EQ(seen.at(0).characters(2, 2, 13), U"Grüße „hier“ ");
  EXPECT_EQ(text(0, 2, 3, 5), "Bold ");
  EXPECT_EQ(printer.text(),
            "\r\n\r\n\r\n\r\n\r\n\r\n          Gr\x81\xE1"
            "e \"hier\"\r\n          Bold\r\n\f");

  // Read as code page 437, the same bytes are one character each, so the five letters of the first
  // word take seven columns.
  settings.Encoding = SourceEncoding::Cp437;
  seen.clear();
  keys({keys::Esc});
  viewers.ShowFile();
  EXPECT_EQ(seen.at(0).text(2, 2, 7),
            "Gr\xC3\xBC\xC3\x9F"
            "e");
}

TEST_F(ViewersTest, TheOtherFunctionKeysDoNothingAndF2OpensThePrinterSettings) {
  start.write("kurz.txt", "Text\n");
  settings.FileName = "kurz.txt";
  // The seven keys before F2 are read at index 0 to 6, so seen[1] to seen[7] show what each of
  // them left behind. seen[8] is the screen after F2. The first Esc closes the settings, the
  // second the viewer.
  keys({keys::F(9), keys::F(3), keys::F(6), keys::ShiftF(1), keys::ShiftF(2), keys::ShiftF(3), keys::ShiftF(6),
        keys::F(2), keys::Esc, keys::Esc});
  viewers.ShowFile();
  for (std::size_t i = 1; i <= 7; ++i)
    EXPECT_EQ(seen[i].saveRect(1, 1, 80, 25), seen[0].saveRect(1, 1, 80, 25)) << "after key " << i;
  EXPECT_NE(cp437ToUtf8(seen.at(8).rowText(8)).find("Druckerparameter"), std::string::npos);
  EXPECT_TRUE(printer.taken.empty());
  // 59, 60 and 64 are the PC keyboard codes of F1, F2 and F6. The viewer works with this same
  // editor and its key table.
  EXPECT_EQ(editor.keyTable().find(59), EditorCommand::Print);
  EXPECT_EQ(editor.keyTable().find(60), EditorCommand::PrinterSettings);
  EXPECT_EQ(editor.keyTable().find(64), EditorCommand::Nothing);
}

TEST_F(ViewersTest, TheShippedHelpFileShowsInTheViewer) {
  const fs::path data = fs::path(SEITWERK_SOURCE_DIR) / "data";
  const std::vector<std::string> lines = splitLines(readFile(data / "seitwerk.doc"));
  // The loop below reads 23 lines by index, one for each row inside the frame.
  ASSERT_GE(lines.size(), 23u);
  Viewers shipped(editor, settings, channel, data.string(), TextCommandBytes::Glyph);
  keys({keys::Esc});
  shipped.ShowHelp();
  for (int row = 2; row <= 24; ++row) {
    std::string expected = lines[static_cast<std::size_t>(row - 2)];
    // Fills the line with blanks to the inner width of the frame, so the rest of the row must be
    // empty too. The comparison is in code page 437 bytes, as the file holds them.
    expected.resize(78, ' ');
    EXPECT_EQ(seen[0].text(2, row, 78), expected) << "row " << row;
  }
}

// In English the viewer shows the English help file where there is one, the German one
// where there is none.
TEST_F(ViewersTest, InEnglishHelpShowsTheEnglishHelpFileElseTheGerman) {
  // Has to live until both windows were shown: its destructor switches the messages back to
  // German.
  const testing::EnglishMessages english;
  const fs::path data = fs::path(SEITWERK_SOURCE_DIR) / "data";
  const std::vector<std::string> lines = splitLines(readFile(data / "seitwerk.en.doc"));
  Viewers shipped(editor, settings, channel, data.string(), TextCommandBytes::Glyph);
  elsewhere.write("seitwerk.doc", "installierte Hilfe\n");
  Viewers germanOnly(editor, settings, channel, elsewhere.path().string(), TextCommandBytes::Glyph);
  keys({keys::Esc, keys::Esc});
  shipped.ShowHelp();
  germanOnly.ShowHelp();
  EXPECT_EQ(text(0, 34, 1, 15), "─ Help - File ─");
  for (int row = 2; row <= 24; ++row) {
    std::string expected = lines[static_cast<std::size_t>(row - 2)];
    expected.resize(78, ' ');
    EXPECT_EQ(seen[0].text(2, row, 78), expected) << "row " << row;
  }
  // germanOnly has a directory without an English file, so even with English messages its German
  // text appears.
  EXPECT_EQ(text(1, 2, 2, 18), "installierte Hilfe");
}

TEST(HelpFile, TheEnglishOneIsAsciiOfAtMost78ColumnsThatCoversTheEnglishMenu) {
  const std::string bytes = readFile(fs::path(SEITWERK_SOURCE_DIR) / "data" / "seitwerk.en.doc");
  ASSERT_FALSE(bytes.empty());
  // Also refuses tabs and carriage returns. Bytes from 0x80 up fail whether char is signed or not:
  // they are either negative or greater than '~'.
  for (const char c : bytes) EXPECT_TRUE(c == '\n' || (c >= ' ' && c <= '~')) << static_cast<int>(c);
  const std::vector<std::string> lines = splitLines(bytes);
  for (std::size_t n = 0; n < lines.size(); ++n) EXPECT_LE(lines[n].size(), 78u) << "line " << n + 1;
  // The blanks around the menu words tie them to entries set apart in the text: "  Tab " is not
  // found in "Table".
  for (const char* topic :
       {"  Open ",  "  Mode ",   "  FormFeed ", "  Tab ",       "  Cut ",           "  View ",      "  Sheet ",
        "  Print ", "  Quit ",   "  Help ",     "2 p/sheet",    "4 p/sheet",        "Booklet",      "Folded",
        "--mode",   "--pages",   "--copies",    "--header",     "--line-numbers",   "--wrap",       "--encoding",
        "--paper",  "--printer", "--sides",     "--output-bin", "SEITWERK_PRINTER", "seitwerk.conf"})
    EXPECT_NE(bytes.find(topic), std::string::npos) << topic;
}

TEST(HelpFile, IsCodePage437TextOfAtMost78ColumnsThatCoversTheProgram) {
  const fs::path path = fs::path(SEITWERK_SOURCE_DIR) / "data" / "seitwerk.doc";
  const std::string bytes = readFile(path);
  ASSERT_FALSE(bytes.empty()) << path;
  EXPECT_EQ(bytes.find('\t'), std::string::npos);
  EXPECT_EQ(cp437ToUtf8(bytes).find("Ã"), std::string::npos) << "UTF-8 where code page 437 belongs";
  const std::vector<std::string> lines = splitLines(bytes);
  // In code page 437 one byte is one column, so the size of a line is its width. The carriage
  // return is already gone and does not count.
  for (std::size_t n = 0; n < lines.size(); ++n) EXPECT_LE(lines[n].size(), 78u) << "line " << n + 1;
  const std::string utf8 = cp437ToUtf8(bytes);
  for (const char* topic : {"Datei",
                            "Modus",
                            "FormFeed",
                            "Tab",
                            "Rand",
                            "Lesen",
                            "Blatt",
                            "Print",
                            "Ende",
                            "Hilfe",
                            "2 S/Blatt",
                            "4 S/Blatt",
                            "Buchmodus",
                            "Esc",
                            "kleinsten Seitennummer",
                            "SEITWERK_PRINTER",
                            "cups:NAME",
                            "device:",
                            "pdf:PFAD",
                            "file:",
                            "SEITWERK_FORMAT",
                            "treiberlose",
                            "TEMP",
                            "Strg+Q F",
                            "Drucken ?"})
    EXPECT_NE(utf8.find(topic), std::string::npos) << topic;
}

}  // namespace
}  // namespace seitwerk
