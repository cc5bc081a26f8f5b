// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/main_menu.h"

#include "platform/kit/screen_menu.h"
#include "platform/screen/cell_text.h"
#include "platform/text/cp437.h"
#include "platform/text/screen_text.h"
#include "platform/text/translation.h"

namespace seitwerk {

namespace {

// The file name has the cells from column 2 up to a blank before the mode label at
// column 16; a longer name ends in the picker's cut mark. The name itself stays whole.
// The blanks of "no file chosen" show as blanks.
constexpr std::size_t kNameCells = 13;
constexpr char32_t kCutMark = U'»';

std::u32string shownFileName(const std::string& name) {
  if (name.find_first_not_of(' ') == std::string::npos) return {};  // no file chosen
  return cutToCells(displayCharacters(name), kNameCells, kCutMark);
}

}  // namespace

// The menu answers with the hot key of the label on the screen, its first letter, which
// a translated label may have in another place; the actions keep their letters.
char itemLetter(std::uint8_t hotKey) {
  for (const MenuItem& item : menuItems()) {
    const std::string label = cp437(item.label);
    if (!label.empty() && upperCaseCp437(static_cast<std::uint8_t>(label.front())) == hotKey) return item.hotKey;
  }
  return static_cast<char>(hotKey);
}

const std::array<MenuItem, 10>& menuItems() {
  static const std::array<MenuItem, 10> kItems{{
      {tr("Menü", "Datei"), 5, 'D', tr("Die zu druckende Datei auswählen                       ")},
      {tr("Menü", "Modus"), 18, 'M', tr("Den Druck - Modus auswählen                            ")},
      {tr("Menü", "FormFeed"), 26, 'F', tr("Die im Original vorhandenen Seitenvorschübe akzeptieren")},
      {tr("Menü", "Tab"), 36, 'T', tr("Die Tabulatoren durch Leerzeichen ersetzen             ")},
      {tr("Menü", "Rand"), 41, 'R', tr("Anzahl der am linken Rand abzuschneidenden Zeichen     ")},
      {tr("Menü", "Lesen"), 47, 'L', tr("Gewählte Datei auf dem Bildschirm anzeigen             ")},
      {tr("Menü", "Blatt"), 54, 'B', tr("Ein einzelnes Blatt im gewählten Modus ausdrucken      ")},
      {tr("Menü", "Print"), 61, 'P', tr("Die angewählte Datei ausdrucken                        ")},
      {tr("Menü", "Ende"), 68, 'E', tr("Das Programm beenden                                   ")},
      {tr("Menü", "Hilfe"), 74, 'H', tr("Die Hilfedatei aufrufen                                ")},
  }};
  return kItems;
}

MainMenu::MainMenu(Kit& kit, JobRequest& settings, MenuActions actions)
    : kit_(kit), settings_(settings), actions_(std::move(actions)) {}

void MainMenu::run() {
  while (cycle() != 'E') {
  }
}

char MainMenu::cycle() {
  buildLabels();
  drawMenuBar();
  drawSettingsRow();
  drawPrinterState();
  const char letter = itemLetter(ScreenMenu(kit_, 1, 1, 80, 1, 0, 7));
  dispatch(letter);
  return letter;
}

void MainMenu::ShowMenuHelp() {
  // The texts are converted from UTF-8 once, at the first call, and kept. All are 55 cells wide,
  // so each one fully covers the one before it.
  static const auto kHelpTexts = [] {
    std::array<std::string, 10> texts;
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = cp437(menuItems()[i].help);
    return texts;
  }();
  const int item = kit_.menu().item;
  if (item >= 1 && item <= 10) kit_.Say(15, 16, kHelpTexts[static_cast<std::size_t>(item - 1)]);
  kit_.ColorArea(15, 16, 55, 11, 1);
}

namespace {

// Where row 3 names the sheets' layout and the wrapping where they are not the defaults,
// and where it says that the pages are framed, in the cells free before the sheet number.
constexpr int kLayoutColumn = 58;
constexpr int kFramesColumn = 46;

}  // namespace

void MainMenu::buildLabels() {
  switch (settings_.PrintMode) {
    case print_mode::TwoUp: modeLabel_ = tr("2 S/Blatt"); break;
    case print_mode::FourUp: modeLabel_ = duplex_ ? tr("4 S/Duplex") : tr("4 S/Blatt"); break;
    case print_mode::Booklet: modeLabel_ = duplex_ ? tr("Buch/Duplex") : tr("Buchmodus"); break;
    case print_mode::Folded: modeLabel_ = duplex_ ? tr("Heft/Duplex") : tr("Heftmodus"); break;
    default: break;  // keeps the label it had
  }
  formFeedLabel_ = settings_.FormFeed ? tr(" Ja ") : tr("Nein");
  framesLabel_ = settings_.Listing.Frames ? tr("Rahmen") : "";
  layoutLabel_.clear();
  if (settings_.PagesASide != 2) layoutLabel_ = std::to_string(settings_.PagesASide) + tr(" je Seite");
  if (settings_.Listing.Wrap != LineWrap::Whole) {
    if (!layoutLabel_.empty()) layoutLabel_ += " ";
    layoutLabel_ += settings_.Listing.Wrap == LineWrap::AtWord ? tr("Umbruch wort") : tr("Umbruch aus");
  }
}

void MainMenu::drawMenuBar() {
  kit_.ClearEol(1, 1);
  for (const MenuItem& item : menuItems()) {
    kit_.Say(item.column, 1, item.label);
    // Colours just the first cell of the label, which is the item's hot key.
    kit_.ColorArea(item.column, 1, 1, 12, 1);
  }
}

void MainMenu::drawSettingsRow() {
  kit_.ClearEol(1, 3);
  kit_.Say(2, 3, shownFileName(settings_.FileName));
  kit_.Say(16, 3, modeLabel_);
  kit_.Say(28, 3, formFeedLabel_);
  kit_.Say(37, 3, rightAligned(settings_.TabWidth, 2));
  kit_.Say(42, 3, rightAligned(settings_.MarginTrim, 2));
  if (!framesLabel_.empty()) kit_.Say(kFramesColumn, 3, framesLabel_);
  if (!layoutLabel_.empty()) kit_.Say(kLayoutColumn, 3, layoutLabel_);
}

void MainMenu::drawPrinterState() {
  const bool ready = !actions_.printerReady || actions_.printerReady();
  if (ready) {
    kit_.ClearEol(1, 17);
    return;
  }
  kit_.Say(28, 17, tr("Drucker nicht bereit !"));
  kit_.ColorArea(28, 17, 22, 12, 1);
  kit_.Say(54, 3, rightAligned(settings_.SheetNumber, 3));
}

void MainMenu::dispatch(char letter) {
  // Calling an empty std::function would throw, so an item without an action is passed over here.
  auto run = [](const std::function<void()>& action) {
    if (action) action();
  };
  switch (letter) {
    case 'D': run(actions_.selectFile); break;
    case 'M': run(actions_.selectPrintMode); break;
    // The form feed is a plain switch without a dialog; the next cycle shows its new state.
    case 'F': settings_.FormFeed = !settings_.FormFeed; break;
    case 'T': run(actions_.selectTabWidth); break;
    case 'R': run(actions_.selectMarginTrim); break;
    case 'L': run(actions_.showFile); break;
    case 'B': run(actions_.printSheet); break;
    case 'P': run(actions_.printFile); break;
    case 'H': run(actions_.showHelp); break;
    default: break;  // "E" and Esc
  }
}

}  // namespace seitwerk
