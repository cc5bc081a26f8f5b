#include "platform/os/run_time_error.h"

#include <cerrno>

#include "platform/os/program_end.h"
#include "platform/os/visible_text.h"

namespace seitwerk {

int systemErrorCode(int errnoValue) {
  switch (errnoValue) {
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
    case EAGAIN: return error_code::NotReady;
    case EIO: return error_code::WriteFault;
    default: return error_code::GeneralFailure;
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

std::string runTimeErrorMessage(int code, std::string_view path) {
  std::string message = "Laufzeitfehler " + std::to_string(code) + ": " + runTimeErrorText(code);
  if (!path.empty()) message += " (" + visibleName(path) + ")";
  return message;
}

void raiseRunTimeError(int code, std::string_view path) {
  throw ProgramEnd(code, runTimeErrorMessage(code, path) + "\n");
}

void raiseRunTimeError(int code, std::string_view path, std::string_view explanation) {
  throw ProgramEnd(code, runTimeErrorMessage(code, path) + ": " + std::string(explanation) + "\n");
}

void raiseRunTimeErrorFromErrno(std::string_view path) {
  raiseRunTimeError(systemErrorCode(errno), path);
}

}  // namespace seitwerk
