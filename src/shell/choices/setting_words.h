// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings that take one of a few words, and the one reader of them. An option of
// the call and its variable give a word alike, in any case; the option stands in front
// of the variable (OverlayEnvironment), and a refusal names the one the word came from.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/os/environment.h"

namespace seitwerk {

struct WordSetting {
  std::string variable;            // SEITWERK_DUPLEX
  std::vector<std::string> words;  // lower case, in the order the refusal lists them
  std::size_t unset = 0;           // the word an unset or empty value stands for
  // The English word beside each German one, taken alike; empty where they are the same.
  std::vector<std::string> english = {};
  // Further words taken for a word (by its index), not listed in a refusal.
  std::vector<std::pair<std::string, std::size_t>> aliases = {};
};

namespace setting_words {
// Each chooser maps the index of a word to its value, in the order given here.
inline const WordSetting kPcl{"SEITWERK_PCL", {"auto", "deskjet", "laser"}};
inline const WordSetting kPaper{"SEITWERK_PAPIER", {"a4", "letter"}};
inline const WordSetting kCharacters{"SEITWERK_ZEICHEN",
                                     {"auto", "utf-8", "latin1", "latin9", "cp1252", "cp850", "cp437"}};
inline const WordSetting kFormat{"SEITWERK_FORMAT", {"pcl", "pdf", "auto"}, 2};
inline const WordSetting kControlCodes{"SEITWERK_STEUERZEICHEN", {"zeichen", "roh"}, 0, {"glyph", "raw"}};
inline const WordSetting kDuplex{"SEITWERK_DUPLEX", {"auto", "ja", "nein"}, 0, {"", "yes", "no"}};
inline const WordSetting kStack{"SEITWERK_ABLAGE", {"auto", "oben", "unten"}, 0, {"", "face-up", "face-down"}};
inline const WordSetting kTabs{"SEITWERK_TABS", {"stopp", "fest"}, 0, {"stop", "fixed"}};
inline const WordSetting kHeader{"SEITWERK_KOPF", {"nummer", "datei"}, 0, {"number", "file"}};
inline const WordSetting kLineNumbers{"SEITWERK_NUMMERN", {"0", "1"}};
// Pages a side of a sheet (the geometry's pagesASide); 2 unless told.
inline const WordSetting kPagesASide{"SEITWERK_JE_SEITE", {"1", "2", "4"}, 1};
// 1 and 0, its words of old, stand for ganz and aus.
inline const WordSetting kWrap{
    "SEITWERK_UMBRUCH", {"ganz", "wort", "aus"}, 0, {"whole", "word", "off"}, {{"1", 0}, {"0", 2}}};
inline const WordSetting kOverstrike{"SEITWERK_UEBERDRUCK", {"betont", "schlicht"}, 0, {"emphasis", "plain"}};
inline const WordSetting kColour{"SEITWERK_FARBE", {"0", "1"}};
inline const WordSetting kFrames{"SEITWERK_RAHMEN", {"0", "1"}};
inline const WordSetting kAnsi{"SEITWERK_ANSI", {"stile", "roh"}, 0, {"styles", "raw"}};
// Its words beside the names of the languages, which the highlighting module knows
// (syntax_choice.h); so it is not among all() below, whose values are words alone.
inline const WordSetting kSyntax{"SEITWERK_SYNTAX", {"aus", "auto"}, 0, {"off", ""}};

// Every one of them, in the order above.
const std::vector<const WordSetting*>& all();
}  // namespace setting_words

// The name a configuration file gives a variable's setting: without SEITWERK_.
std::string settingName(const std::string& variable);

// The index of the word that `value` is, German or English, in any case; nothing for any
// other value.
std::optional<std::size_t> wordIndex(const WordSetting& setting, std::string_view value);

// The words in the language of the messages, in their order.
std::vector<std::string> shownWords(const WordSetting& setting);

// The words as a refusal lists them, in the language of the messages: "auto, ja und nein",
// "auto, yes and no".
std::string allowedWords(const WordSetting& setting);

// The index of the setting's word in the environment: `unset` for an unset or empty
// value; any other value that is no word of it is refused (refuseSetting).
std::size_t readWord(const Environment& environment, const WordSetting& setting);

}  // namespace seitwerk
