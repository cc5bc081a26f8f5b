// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/run_time_error.h"

#include <cerrno>

#include "platform/os/program_end.h"
#include "platform/os/visible_text.h"
#include "platform/text/translation.h"

namespace seitwerk {

// Turns an error into the exception that ends the program. An errno is first mapped to a run-time
// error code; the code then gets its text and, where there is one, the path, and is also the exit
// status that the thrown ProgramEnd carries. The system's own wording for an errno stands apart
// from this path and keeps distinctions that the mapping drops.
int systemErrorCode(int errnoValue) {
  switch (errnoValue) {
    // A missing directory on the way gives ENOENT as well, so a caller that knows it was the
    // directory picks PathNotFound itself, as raiseMakeError does.
    case ENOENT: return error_code::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return error_code::PathNotFound;
    case EMFILE:
    case ENFILE: return error_code::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
    case ENOTEMPTY:
    case EBUSY:
    case ETXTBSY: return error_code::AccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return error_code::DiskFull;
    case ENXIO:
    case ENODEV:
    // On Linux EWOULDBLOCK is the same number, so it is answered here too; a case of its own would
    // not compile.
    case EAGAIN: return error_code::NotReady;
    case EIO: return error_code::WriteFault;
    default: return error_code::GeneralFailure;
  }
}

std::string systemErrorText(int errnoValue) {
  switch (errnoValue) {
    case EPERM: return tr("Vorgang nicht erlaubt");
    case ENOENT: return tr("Datei oder Verzeichnis nicht gefunden");
    case EIO: return tr("Ein-/Ausgabefehler");
    case ENXIO: return tr("Gerät oder Adresse nicht vorhanden");
    case EAGAIN: return tr("vorübergehend nicht verfügbar");
    case ENOMEM: return tr("nicht genug Speicher");
    case EACCES: return tr("Zugriff verweigert");
    case EBUSY: return tr("Gerät oder Datei belegt");
    case EEXIST: return tr("Datei existiert bereits");
    case ENODEV: return tr("kein solches Gerät");
    case ENOTDIR: return tr("ein Teil des Pfades ist kein Verzeichnis");
    case EISDIR: return tr("ist ein Verzeichnis");
    case ENFILE:
    case EMFILE: return tr("zu viele offene Dateien");
    case ETXTBSY: return tr("Datei wird gerade benutzt");
    case EFBIG: return tr("Datei zu groß");
    case ENOSPC: return tr("kein Platz mehr auf dem Datenträger");
    case EROFS: return tr("Dateisystem nur lesbar");
    case ENAMETOOLONG: return tr("Name zu lang");
    case ELOOP: return tr("zu viele symbolische Verknüpfungen");
    case EDQUOT: return tr("Speicherkontingent überschritten");
    case ECONNREFUSED: return tr("Verbindung abgelehnt");
    case ETIMEDOUT: return tr("Zeitüberschreitung");
    // The number keeps an unlisted error identifiable: EINTR ends up here as "Systemfehler 4" in
    // the German text.
    default: return tr("Systemfehler ") + std::to_string(errnoValue);
  }
}

std::string runTimeErrorText(int code) {
  switch (code) {
    case 2: return tr("Datei nicht gefunden");
    case 3: return tr("Pfad nicht gefunden");
    case 4: return tr("Zu viele offene Dateien");
    case 5: return tr("Zugriff verweigert");
    case 6: return tr("Ungültiges Dateihandle");
    case 100: return tr("Lesefehler");
    case 101: return tr("Schreibfehler, Datenträger voll");
    case 150: return tr("Datenträger schreibgeschützt");
    case 152: return tr("Gerät nicht bereit");
    case 159: return tr("Kein Papier im Drucker");
    case 160: return tr("Schreibfehler bei Zugriff auf Peripheriegerät");
    case 161: return tr("Lesefehler bei Zugriff auf Peripheriegerät");
    case 162: return tr("Allgemeiner Gerätefehler");
    // No number is needed in this text, as runTimeErrorMessage puts the code in front of it.
    default: return tr("Systemfehler");
  }
}

std::string runTimeErrorMessage(int code, std::string_view path) {
  std::string message = tr("Laufzeitfehler ") + std::to_string(code) + ": " + runTimeErrorText(code);
  // Without a path the parentheses go too: code 5 alone reads "Laufzeitfehler 5: Zugriff
  // verweigert" in German.
  if (!path.empty()) message += " (" + visibleName(path) + ")";
  return message;
}

void raiseRunTimeError(int code, std::string_view path) {
  // Being thrown, it unwinds the stack, so a FileDescriptor or LockFile on the way still lets go.
  throw ProgramEnd(code, runTimeErrorMessage(code, path) + "\n");
}

void raiseRunTimeError(int code, std::string_view path, std::string_view explanation) {
  throw ProgramEnd(code, runTimeErrorMessage(code, path) + ": " + std::string(explanation) + "\n");
}

// errno must still be the failed call's: cleaning up before this needs it saved and put back, as
// makeRunDirectory does around its rmdir.
void raiseRunTimeErrorFromErrno(std::string_view path) { raiseRunTimeError(systemErrorCode(errno), path); }

}  // namespace seitwerk
