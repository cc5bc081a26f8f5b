// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An IPP message as the scheduler's protocol carries it (IPP/2.0, RFC 8010): a request
// or an answer, its code (the operation or the status), its request id and its
// attributes in groups, encoded into and decoded from the octets on the wire. Values are
// kept as those octets; the lookups read integers, booleans and strings from them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace seitwerk::ipp {

enum class Group : std::uint8_t { Operation = 0x01, Job = 0x02, Printer = 0x04, Unsupported = 0x05 };

enum class ValueTag : std::uint8_t {
  Integer = 0x21,
  Boolean = 0x22,
  Enum = 0x23,
  OctetString = 0x30,
  TextWithLanguage = 0x35,
  NameWithLanguage = 0x36,
  Text = 0x41,
  Name = 0x42,
  Keyword = 0x44,
  Uri = 0x45,
  Charset = 0x47,
  NaturalLanguage = 0x48,
  MimeMediaType = 0x49,
};

namespace operation {
constexpr std::uint16_t CreateJob = 0x0005;
constexpr std::uint16_t SendDocument = 0x0006;
constexpr std::uint16_t CancelJob = 0x0008;
constexpr std::uint16_t GetJobAttributes = 0x0009;
constexpr std::uint16_t GetPrinterAttributes = 0x000B;
constexpr std::uint16_t CupsGetDefault = 0x4001;
}  // namespace operation

namespace status {
constexpr std::uint16_t Ok = 0x0000;
// The highest status taken as success: successful-ok-conflicting-attributes (the one
// with "ignored or substituted attributes" lies below it).
constexpr std::uint16_t LastSuccess = 0x0002;
constexpr std::uint16_t NotPossible = 0x0404;
constexpr std::uint16_t NotFound = 0x0406;
}  // namespace status

struct Value {
  ValueTag tag;
  std::string octets;
  bool operator==(const Value&) const = default;
};

struct Attribute {
  Group group;
  std::string name;
  // The first value's tag is the attribute's; a decoded attribute keeps every value as
  // it came (a collection's members among them, unread).
  std::vector<Value> values;
  bool operator==(const Attribute&) const = default;
};

class Message {
 public:
  // A request with the attributes every request begins with: attributes-charset
  // "utf-8" and attributes-natural-language "en".
  static Message request(std::uint16_t operation, std::uint32_t requestId);

  std::uint16_t code() const { return code_; }
  std::uint32_t requestId() const { return requestId_; }
  // The protocol version, major and minor in one: 0x0200 for 2.0.
  std::uint16_t version() const { return version_; }
  // Whether this is an answer to the request: its request id, in a version of IPP/1 or
  // IPP/2. An answer with another id belongs to another request (the connection has
  // lost its step).
  bool answers(const Message& request) const;
  bool succeeded() const { return code_ <= status::LastSuccess; }
  const std::vector<Attribute>& attributes() const { return attributes_; }
  bool operator==(const Message&) const = default;

  void addString(Group group, ValueTag tag, std::string name, std::string value);
  void addStrings(Group group, ValueTag tag, std::string name, const std::vector<std::string>& values);
  // tag is Integer or Enum.
  void addInteger(Group group, ValueTag tag, std::string name, std::int32_t value);
  void addBoolean(Group group, std::string name, bool value);

  // The first attribute of that name whose tag is this one (Text also finds
  // TextWithLanguage, Name NameWithLanguage); null when there is none.
  const Attribute* find(std::string_view name, ValueTag tag) const;
  // The values of such an attribute: none when it is missing or a value is malformed.
  std::optional<std::int32_t> integer(std::string_view name, ValueTag tag) const;
  std::optional<bool> boolean(std::string_view name) const;
  std::vector<std::string> strings(std::string_view name, ValueTag tag) const;
  std::string string(std::string_view name, ValueTag tag) const;  // the first, or ""

  std::string encode() const;
  // None when the octets are no complete, well-formed message (data after the end tag,
  // which a document would be, is left alone and counted in *used).
  static std::optional<Message> decode(std::string_view octets, std::size_t* used = nullptr);

 private:
  Message(std::uint16_t code, std::uint32_t requestId) : code_(code), requestId_(requestId) {}

  std::uint16_t version_ = 0x0200;
  std::uint16_t code_ = 0;
  std::uint32_t requestId_ = 0;
  std::vector<Attribute> attributes_;
};

}  // namespace seitwerk::ipp
