// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's messages in English for as long as the object lives, from the build's
// own catalogue, as main chooses them for LANGUAGE=en; German again after it.

#include <clocale>
#include <cstdlib>
#include <string>

#include "platform/text/translation.h"

namespace seitwerk::testing {

class EnglishMessages {
 public:
  EnglishMessages() {
    ::setenv("LANGUAGE", "en", 1);
    ::setenv("LC_MESSAGES", "C.UTF-8", 1);
    ::unsetenv("LC_ALL");
    startTranslation(SEITWERK_BUILD_DIR "/po");
  }
  ~EnglishMessages() {
    ::unsetenv("LANGUAGE");
    std::setlocale(LC_MESSAGES, "C");
  }
  EnglishMessages(const EnglishMessages&) = delete;
  EnglishMessages& operator=(const EnglishMessages&) = delete;
};

}  // namespace seitwerk::testing
