// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/output/printer_facts.h"

#include <algorithm>
#include <cctype>

#include "platform/text/ascii_text.h"

namespace seitwerk {

namespace {

// The value of the field named by one of `names` among the fields split at ';', each
// a name, the separator and a value; blanks around either are not part of it.
std::string_view namedField(std::string_view fields, char separator, std::initializer_list<std::string_view> names) {
  // Fields are taken in the order of the string, not of `names`: "MODEL:A;MDL:B" asked for MDL or
  // MODEL gives A.
  while (!fields.empty()) {
    // Without a further ';' find() gives npos, and min() makes that the whole rest, so the last
    // field needs no ';' after it.
    const std::size_t end = std::min(fields.find(';'), fields.size());
    const std::string_view field = fields.substr(0, end);
    const std::size_t at = field.find(separator);
    if (at != std::string_view::npos) {
      const std::string_view key = trimmed(field.substr(0, at));
      for (std::string_view name : names)
        if (sameWord(key, name)) return trimmed(field.substr(at + 1));
    }
    // The last field may have no ';' to take off: end + 1 would then exceed the size, which
    // remove_prefix() does not allow.
    fields.remove_prefix(std::min(end + 1, fields.size()));
  }
  return {};
}

}  // namespace

std::vector<std::string> modelWords(std::string_view model) {
  // Starts with one open, empty word, so that back() is valid from the first character on.
  std::vector<std::string> words(1);
  for (char c : model) {
    if (std::isalnum(static_cast<unsigned char>(c)) != 0)
      words.back().push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    else if (!words.back().empty())
      words.emplace_back();
  }
  // An empty model, or one that ends in a separator, leaves the open word empty: "HP " gives just
  // hp.
  if (words.back().empty()) words.pop_back();
  return words;
}

std::string deviceIdField(std::string_view deviceId, std::initializer_list<std::string_view> names) {
  return std::string(namedField(deviceId, ':', names));
}

std::string makeAndModelOfDeviceId(std::string_view deviceId) {
  const std::string make = deviceIdField(deviceId, {"MFG", "MANUFACTURER"});
  const std::string model = deviceIdField(deviceId, {"MDL", "MODEL"});
  // With one of the two missing, the sum is the other alone, without a stray blank.
  if (make.empty() || model.empty()) return make + model;
  return make + " " + model;
}

PaperDelivery deliveryOfOutputTray(std::string_view tray) {
  const std::string_view delivery = namedField(tray, '=', {"pagedelivery"});
  if (sameWord(delivery, "faceUp")) return PaperDelivery::FaceUp;
  if (sameWord(delivery, "faceDown")) return PaperDelivery::FaceDown;
  return PaperDelivery::Unknown;
}

PaperDelivery deliveryOfOutputBin(std::string_view bin) {
  if (bin == "face-up") return PaperDelivery::FaceUp;
  if (bin == "face-down") return PaperDelivery::FaceDown;
  return PaperDelivery::Unknown;
}

}  // namespace seitwerk
