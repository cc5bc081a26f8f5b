// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/kit/error_halt.h"

#include "platform/os/program_end.h"
#include "platform/text/cp437.h"
#include "platform/text/translation.h"

namespace seitwerk {

// Turns an error code into its German or translated text and ends the program with a halt screen.
// ErrorHalt reads the error stored in the kit, builds one list of CP437 lines, draws that list
// cell by cell and then reuses it as UTF-8 for the console text of the exception it throws.
std::string kitErrorText(int code) {
  switch (code) {
    case 160: return cp437(tr("Schreibfehler bei Zugriff auf Peripheriegerät"));
    case 162: return cp437(tr("Allgemeiner Fehler bei Zugriff auf Peripheriegerät"));
    case 217: return cp437(tr("Zu wenig Platz im Arbeitsspeicher"));
    default: return cp437(tr("Unbekannter Fehler"));
  }
}

void ErrorHalt(Kit& kit) {
  TextScreen& screen = kit.screen();
  const KitError& error = kit.error();

  // Starts with one line, so back() is valid for the first character and an empty message still
  // takes up a blank row.
  std::vector<std::string> messageLines{""};
  for (char c : error.message) {
    if (c == '\n')
      messageLines.emplace_back();
    else
      messageLines.back().push_back(c);
  }
  const int m = static_cast<int>(messageLines.size());

  std::vector<std::string> lines{
      "", tr("Programmhalt."),
      tr("Fehler Nr. ") + rightAligned(error.code, 3) + " (" + kitErrorText(error.code) + ")"};
  lines.insert(lines.end(), messageLines.begin(), messageLines.end());
  lines.push_back(std::string(80, '-'));

  kit.speaker().tone(800, 100);
  const std::uint8_t attr = makeAttr(14, 0);
  // The list holds m + 4 lines, so one blank row stays below the rule: a message of two lines
  // fills rows 1 to 7 and the cursor goes to row 8.
  screen.fill(1, 1, screen.columns(), m + 5, Cell{' ', attr});
  for (std::size_t i = 0; i < lines.size(); ++i)
    for (std::size_t c = 0; c < lines[i].size() && c < 80; ++c)
      screen.put(static_cast<int>(c) + 1, static_cast<int>(i) + 1,
                 Cell{cp437ToUnicode(static_cast<std::uint8_t>(lines[i][c])), attr});
  screen.setCursor(1, m + 6);
  screen.presentNow();

  std::string console;
  for (const std::string& line : lines) console += cp437ToUtf8(line) + "\n";
  throw ProgramEnd(error.code, console);
}

}  // namespace seitwerk
