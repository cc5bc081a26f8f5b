/*
 * Loads libcups at run time and fills one function pointer for each name in
 * SEITWERK_CUPS_FUNCTIONS, throwing ProgramEnd at the first that cannot be found.
 */
#include "platform/printer_port/cups_library.h"

#include <dlfcn.h>

#include "platform/os/program_end.h"
#include "platform/printer_port/open_printer_port.h"

namespace seitwerk {

namespace {

[[noreturn]] void missing(const std::string& what) {
  throw ProgramEnd(kUnusablePrinterStatus,
                   "seitwerk: Für eine CUPS-Warteschlange wird die CUPS-Bibliothek " +
                       std::string(CupsLibrary::kFileName) + " gebraucht (Paket libcups2): " + what +
                       ". Ein Drucker als Datei (file:PFAD) oder Gerät (/dev/...) geht ohne sie.\n");
}

}  // namespace

CupsLibrary::CupsLibrary() {
  // Never unmapped again: libcups keeps thread-specific data whose destructors must stay.
  handle_ = ::dlopen(kFileName, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle_) missing(::dlerror());
// The operand of decltype is not evaluated, so the CUPS headers give each pointer its type without
// the program having to link against libcups.
#define SEITWERK_CUPS_RESOLVE(name)                                    \
  name = reinterpret_cast<decltype(&::name)>(::dlsym(handle_, #name)); \
  if (!name) missing("es fehlt " #name);
  SEITWERK_CUPS_FUNCTIONS(SEITWERK_CUPS_RESOLVE)
#undef SEITWERK_CUPS_RESOLVE
}

CupsLibrary::~CupsLibrary() {
  // Because of RTLD_NODELETE this gives back the handle but leaves the library mapped.
  if (handle_) ::dlclose(handle_);
}

}  // namespace seitwerk
