// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's files in a directory that others may share (TEMP, /tmp) are only ever
// the user's own: an entry of the user's own kind is used, anything else under the name
// (another user's, a link, a device) is never opened, and the program ends with a
// message that names the entry and what to do.

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace seitwerk {

bool isOwnRegularFile(const struct stat& info);
// The same for the user of that number (read once by a caller that looks at many).
bool isOwnRegularFile(const struct stat& info, uid_t user);

// What is wrong with an entry that is not the user's own regular file, for a message:
// "ist ein symbolischer Verweis", "ist keine gewöhnliche Datei" or "gehört einem
// anderen Benutzer".
std::string_view foreignFileText(const struct stat& info);

// Ends the program with run-time error 5 naming the path: `entry` (what the program
// wanted it for: "der Name der Seitendatei") + " " + `what` + ", with the advice to
// remove it or to point TEMP at a directory of the user's own.
[[noreturn]] void refuseEntry(std::string_view path, std::string_view entry, std::string_view what);

}  // namespace seitwerk
