#include "printer/output/printer_facts.h"

#include <algorithm>
#include <cctype>

namespace seitwerk {

namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) text.remove_suffix(1);
  return text;
}

bool sameWord(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The value of "key=value" among the fields of an output tray, split at ';'.
std::string_view trayField(std::string_view tray, std::string_view key) {
  while (!tray.empty()) {
    const std::size_t end = std::min(tray.find(';'), tray.size());
    const std::string_view field = tray.substr(0, end);
    const std::size_t equals = field.find('=');
    if (equals != std::string_view::npos && sameWord(field.substr(0, equals), key))
      return field.substr(equals + 1);
    tray.remove_prefix(std::min(end + 1, tray.size()));
  }
  return {};
}

}  // namespace

std::vector<std::string> modelWords(std::string_view model) {
  std::vector<std::string> words(1);
  for (char c : model) {
    if (std::isalnum(static_cast<unsigned char>(c)) != 0)
      words.back().push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    else if (!words.back().empty())
      words.emplace_back();
  }
  if (words.back().empty()) words.pop_back();
  return words;
}

std::string deviceIdField(std::string_view deviceId, std::initializer_list<std::string_view> names) {
  while (!deviceId.empty()) {
    const std::size_t end = std::min(deviceId.find(';'), deviceId.size());
    const std::string_view field = deviceId.substr(0, end);
    const std::size_t colon = field.find(':');
    if (colon != std::string_view::npos) {
      const std::string_view key = trimmed(field.substr(0, colon));
      for (std::string_view name : names)
        if (sameWord(key, name)) return std::string(trimmed(field.substr(colon + 1)));
    }
    deviceId.remove_prefix(std::min(end + 1, deviceId.size()));
  }
  return {};
}

std::string makeAndModelOfDeviceId(std::string_view deviceId) {
  const std::string make = deviceIdField(deviceId, {"MFG", "MANUFACTURER"});
  const std::string model = deviceIdField(deviceId, {"MDL", "MODEL"});
  if (make.empty() || model.empty()) return make + model;
  return make + " " + model;
}

PaperDelivery deliveryOfOutputTray(std::string_view tray) {
  const std::string_view delivery = trayField(tray, "pagedelivery");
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
