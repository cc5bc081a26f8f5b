// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/translation.h"

#include <libintl.h>

#include <clocale>
#include <string>

namespace seitwerk {

namespace {
constexpr const char* kDomain = "seitwerk";
}

void startTranslation(const std::string& catalogueDirectory) {
  // Only the messages follow the locale: the character classes and the numbers that
  // the program writes into printer commands and PDF files stay the C locale's.
  std::setlocale(LC_MESSAGES, "");
  bindtextdomain(kDomain, catalogueDirectory.c_str());
  bind_textdomain_codeset(kDomain, "UTF-8");
  textdomain(kDomain);
}

const char* tr(const char* german) {
  // The empty id is the catalogue's own header, never a text of the program.
  if (german == nullptr || *german == '\0') return german;
  return dgettext(kDomain, german);
}

const char* tr(const char* context, const char* german) {
  // As pgettext keeps them: the context and the text, parted by EOT.
  const std::string key = std::string(context) + '\004' + german;
  const char* found = dgettext(kDomain, key.c_str());
  return found == key.c_str() ? german : found;
}

}  // namespace seitwerk
