#include "printer/channel/printer_channel.h"

namespace seitwerk {

void PrintError(Kit& kit, int code, std::string_view message) {
  // The kit keeps a message of at most 255 characters.
  kit.raiseError(code, message.substr(0, 255));
}

}  // namespace seitwerk
