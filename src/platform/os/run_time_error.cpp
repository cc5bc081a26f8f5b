// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/run_time_error.h"

#include <cerrno>

#include "platform/os/program_end.h"
#include "platform/os/visible_text.h"

namespace seitwerk {

// Turns a failure into a ProgramEnd whose status is the run-time error code and whose console text
// is a German message. An errno value passes through systemErrorCode to become a code, which
// runTimeErrorText puts into words and runTimeErrorMessage joins with the path. Nothing is printed
// here: the text travels in the exception to whoever catches it.
int systemErrorCode(int errnoValue) {
  switch (errnoValue) {
    // The system also reports ENOENT when a directory on the way is missing; a caller that wants
    // PathNotFound for that must test errno itself before it comes here.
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
    // Many causes share this code, so a read-only file system and a missing right look alike in
    // the exit status; systemErrorText keeps them apart.
    case ETXTBSY: return error_code::AccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return error_code::DiskFull;
    case ENXIO:
    case ENODEV:
    case EAGAIN: return error_code::NotReady;
    case EIO: return error_code::WriteFault;
    default: return error_code::GeneralFailure;
  }
}

// Words for the errno value itself, finer than the code: ENOMEM has a text here but only
// GeneralFailure above.
std::string systemErrorText(int errnoValue) {
  switch (errnoValue) {
    case EPERM: return "Vorgang nicht erlaubt";
    case ENOENT: return "Datei oder Verzeichnis nicht gefunden";
    case EIO: return "Ein-/Ausgabefehler";
    case ENXIO: return "Gerät oder Adresse nicht vorhanden";
    case EAGAIN: return "vorübergehend nicht verfügbar";
    case ENOMEM: return "nicht genug Speicher";
    case EACCES: return "Zugriff verweigert";
    case EBUSY: return "Gerät oder Datei belegt";
    case EEXIST: return "Datei existiert bereits";
    case ENODEV: return "kein solches Gerät";
    case ENOTDIR: return "ein Teil des Pfades ist kein Verzeichnis";
    case EISDIR: return "ist ein Verzeichnis";
    case ENFILE:
    case EMFILE: return "zu viele offene Dateien";
    case ETXTBSY: return "Datei wird gerade benutzt";
    case EFBIG: return "Datei zu groß";
    case ENOSPC: return "kein Platz mehr auf dem Datenträger";
    case EROFS: return "Dateisystem nur lesbar";
    case ENAMETOOLONG: return "Name zu lang";
    case ELOOP: return "zu viele symbolische Verknüpfungen";
    case EDQUOT: return "Speicherkontingent überschritten";
    case ECONNREFUSED: return "Verbindung abgelehnt";
    case ETIMEDOUT: return "Zeitüberschreitung";
    // The number stays in the text, so that an error without words of its own can still be looked
    // up.
    default: return "Systemfehler " + std::to_string(errnoValue);
  }
}

std::string runTimeErrorText(int code) {
  switch (code) {
    case 2: return "Datei nicht gefunden";
    case 3: return "Pfad nicht gefunden";
    case 4: return "Zu viele offene Dateien";
    case 5: return "Zugriff verweigert";
    case 6: return "Ungültiges Dateihandle";
    case 100: return "Lesefehler";
    case 101: return "Schreibfehler, Datenträger voll";
    case 150: return "Datenträger schreibgeschützt";
    case 152: return "Gerät nicht bereit";
    case 159: return "Kein Papier im Drucker";
    case 160: return "Schreibfehler bei Zugriff auf Peripheriegerät";
    case 161: return "Lesefehler bei Zugriff auf Peripheriegerät";
    case 162: return "Allgemeiner Gerätefehler";
    default: return "Systemfehler";
  }
}

// Code 152 with an empty path gives "Laufzeitfehler 152: Gerät nicht bereit"; a path follows in
// brackets, passed through visibleName first.
std::string runTimeErrorMessage(int code, std::string_view path) {
  std::string message = "Laufzeitfehler " + std::to_string(code) + ": " + runTimeErrorText(code);
  if (!path.empty()) message += " (" + visibleName(path) + ")";
  return message;
}

void raiseRunTimeError(int code, std::string_view path) {
  throw ProgramEnd(code, runTimeErrorMessage(code, path) + "\n");
}

// The explanation follows the message after a colon, and the line break is added here, so the
// caller passes it without one.
void raiseRunTimeError(int code, std::string_view path, std::string_view explanation) {
  throw ProgramEnd(code, runTimeErrorMessage(code, path) + ": " + std::string(explanation) + "\n");
}

// errno must still be that of the failed call: a caller that cleans up in between has to save and
// restore it. It is read before the message is built.
void raiseRunTimeErrorFromErrno(std::string_view path) { raiseRunTimeError(systemErrorCode(errno), path); }

}  // namespace seitwerk
