// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ipp/cups_library.h"

#include <dlfcn.h>

#include <string>

#include "platform/text/translation.h"

namespace seitwerk::ipp {

CupsLibrary::CupsLibrary() {
  // Never unmapped again: libcups keeps thread-specific data whose destructors must stay.
  handle_ = ::dlopen(kFileName, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle_) throw Missing(::dlerror());
    // NOLINTBEGIN(bugprone-macro-parentheses): the argument is a name, pasted as one
#define SEITWERK_CUPS_RESOLVE(name)                                    \
  name = reinterpret_cast<decltype(&::name)>(::dlsym(handle_, #name)); \
  if (!name) throw Missing(tr("es fehlt ") + std::string(#name));
  SEITWERK_CUPS_FUNCTIONS(SEITWERK_CUPS_RESOLVE)
#undef SEITWERK_CUPS_RESOLVE
  // NOLINTEND(bugprone-macro-parentheses)
}

CupsLibrary::~CupsLibrary() {
  if (handle_) ::dlclose(handle_);
}

}  // namespace seitwerk::ipp
