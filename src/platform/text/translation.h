// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's texts in the language that the user's locale asks for, through GNU
// gettext. The German texts, in UTF-8, are the message ids: where no catalogue answers
// (C, POSIX, a German locale), a text comes back exactly as it was written. A text
// comes back in UTF-8 too, so that the screen turns it into its cells as before.

#include <string>

namespace seitwerk {

// Chooses the language of the messages from the environment, as any gettext program
// does (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), with the catalogues below the directory
// given (LANG/LC_MESSAGES/seitwerk.mo). Called once, by main, before any text is shown.
void startTranslation(const std::string& catalogueDirectory);

// The text for the user in the chosen language; the German one itself without a
// catalogue. The pointer lives as long as the program.
const char* tr(const char* german);
// The same for a short text whose German word stands for other words elsewhere: the
// context, a German word too, tells them apart in the catalogue ("Menü", "Blatt").
const char* tr(const char* context, const char* german);

}  // namespace seitwerk
