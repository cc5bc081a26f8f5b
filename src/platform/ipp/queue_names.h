// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a queue is named to the scheduler: by its URI in a request, and by the resource
// the request is posted to. The name is percent-encoded in both, as the CUPS tools do,
// so that any name a scheduler gives a queue ("50%off", "Drücker") reaches it.

#include <string>
#include <string_view>

namespace seitwerk::ipp {

// A byte below 0x20 or DEL: a name holding one is refused, never sent (in a header it
// would end the line, and a scheduler's name for a queue never has one).
bool hasControlCharacter(std::string_view text);
// Every byte but the unreserved ones (letters, digits, "-._~") as %XX.
std::string percentEncoded(std::string_view text);
// "ipp://localhost/printers/NAME"
std::string queueUri(std::string_view queue);
// "/printers/NAME"
std::string queueResource(std::string_view queue);

}  // namespace seitwerk::ipp
