// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ipp/ipp_message.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace seitwerk::ipp {
namespace {

// Splits the tag octets that decode reads: 0x03 ends the attributes, any other tag below 0x10
// opens a group, and a tag from 0x10 up begins a value.
constexpr unsigned char kEndOfAttributes = 0x03;
constexpr unsigned char kFirstValueTag = 0x10;
constexpr std::size_t kHeaderSize = 8;  // version, code, request id
// Names and values carry a two-octet length on the wire.
constexpr std::size_t kMaxOctets = 0xFFFF;

// High octet first, and only the low 16 bits: 300 goes out as 01 2C. A length above kMaxOctets
// would lose its upper bits, which is why the add methods pass names and strings through cut.
void put16(std::string& out, std::size_t v) {
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
  out.push_back(static_cast<char>(v & 0xFF));
}

void put32(std::string& out, std::uint32_t v) {
  put16(out, v >> 16);
  put16(out, v & 0xFFFF);
}

// Keeps the length field true to the octets behind it. Uncut, 65536 octets would be announced as
// 0, and a reader would take the text itself for the next lengths and tags.
std::string cut(std::string s) {
  if (s.size() > kMaxOctets) s.resize(kMaxOctets);
  return s;
}

// Reads the octets of a message front to back; every read checks what is left.
class Reader {
 public:
  // Holds a view only, so the octets must outlive the reader and every view that counted hands
  // out.
  explicit Reader(std::string_view octets) : octets_(octets) {}

  std::size_t at() const { return at_; }
  bool u8(unsigned char& v) {
    // at_ never passes the end, so this unsigned subtraction cannot wrap; the checks below rely on
    // the same rule.
    if (octets_.size() - at_ < 1) return false;
    v = static_cast<unsigned char>(octets_[at_++]);
    return true;
  }
  bool u16(std::size_t& v) {
    unsigned char hi = 0;
    unsigned char lo = 0;
    // Both octets are checked for before either is read, so a failed read moves nothing and the
    // two u8 results need no look.
    if (octets_.size() - at_ < 2) return false;
    u8(hi);
    u8(lo);
    v = std::size_t(hi) << 8 | lo;
    return true;
  }
  bool u32(std::uint32_t& v) {
    std::size_t hi = 0;
    std::size_t lo = 0;
    if (octets_.size() - at_ < 4) return false;
    u16(hi);
    u16(lo);
    v = static_cast<std::uint32_t>(hi << 16 | lo);
    return true;
  }
  // A two-octet length and that many octets.
  bool counted(std::string_view& v) {
    std::size_t n = 0;
    // A failure here may leave the position behind the length already read, so callers give up on
    // the octets instead of reading on.
    if (!u16(n) || octets_.size() - at_ < n) return false;
    v = octets_.substr(at_, n);
    at_ += n;
    return true;
  }

 private:
  std::string_view octets_;
  std::size_t at_ = 0;
};

// Works one way only: a search for Text accepts TextWithLanguage, but a search for
// TextWithLanguage does not accept plain Text. All other tags must match exactly.
bool stringTag(ValueTag wanted, ValueTag tag) {
  return tag == wanted || (wanted == ValueTag::Text && tag == ValueTag::TextWithLanguage) ||
         (wanted == ValueTag::Name && tag == ValueTag::NameWithLanguage);
}

// The text of a value: a *WithLanguage value holds the language and the text, each with
// a two-octet length, and nothing else.
std::optional<std::string> text(const Value& value) {
  if (value.tag != ValueTag::TextWithLanguage && value.tag != ValueTag::NameWithLanguage) return value.octets;
  Reader reader(value.octets);
  std::string_view language;
  std::string_view text;
  // With language "en" and text "Hi" the value is 2+2+2+2 = 8 octets, and the reader must stand at
  // 8; octets left over make the value malformed.
  if (!reader.counted(language) || !reader.counted(text) || reader.at() != value.octets.size()) return std::nullopt;
  return std::string(text);
}

}  // namespace

Message Message::request(std::uint16_t operation, std::uint32_t requestId) {
  Message m(operation, requestId);
  m.addString(Group::Operation, ValueTag::Charset, "attributes-charset", "utf-8");
  m.addString(Group::Operation, ValueTag::NaturalLanguage, "attributes-natural-language", "en");
  return m;
}

bool Message::answers(const Message& request) const {
  const int major = version_ >> 8;
  // An id of 0 matches nothing, not even a request that carries 0 itself.
  return requestId_ == request.requestId_ && requestId_ != 0 && (major == 1 || major == 2);
}

void Message::addString(Group group, ValueTag tag, std::string name, std::string value) {
  attributes_.push_back({group, cut(std::move(name)), {{tag, cut(std::move(value))}}});
}

void Message::addStrings(Group group, ValueTag tag, std::string name, const std::vector<std::string>& values) {
  // An attribute without a value has no form on the wire.
  if (values.empty()) return;
  Attribute attribute{group, cut(std::move(name)), {}};
  for (const std::string& value : values) attribute.values.push_back({tag, cut(value)});
  attributes_.push_back(std::move(attribute));
}

void Message::addInteger(Group group, ValueTag tag, std::string name, std::int32_t value) {
  std::string octets;
  // A negative number travels as its two's complement, -1 as FF FF FF FF, and integer() casts it
  // back.
  put32(octets, static_cast<std::uint32_t>(value));
  attributes_.push_back({group, cut(std::move(name)), {{tag, std::move(octets)}}});
}

void Message::addBoolean(Group group, std::string name, bool value) {
  attributes_.push_back({group, cut(std::move(name)), {{ValueTag::Boolean, std::string(1, value ? '\1' : '\0')}}});
}

const Attribute* Message::find(std::string_view name, ValueTag tag) const {
  // An attribute of the right name but another tag is passed over, so a later one of the same name
  // can still be found. The pointer leads into attributes_, and adding an attribute may invalidate
  // it.
  for (const Attribute& attribute : attributes_)
    if (attribute.name == name && !attribute.values.empty() && stringTag(tag, attribute.values.front().tag))
      return &attribute;
  return nullptr;
}

std::optional<std::int32_t> Message::integer(std::string_view name, ValueTag tag) const {
  const Attribute* attribute = find(name, tag);
  // The tag does not vouch for the length, so it is checked here; with exactly 4 octets the u32
  // read cannot fail.
  if (attribute == nullptr || attribute->values.front().octets.size() != 4) return std::nullopt;
  std::uint32_t v = 0;
  Reader(attribute->values.front().octets).u32(v);
  return static_cast<std::int32_t>(v);
}

std::optional<bool> Message::boolean(std::string_view name) const {
  const Attribute* attribute = find(name, ValueTag::Boolean);
  if (attribute == nullptr) return std::nullopt;
  const std::string& octets = attribute->values.front().octets;
  // The explicit length 1 matters for the comparison with zero below: without it, "\0" would count
  // as an empty string.
  if (octets == std::string_view("\1", 1)) return true;
  if (octets == std::string_view("\0", 1)) return false;
  return std::nullopt;
}

std::vector<std::string> Message::strings(std::string_view name, ValueTag tag) const {
  const Attribute* attribute = find(name, tag);
  if (attribute == nullptr) return {};
  std::vector<std::string> result;
  for (const Value& value : attribute->values) {
    std::optional<std::string> s = text(value);
    // One malformed value drops the whole list, so a caller never works with part of it.
    if (!s) return {};
    result.push_back(std::move(*s));
  }
  return result;
}

std::string Message::string(std::string_view name, ValueTag tag) const {
  std::vector<std::string> all = strings(name, tag);
  // A missing attribute, a malformed one and an empty first value all give the same empty string.
  return all.empty() ? std::string() : std::move(all.front());
}

std::string Message::encode() const {
  std::string out;
  put16(out, version_);
  put16(out, code_);
  put32(out, requestId_);
  std::optional<Group> group;
  for (const Attribute& attribute : attributes_) {
    // A group tag is written only when the group changes, so attributes go out in the order they
    // were added. Adding Operation, Job, Operation would open the Operation group twice.
    if (group != attribute.group) {
      group = attribute.group;
      out.push_back(static_cast<char>(attribute.group));
    }
    bool first = true;
    for (const Value& value : attribute.values) {
      out.push_back(static_cast<char>(value.tag));
      // Only the first value carries the name; a name length of 0 marks one more value of the same
      // attribute. Keyword "x" with values "a" and "b" becomes 44 0001 x 0001 a, then 44 0000 0001
      // b.
      const std::string_view name = first ? std::string_view(attribute.name) : std::string_view();
      put16(out, name.size());
      out.append(name);
      put16(out, value.octets.size());
      out.append(value.octets);
      first = false;
    }
  }
  out.push_back(static_cast<char>(kEndOfAttributes));
  return out;
}

std::optional<Message> Message::decode(std::string_view octets, std::size_t* used) {
  if (octets.size() < kHeaderSize) return std::nullopt;
  Reader reader(octets);
  std::size_t version = 0;
  std::size_t code = 0;
  std::uint32_t requestId = 0;
  // The size check above covers these 2+2+4 octets, so the results of the three reads can be
  // ignored.
  reader.u16(version);
  reader.u16(code);
  reader.u32(requestId);
  Message m(static_cast<std::uint16_t>(code), requestId);
  m.version_ = static_cast<std::uint16_t>(version);

  std::optional<Group> group;
  bool named = false;  // an attribute of this group has begun, so a nameless value is one more of it
  for (;;) {
    unsigned char tag = 0;
    if (!reader.u8(tag)) return std::nullopt;  // no end tag
    if (tag == kEndOfAttributes) break;
    if (tag < kFirstValueTag) {
      group = static_cast<Group>(tag);
      // Without this reset, a nameless value right after a group tag would join the last attribute
      // of the group before.
      named = false;
      continue;
    }
    std::string_view name;
    std::string_view value;
    if (!reader.counted(name) || !reader.counted(value)) return std::nullopt;
    // A value ahead of any group tag is malformed; the check also makes the dereference of group
    // below valid.
    if (!group) return std::nullopt;
    Value v{static_cast<ValueTag>(tag), std::string(value)};
    if (name.empty()) {
      if (!named) return std::nullopt;
      // named is true only after an attribute was pushed, so back() exists here.
      m.attributes_.back().values.push_back(std::move(v));
    } else {
      m.attributes_.push_back({*group, std::string(name), {std::move(v)}});
      named = true;
    }
  }
  // Set on success only, and counts from the header up to and including the end tag.
  if (used != nullptr) *used = reader.at();
  return m;
}

}  // namespace seitwerk::ipp
