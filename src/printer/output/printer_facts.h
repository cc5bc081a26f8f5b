// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What an output says of the printer behind it, asked once when it is opened: the make
// and model, its IEEE 1284 device ID, the document formats it takes, the sides it can
// print, and whether it delivers the sheets face up or face down. Whatever the output
// cannot tell stays empty (or Unknown): a file, a PDF and a raw queue without a driver
// tell nothing. The start-up chooses the printer profile and the job format from it.

#include <string>
#include <string_view>
#include <vector>

namespace seitwerk {

enum class PaperDelivery { Unknown, FaceUp, FaceDown };

struct PrinterFacts {
  std::vector<std::string> documentFormats;  // MIME types, as IPP's document-format-supported
  std::string makeAndModel;                  // IPP's printer-make-and-model, or the ID's MFG and MDL
  std::string deviceId;                      // "MFG:HP;MDL:LaserJet 4;CMD:PCL,PJL;"
  std::vector<std::string> sidesSupported;   // IPP's keywords: one-sided, two-sided-long-edge, ...
  PaperDelivery delivery = PaperDelivery::Unknown;
};

// The words of a make and model, lower case: letters and digits, split at anything else
// ("HP LaserJet Series PCL 4/5" is hp, laserjet, series, pcl, 4, 5).
std::vector<std::string> modelWords(std::string_view model);

// One field of an IEEE 1284 device ID by any of its names ("MDL", "MODEL"), its value
// with the blanks around it trimmed; empty when the ID has none.
std::string deviceIdField(std::string_view deviceId, std::initializer_list<std::string_view> names);
// The make and model a device ID names: its manufacturer and model, with one blank between.
std::string makeAndModelOfDeviceId(std::string_view deviceId);

// The delivery an IPP printer-output-tray value states (its "pagedelivery=faceUp" or
// "faceDown"), and that of an output-bin keyword ("face-up", "face-down").
PaperDelivery deliveryOfOutputTray(std::string_view tray);
PaperDelivery deliveryOfOutputBin(std::string_view bin);

}  // namespace seitwerk
