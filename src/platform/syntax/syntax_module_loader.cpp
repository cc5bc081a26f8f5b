// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/syntax/syntax_module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/os/exit_status.h"
#include "platform/os/program_end.h"
#include "platform/text/translation.h"

namespace seitwerk {

namespace {

using Entry = SyntaxHighlighting* (*)(std::string*);

// Ends the run by exception and does not return, so code after a failed check can use what was
// checked, such as *found below.
[[noreturn]] void refuse(const std::string& why) {
  throw ProgramEnd(kRefusedSettingStatus, "seitwerk: " + why + "\n");
}

// Yields a pointer into `places`, valid only while the caller's vector is unchanged, or null when
// the list is empty or no entry is readable. Only read access is tested; whether the file is a
// loadable module shows at dlopen.
const std::string* firstReadable(const std::vector<std::string>& places) {
  for (const std::string& place : places)
    if (::access(place.c_str(), R_OK) == 0) return &place;
  return nullptr;
}

// The library, for the module's symbols: global, and never unmapped again, since its
// definitions and regular expressions keep caches whose destructors must stay.
void openLibrary(const std::string& library) {
  if (::dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE) == nullptr)
    refuse(tr("Für --syntax fehlt die Bibliothek ") + library + tr(" (Debian-Paket ") +
           SEITWERK_SYNTAX_LIBRARY_PACKAGE + tr(", ab Debian 13 ") + SEITWERK_SYNTAX_LIBRARY_PACKAGE_NEXT +
           tr("); bitte installieren. Ohne --syntax geht der Druck ohne sie."));
}

}  // namespace

std::vector<std::string> syntaxModuleCandidates() {
  namespace fs = std::filesystem;
  std::vector<std::string> places;
  std::error_code error;
  // When the link cannot be read, the error code is set instead of an exception thrown, and the
  // build directory is the one place left.
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    places.push_back((exe.parent_path() / SEITWERK_SYNTAX_MODULE_INSTALL_DIR / SEITWERK_SYNTAX_MODULE_FILE)
                         .lexically_normal()
                         .string());
    places.push_back((exe.parent_path() / SEITWERK_SYNTAX_MODULE_FILE).string());
  }
  places.push_back((fs::path(SEITWERK_SYNTAX_MODULE_BUILD_DIR) / SEITWERK_SYNTAX_MODULE_FILE).string());
  return places;
}

std::shared_ptr<SyntaxHighlighting> loadSyntaxHighlighting(const std::vector<std::string>& places,
                                                           const std::string& library) {
  const std::string* found = firstReadable(places);
  if (!found) {
    std::string list;
    for (const std::string& place : places) list += (list.empty() ? "" : ", ") + place;
    refuse(tr("Für --syntax fehlt das Modul ") + std::string(SEITWERK_SYNTAX_MODULE_FILE) + tr(" (gesucht: ") +
           list + tr("). Es braucht das Debian-Paket ") + SEITWERK_SYNTAX_LIBRARY_PACKAGE + tr(" (ab Debian 13 ") +
           SEITWERK_SYNTAX_LIBRARY_PACKAGE_NEXT + tr("); ohne --syntax geht der Druck ohne es."));
  }
  // The library has to come first: RTLD_NOW binds the module's symbols during its own dlopen, and
  // they are found among those this call made global.
  openLibrary(library);
  void* handle = ::dlopen(found->c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) refuse(tr("Das Syntax-Modul \"") + *found + tr("\" kann nicht geladen werden: ") + ::dlerror() + ".");
  const auto entry = reinterpret_cast<Entry>(::dlsym(handle, SEITWERK_SYNTAX_MODULE_ENTRY_NAME));
  if (!entry) {
    ::dlclose(handle);
    refuse(tr("Das Syntax-Modul \"") + *found + tr("\" passt nicht zu diesem Programm (es fehlt ") +
           SEITWERK_SYNTAX_MODULE_ENTRY_NAME + ").");
  }
  std::string message;
  SyntaxHighlighting* highlighting = entry(&message);
  if (!highlighting) {
    ::dlclose(handle);
    // The module's own message is passed on as it stands, without the "seitwerk: " that refuse()
    // would put in front.
    throw ProgramEnd(kRefusedSettingStatus, message);
  }
  // The object goes before the handle because its destructor may run code from the module.
  // RTLD_NODELETE keeps the module mapped after dlclose, which then only gives up the reference.
  return std::shared_ptr<SyntaxHighlighting>(highlighting, [handle](SyntaxHighlighting* done) {
    delete done;
    ::dlclose(handle);
  });
}

}  // namespace seitwerk
