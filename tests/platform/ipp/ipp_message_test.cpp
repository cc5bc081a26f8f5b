// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ipp/ipp_message.h"

#include <cups/ipp.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

// libcups serves here as the reference: what it writes is what a scheduler reads and
// writes, so ours must give the same octets and read the same attributes from them.

namespace seitwerk::ipp {
namespace {

using Strings = std::vector<std::string>;

// Serializes a libcups message and takes ownership of it: the message is deleted here, so the
// caller's pointer is dead afterwards and only the returned octets remain.
std::string written(ipp_t* message) {
  std::string out;
  // A lambda without captures converts to the plain function pointer libcups wants, so the target
  // string has to travel through the context argument. Returning the full count tells libcups that
  // nothing is left over to send again.
  const ipp_iocb_t append = [](void* context, ipp_uchar_t* buffer, size_t bytes) -> ssize_t {
    static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(buffer), bytes);
    return static_cast<ssize_t>(bytes);
  };
  // IPP_STATE_DATA is the state reached once the end tag is out; any other state means a partial
  // message. EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
  // value, and the delete below must still run.
  EXPECT_EQ(ippWriteIO(&out, append, 1, nullptr, message), IPP_STATE_DATA);
  ippDelete(message);
  return out;
}

// Octets are pushed one at a time so that zeros stay in the string, where a C string literal would
// end at the first one. The cast lets values above 127, such as 0xFF, be written as plain ints.
std::string bytes(std::initializer_list<int> octets) {
  std::string out;
  for (const int octet : octets) out.push_back(static_cast<char>(octet));
  return out;
}

TEST(IppMessage, RequestHasTheOctetsLibcupsWritesForIt) {
  ipp_t* theirs = ippNewRequest(IPP_OP_CREATE_JOB);
  ippSetRequestId(theirs, 70000);  // above 16 bits: all four octets count
  // libcups' natural language follows the locale; the program always says "en".
  ipp_attribute_t* language = ippFindAttribute(theirs, "attributes-natural-language", IPP_TAG_LANGUAGE);
  // ippNewRequest has already put charset and language at the front, so the value is replaced in
  // place; adding a second attribute would change the octets.
  ippSetString(theirs, &language, 0, "en");
  ippAddString(theirs, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/printers/Q");
  ippAddString(theirs, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, "jens");
  ippAddBoolean(theirs, IPP_TAG_OPERATION, "ipp-attribute-fidelity", 0);
  // A negative number checks the sign: -2 has to go out as FF FF FF FE.
  ippAddInteger(theirs, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-priority", -2);
  ippAddInteger(theirs, IPP_TAG_JOB, IPP_TAG_ENUM, "orientation-requested", 4);
  const char* const sheets[] = {"none", "standard"};
  ippAddStrings(theirs, IPP_TAG_JOB, IPP_TAG_KEYWORD, "job-sheets", 2, nullptr, sheets);
  ippAddBoolean(theirs, IPP_TAG_JOB, "multiple-document-handling-ok", 1);
  ippAddString(theirs, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, "text/plain");

  // No charset or language is added on our side, so the comparison below holds only if request()
  // supplies both itself, in the order libcups uses.
  Message ours = Message::request(operation::CreateJob, 70000);
  ours.addString(Group::Operation, ValueTag::Uri, "printer-uri", "ipp://localhost/printers/Q");
  ours.addString(Group::Operation, ValueTag::Name, "requesting-user-name", "jens");
  ours.addBoolean(Group::Operation, "ipp-attribute-fidelity", false);
  ours.addInteger(Group::Job, ValueTag::Integer, "job-priority", -2);
  ours.addInteger(Group::Job, ValueTag::Enum, "orientation-requested", 4);
  ours.addStrings(Group::Job, ValueTag::Keyword, "job-sheets", {"none", "standard"});
  ours.addBoolean(Group::Job, "multiple-document-handling-ok", true);
  // Back in the operation group: the group tag comes again.
  ours.addString(Group::Operation, ValueTag::MimeMediaType, "document-format", "text/plain");

  // From here on theirs is freed; the rest of the test works on the octets alone.
  const std::string expected = written(theirs);
  ASSERT_EQ(ours.encode(), expected);
  std::size_t used = 0;
  // decode() gives an optional, and an empty one never equals a message, so a failed decode is
  // reported here without being dereferenced.
  EXPECT_EQ(Message::decode(expected, &used), ours);
  EXPECT_EQ(used, expected.size());
}

// A response with the kinds of values a scheduler answers with, and a document behind it.
class IppLibcupsResponse : public testing::Test {
 protected:
  // Runs anew before each test of the fixture, so every one starts from a freshly written
  // response.
  void SetUp() override {
    ipp_t* r = ippNew();
    ippSetVersion(r, 2, 0);
    ippSetStatusCode(r, IPP_STATUS_OK_IGNORED_OR_SUBSTITUTED);
    ippSetRequestId(r, 42);
    ippAddString(r, IPP_TAG_OPERATION, IPP_TAG_CHARSET, "attributes-charset", nullptr, "utf-8");
    ippAddString(r, IPP_TAG_OPERATION, IPP_TAG_LANGUAGE, "attributes-natural-language", nullptr, "de");
    ippAddString(r, IPP_TAG_OPERATION, IPP_TAG_TEXTLANG, "status-message", "de", "Erledigt");
    ippAddString(r, IPP_TAG_PRINTER, IPP_TAG_NAMELANG, "printer-name", "de-de", "Büro");
    ippAddInteger(r, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", 5);
    ippAddBoolean(r, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
    const char* const reasons[] = {"media-empty-error", "paused"};
    ippAddStrings(r, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "printer-state-reasons", 2, nullptr, reasons);
    // libcups builds a collection as a message of its own whose members have no group, hence
    // IPP_TAG_ZERO. The inner one is finished first, then added to the outer one.
    ipp_t* size = ippNew();
    ippAddInteger(size, IPP_TAG_ZERO, IPP_TAG_INTEGER, "x-dimension", 21000);
    ipp_t* media = ippNew();
    ippAddCollection(media, IPP_TAG_ZERO, "media-size", size);
    ippAddString(media, IPP_TAG_ZERO, IPP_TAG_KEYWORD, "media-type", nullptr, "stationery");
    ippAddCollection(r, IPP_TAG_PRINTER, "media-col-default", media);
    // Adding a collection makes the parent hold its own reference, so these deletes only give up
    // ours and the values live on until r is deleted.
    ippDelete(media);
    ippDelete(size);
    // Named like a member of the collection before it: it must not be taken for one.
    ippAddString(r, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "media-type", nullptr, "plain");
    ippAddInteger(r, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-id", 17);
    ippAddOutOfBand(r, IPP_TAG_UNSUPPORTED_GROUP, IPP_TAG_UNSUPPORTED_VALUE, "sides");
    wire = written(r);
  }
  // The response alone, up to and including its end tag; a test that wants a document behind it
  // appends one.
  std::string wire;
};

TEST_F(IppLibcupsResponse, DecodesEveryGroupAndValueAndEncodesTheSameOctetsAgain) {
  std::size_t used = 0;
  // Decoding has to stop at the end tag and leave the document alone; used then tells the caller
  // where the document begins.
  const std::optional<Message> m = Message::decode(wire + "%!PS document", &used);
  ASSERT_TRUE(m);
  EXPECT_EQ(used, wire.size());
  EXPECT_EQ(m->code(), 0x0001);
  // The status is not zero, yet it still counts as success.
  EXPECT_TRUE(m->succeeded());
  EXPECT_EQ(m->requestId(), 42u);

  // Eleven entries are expected, one per attribute added to the response itself. The three
  // collection members (media-size, x-dimension and the inner media-type) must not show up as
  // attributes.
  std::vector<std::pair<Group, std::string>> order;
  for (const Attribute& a : m->attributes()) order.emplace_back(a.group, a.name);
  const std::vector<std::pair<Group, std::string>> expected = {{Group::Operation, "attributes-charset"},
                                                               {Group::Operation, "attributes-natural-language"},
                                                               {Group::Operation, "status-message"},
                                                               {Group::Printer, "printer-name"},
                                                               {Group::Printer, "printer-state"},
                                                               {Group::Printer, "printer-is-accepting-jobs"},
                                                               {Group::Printer, "printer-state-reasons"},
                                                               {Group::Printer, "media-col-default"},
                                                               {Group::Printer, "media-type"},
                                                               {Group::Job, "job-id"},
                                                               {Group::Unsupported, "sides"}};
  EXPECT_EQ(order, expected);

  // Text finds textWithLanguage and Name nameWithLanguage, giving the text alone.
  EXPECT_EQ(m->string("status-message", ValueTag::Text), "Erledigt");
  EXPECT_EQ(m->strings("printer-name", ValueTag::Name), Strings{"Büro"});
  // A lookup needs both name and syntax to match; the right name with another tag finds nothing.
  EXPECT_EQ(m->find("status-message", ValueTag::Keyword), nullptr);
  EXPECT_EQ(m->integer("printer-state", ValueTag::Enum), 5);
  // Enum and integer are both four octets long, so only the tag keeps them apart.
  EXPECT_EQ(m->integer("printer-state", ValueTag::Integer), std::nullopt);
  EXPECT_EQ(m->boolean("printer-is-accepting-jobs"), true);
  EXPECT_EQ(m->strings("printer-state-reasons", ValueTag::Keyword), (Strings{"media-empty-error", "paused"}));
  EXPECT_EQ(m->integer("job-id", ValueTag::Integer), 17);
  EXPECT_EQ(m->string("media-type", ValueTag::Keyword), "plain");
  // The collection: begin, member name, value ... end, all values of the one attribute.
  const Attribute* media = m->find("media-col-default", static_cast<ValueTag>(0x34));
  ASSERT_NE(media, nullptr);
  std::vector<int> tags;
  for (const Value& v : media->values) tags.push_back(static_cast<int>(v.tag));
  // Read in order: begin media-col-default, name media-size, begin its value, name x-dimension,
  // integer, end of media-size, name media-type, keyword, end of the whole. Nesting is not
  // resolved; the nine values stay flat.
  EXPECT_EQ(tags, (std::vector<int>{0x34, 0x4A, 0x34, 0x4A, 0x21, 0x37, 0x4A, 0x44, 0x37}));
  const Attribute* sides = m->find("sides", static_cast<ValueTag>(0x10));
  ASSERT_NE(sides, nullptr);
  EXPECT_EQ(sides->values, (std::vector<Value>{{static_cast<ValueTag>(0x10), ""}}));

  // The string lookups leave the language out, but it has to come back here, so the decoded values
  // must keep it.
  EXPECT_EQ(m->encode(), wire);
}

TEST_F(IppLibcupsResponse, IsMalformedWhenCutAnywhere) {
  // Every cut, through a length, a name, a value or before the end tag, leaves it incomplete.
  for (std::size_t size = 0; size < wire.size(); ++size)
    EXPECT_EQ(Message::decode(std::string_view(wire).substr(0, size)), std::nullopt) << size;
}

// Header: version 2.0, status 0, request id 1.
const std::string kHeader = bytes({2, 0, 0, 0, 0, 0, 0, 1});

// An attribute is a value tag, a two-octet name length, the name, a two-octet value length and the
// value. In the cases, 1 opens the operation group, 0x44 is a keyword and 3 ends the message. A
// name length of zero means one more value for the attribute before it, which must exist in the
// same group.
TEST(IppMessage, RejectsMalformedAttributes) {
  const struct {
    const char* what;
    std::string octets;
  } cases[] = {
      {"a value before any group", kHeader + bytes({0x44, 0, 1, 'a', 0, 1, 'x', 3})},
      {"a nameless value first in the message", kHeader + bytes({1, 0x44, 0, 0, 0, 1, 'x', 3})},
      {"a nameless value first in a group",
       kHeader + bytes({1, 0x44, 0, 1, 'a', 0, 1, 'x', 2, 0x44, 0, 0, 0, 1, 'y', 3})},
      {"a name past the end", kHeader + bytes({1, 0x44, 0, 9, 'a', 0, 1, 'x', 3})},
      {"a value past the end", kHeader + bytes({1, 0x44, 0, 1, 'a', 0xFF, 0xFF, 'x', 3})},
      {"a value length cut in half", kHeader + bytes({1, 0x44, 0, 1, 'a', 0})},
      {"no end tag", kHeader + bytes({1, 0x44, 0, 1, 'a', 0, 1, 'x'})},
      {"only a header", kHeader},
  };
  // One bad attribute rejects the whole message; no partial result is handed out.
  for (const auto& c : cases) EXPECT_EQ(Message::decode(c.octets), std::nullopt) << c.what;
}

TEST(IppMessage, KeepsUnknownGroupsExtensionsAndOutOfBandValuesAsTheyCame) {
  // Tags below 0x10 are delimiters, so 0x0F and 0x00 both open a group. The extension's value is
  // six octets: four for the real tag, 40 00 00 99, then 'v' and 'w'.
  const std::string octets =
      kHeader + bytes({0x0F,                                                    // a group of a later version
                       0x7F, 0,    1, 'e', 0,   6, 0x40, 0, 0, 0x99, 'v', 'w',  // extension: its tag in the value
                       0x13, 0,    0, 0,   0,                                   // no-value, one more value of e
                       0x00, 0x12, 0, 1,   'u', 0, 0,                           // delimiter 0x00, then unknown
                       3});
  std::size_t used = 0;
  const std::optional<Message> m = Message::decode(octets + "rest", &used);
  ASSERT_TRUE(m);
  EXPECT_EQ(used, octets.size());
  // The nameless 0x13 joins e, so one attribute carries two values with different tags. The
  // extension's four tag octets stay at the front of its value instead of replacing 0x7F.
  const std::vector<Attribute> expected = {
      {static_cast<Group>(0x0F),
       "e",
       {{static_cast<ValueTag>(0x7F), bytes({0x40, 0, 0, 0x99, 'v', 'w'})}, {static_cast<ValueTag>(0x13), ""}}},
      {static_cast<Group>(0x00), "u", {{static_cast<ValueTag>(0x12), ""}}}};
  EXPECT_EQ(m->attributes(), expected);
  EXPECT_EQ(m->encode(), octets);
}

TEST(IppMessage, LookupsGiveNothingForMalformedValues) {
  // Every length that frames an attribute is right here, so decoding succeeds; the faults lie
  // inside the values and show only when a typed lookup reads them. In t, the language 'd' is
  // followed by a text length of 2 with no octets left.
  const std::string octets =
      kHeader + bytes({4,    0x21, 0, 1,   'i', 0, 3,   0,    0,   1,               // an integer of three octets
                       0x22, 0,    1, 'b', 0,   1, 2,                               // a boolean neither 0 nor 1
                       0x35, 0,    1, 't', 0,   5, 0,   1,    'd', 0, 2,            // text length past the value
                       0x36, 0,    1, 'n', 0,   7, 0,   1,    'd', 0, 1, 'x', 'z',  // an octet behind the name
                       0x41, 0,    1, 's', 0,   1, 'x', 0x35, 0,   0, 0, 3,   0,   0, 0,  // good, then a length cut
                       0x41, 0,    1, 's', 0,   1, 'y',  // a second s: never looked at
                       3});
  const std::optional<Message> m = Message::decode(octets);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->integer("i", ValueTag::Integer), std::nullopt);
  EXPECT_EQ(m->boolean("b"), std::nullopt);
  EXPECT_EQ(m->strings("t", ValueTag::Text), Strings{});
  // string() answers with empty text where integer() and boolean() answer with nullopt.
  EXPECT_EQ(m->string("t", ValueTag::Text), "");
  // One malformed value discards the whole list, even the good 'x' before it, and the search does
  // not go on to the second s.
  EXPECT_EQ(m->strings("s", ValueTag::Text), Strings{});
  EXPECT_EQ(m->strings("n", ValueTag::Name), Strings{});
  EXPECT_EQ(m->integer("missing", ValueTag::Integer), std::nullopt);
  // Here i is present but tagged as an integer, so asking for a boolean finds nothing.
  EXPECT_EQ(m->boolean("i"), std::nullopt);
}

TEST(IppMessage, CutsValuesToWhatATwoOctetLengthHolds) {
  Message m = Message::request(operation::CreateJob, 1);
  // Two octets count up to 0xFFFF, or 65535, so 4465 of the 70000 characters are dropped.
  m.addString(Group::Job, ValueTag::Name, "job-name", std::string(70000, 'x'));
  const std::optional<Message> back = Message::decode(m.encode());
  ASSERT_TRUE(back);
  // Equality shows that the cut is made when the value is added, not while encoding: otherwise m
  // would still hold 70000 characters and differ from what came back.
  EXPECT_EQ(back, m);
  EXPECT_EQ(back->string("job-name", ValueTag::Name), std::string(0xFFFF, 'x'));
}

}  // namespace
}  // namespace seitwerk::ipp
