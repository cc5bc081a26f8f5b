// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/output/printer_facts.h"

#include <gtest/gtest.h>

#include "platform/ipp/ipp_message.h"
#include "printer/output/cups_printer_port.h"

namespace seitwerk {
namespace {

// Checks how facts about a printer are read from two sources: the device ID string with its
// "KEY:value;" fields, and the attributes of an IPP message. The IPP tests build a message by
// hand, pass it to printerFactsFrom() and compare the result. The paper delivery needs the most
// care, since an output tray and the default bin can both state it.
TEST(DeviceId, FieldsAreFoundByEitherNameWhateverTheCaseAndBlanks) {
  const std::string id = "MFG:Hewlett-Packard;CMD: PCL,PJL,PCL5E ;model:HP LaserJet 4050;CLS:PRINTER;";
  EXPECT_EQ(deviceIdField(id, {"MDL", "MODEL"}), "HP LaserJet 4050");
  EXPECT_EQ(deviceIdField(id, {"CMD", "COMMAND SET"}), "PCL,PJL,PCL5E");
  EXPECT_EQ(deviceIdField(id, {"DES"}), "");
  EXPECT_EQ(deviceIdField("MFG:HP", {"MFG"}), "HP") << "the last field needs no ';'";
  // Maker and model are joined with a blank, and "HP" stays although the maker is already named.
  // Without a maker the model stands alone, with no blank in front.
  EXPECT_EQ(makeAndModelOfDeviceId(id), "Hewlett-Packard HP LaserJet 4050");
  EXPECT_EQ(makeAndModelOfDeviceId("MDL:DeskJet 500;"), "DeskJet 500");
  EXPECT_EQ(makeAndModelOfDeviceId(""), "");
}

TEST(PrinterFacts, AQueuesAnswerGivesEveryFactAndTheDeliveryOfItsFirstTrayThatStatesOne) {
  using ipp::Group;
  using ipp::ValueTag;
  // The message is made as a request merely to have something to hold the printer attributes; the
  // facts are read from those.
  ipp::Message answer = ipp::Message::request(ipp::operation::GetPrinterAttributes, 1);
  answer.addStrings(Group::Printer, ValueTag::MimeMediaType, "document-format-supported",
                    {"application/pdf", "application/vnd.hp-pcl"});
  answer.addString(Group::Printer, ValueTag::Text, "printer-make-and-model", "HP LaserJet 4050");
  answer.addString(Group::Printer, ValueTag::Text, "printer-device-id", "MFG:HP;MDL:LaserJet 4050;CMD:PCL5E;");
  answer.addStrings(Group::Printer, ValueTag::Keyword, "sides-supported", {"one-sided", "two-sided-long-edge"});
  // The first tray states no delivery, so the search must go on to the second. Its faceUp then
  // outranks the default bin, which says face-down.
  answer.addStrings(Group::Printer, ValueTag::OctetString, "printer-output-tray",
                    {"type=unRemovableBin;name=top;", "type=unRemovableBin;pagedelivery=faceUp;name=rear;"});
  answer.addString(Group::Printer, ValueTag::Keyword, "output-bin-default", "face-down");
  const PrinterFacts facts = printerFactsFrom(answer);
  EXPECT_EQ(facts.documentFormats, (std::vector<std::string>{"application/pdf", "application/vnd.hp-pcl"}));
  EXPECT_EQ(facts.makeAndModel, "HP LaserJet 4050");
  EXPECT_EQ(facts.deviceId, "MFG:HP;MDL:LaserJet 4050;CMD:PCL5E;");
  EXPECT_EQ(facts.sidesSupported, (std::vector<std::string>{"one-sided", "two-sided-long-edge"}));
  EXPECT_EQ(facts.delivery, PaperDelivery::FaceUp);
}

TEST(PrinterFacts, TheDeliveryComesFromTheTrayElseTheDefaultBinElseIsUnknown) {
  struct Case {
    std::vector<std::string> trays;
    std::string bin;
    PaperDelivery delivery;
  };
  // A tray that states a delivery beats the bin, whatever the case of its key and value and with
  // or without a closing ";". A tray without the key leaves the choice to the bin. Values that
  // name neither side, such as "sideways" and "top", end as Unknown.
  const Case cases[] = {
      {{"type=unRemovableBin;pagedelivery=faceDown;"}, "face-up", PaperDelivery::FaceDown},
      {{"type=unRemovableBin;maxcapacity=100;PageDelivery=FACEUP"}, "", PaperDelivery::FaceUp},
      {{"type=unRemovableBin;name=top;"}, "face-up", PaperDelivery::FaceUp},
      {{}, "face-down", PaperDelivery::FaceDown},
      {{"pagedelivery=sideways;"}, "top", PaperDelivery::Unknown},
      {{}, "", PaperDelivery::Unknown},
  };
  for (const Case& c : cases) {
    ipp::Message answer = ipp::Message::request(ipp::operation::GetPrinterAttributes, 1);
    answer.addStrings(ipp::Group::Printer, ipp::ValueTag::OctetString, "printer-output-tray", c.trays);
    // An empty bin means that the attribute is left out altogether, not sent with an empty value.
    if (!c.bin.empty()) answer.addString(ipp::Group::Printer, ipp::ValueTag::Keyword, "output-bin-default", c.bin);
    EXPECT_EQ(printerFactsFrom(answer).delivery, c.delivery) << (c.trays.empty() ? c.bin : c.trays.front());
  }
}

}  // namespace
}  // namespace seitwerk
