// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Run-time errors: a failed file or device operation ends the program at once with
// the system's error number as exit status and a German message naming the file.
// Numbers follow the DOS error codes (2 file not found, 3 path not found, 5 access
// denied, 101 disk full, 150 + n for the critical errors: 152 not ready, 159 out of
// paper, 160 write fault, 162 general failure).

#include <string>
#include <string_view>

namespace seitwerk {

namespace error_code {
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int TooManyOpenFiles = 4;
constexpr int AccessDenied = 5;
constexpr int DiskFull = 101;
constexpr int DiskReadError = 100;
constexpr int NotReady = 152;
constexpr int OutOfPaper = 159;
constexpr int WriteFault = 160;
constexpr int GeneralFailure = 162;
}  // namespace error_code

// The DOS error number for an errno value.
int systemErrorCode(int errnoValue);
// The German text of a run-time error number.
std::string runTimeErrorText(int code);
// What the system's error number says, in German, for a message that gives the cause
// itself (where strerror would give English): "Zugriff verweigert", ... A number without
// a text of its own gives "Systemfehler N".
std::string systemErrorText(int errnoValue);
// The console text of a run-time error: "Laufzeitfehler 2: Datei nicht gefunden (PATH)".
std::string runTimeErrorMessage(int code, std::string_view path);

// Ends the program with that run-time error (throws ProgramEnd).
[[noreturn]] void raiseRunTimeError(int code, std::string_view path);
// The same, with a sentence after the path that says what went wrong and what to do:
// "Laufzeitfehler 5: Zugriff verweigert (PATH): EXPLANATION".
[[noreturn]] void raiseRunTimeError(int code, std::string_view path, std::string_view explanation);
// Ends the program with the run-time error for errno as it stands now.
[[noreturn]] void raiseRunTimeErrorFromErrno(std::string_view path);

}  // namespace seitwerk
