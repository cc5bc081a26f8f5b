// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/output/pdf_module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/os/exit_status.h"
#include "platform/os/program_end.h"
#include "platform/pdf/pdf_module_entry.h"
#include "platform/text/translation.h"

namespace seitwerk {

namespace {

using Entry = PdfRendering* (*)(std::string*);

// Does not return, so the code after each check in loadPdfRendering() can rely on the pointer it
// tested.
[[noreturn]] void refuse(const std::string& why) {
  throw ProgramEnd(kRefusedSettingStatus, "seitwerk: " + why + "\n");
}

}  // namespace

std::vector<std::string> pdfModuleCandidates() {
  namespace fs = std::filesystem;
  std::vector<std::string> places;
  std::error_code error;
  // The link gives the running program's own path, whatever the working directory. If it cannot be
  // read, only the build directory is left to try.
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    // Normalising works on the text alone: /usr/bin/../lib/x becomes /usr/lib/x, in the refusal's
    // list too.
    places.push_back((exe.parent_path() / SEITWERK_PDF_MODULE_INSTALL_DIR / SEITWERK_PDF_MODULE_FILE)
                         .lexically_normal()
                         .string());
    places.push_back((exe.parent_path() / SEITWERK_PDF_MODULE_FILE).string());
  }
  places.push_back((fs::path(SEITWERK_PDF_MODULE_BUILD_DIR) / SEITWERK_PDF_MODULE_FILE).string());
  return places;
}

std::shared_ptr<PdfRendering> loadPdfRendering(const std::vector<std::string>& places) {
  const std::string* found = nullptr;
  // The first readable file settles the choice: if it then fails to load, the program ends and
  // later places are not tried.
  for (const std::string& place : places)
    if (::access(place.c_str(), R_OK) == 0) {
      found = &place;
      break;
    }
  if (!found) {
    std::string list;
    for (const std::string& place : places) list += (list.empty() ? "" : ", ") + place;
    refuse(tr("Für die PDF-Ausgabe fehlt das Modul ") + std::string(SEITWERK_PDF_MODULE_FILE) + tr(" (gesucht: ") +
           list + tr("). Ein Drucker als Datei (file:PFAD) geht ohne es."));
  }
  // Never unmapped again: fontconfig and cairo keep caches whose destructors must stay.
  void* handle = ::dlopen(found->c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle)
    refuse(tr("Das PDF-Modul \"") + *found + tr("\" kann nicht geladen werden: ") + ::dlerror() +
           tr(". Es braucht cairo und fontconfig (Debian-Pakete libcairo2, libfontconfig1)."));
  const auto entry = reinterpret_cast<Entry>(::dlsym(handle, SEITWERK_PDF_MODULE_ENTRY_NAME));
  if (!entry) {
    ::dlclose(handle);
    refuse(tr("Das PDF-Modul \"") + *found + tr("\" passt nicht zu diesem Programm (es fehlt ") +
           SEITWERK_PDF_MODULE_ENTRY_NAME + ").");
  }
  std::string message;
  PdfRendering* rendering = entry(&message);
  if (!rendering) {
    ::dlclose(handle);
    // The module's message goes out as it stands, without the prefix and line end that refuse()
    // adds.
    throw ProgramEnd(kRefusedSettingStatus, message);
  }
  // The deleter carries the handle, so the rendering is destroyed before its hold on the module is
  // given up. The last owner to let go runs it.
  return std::shared_ptr<PdfRendering>(rendering, [handle](PdfRendering* done) {
    delete done;
    ::dlclose(handle);
  });
}

}  // namespace seitwerk
