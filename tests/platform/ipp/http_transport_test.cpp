// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ipp/http_transport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "support/doubles/map_environment.h"
#include "support/english_messages.h"
#include "support/fake_scheduler.h"
#include "support/private_cupsd.h"
#include "support/temporary_directory.h"

namespace seitwerk::ipp {
namespace {

using testing::FakeScheduler;
using testing::PrivateCupsd;
using testing::Reply;
using testing::SeenRequest;
using testing::TemporaryDirectory;

// The fixed request id 1 makes each call encode to the same bytes. Tests can therefore call it
// again to work out what the fake must have seen, and answerIpp can answer it without looking at
// the request.
Message printerRequest() {
  Message request = Message::request(operation::GetPrinterAttributes, 1);
  request.addString(Group::Operation, ValueTag::Uri, "printer-uri", "ipp://localhost/printers/fake");
  return request;
}

// An IPP answer has the same layout as a request, with the status where the operation code stands,
// so Message::request builds it too. The id 1 has to match the one in printerRequest, as the
// transport refuses an answer that carries another.
std::string answerIpp() {
  Message answer = Message::request(status::Ok, 1);
  answer.addString(Group::Printer, ValueTag::Name, "printer-name", "fake");
  return answer.encode();
}

// The first argument comes without a line end after its last header: the CR LF that closes it is
// put in here, ahead of Content-Length. The length is that of the body given, so a row that wants
// a broken answer has to cut the result.
std::string withLength(const std::string& statusAndHeaders, const std::string& body) {
  return statusAndHeaders + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

const std::string kOk = withLength("HTTP/1.1 200 OK\r\nContent-Type: application/ipp", answerIpp());

// Lower-case digits without a prefix or leading zeros, as a chunk's size line has them: 12 gives
// "c" and 70000 gives "11170".
std::string hex(std::size_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%zx", value);
  return text;
}

// The body in chunks of the size, as chunked framing without the last chunk.
std::string chunks(const std::string& body, std::size_t size) {
  std::string out;
  // substr stops at the body's end, so 16 bytes in chunks of 7 go out as 7, 7 and 2. An empty body
  // gives no chunk, and a size of 0 would never end. Callers add "0\r\n\r\n" themselves, or leave
  // it out to show a body cut short.
  for (std::size_t at = 0; at < body.size(); at += size) {
    const std::string piece = body.substr(at, size);
    out += hex(piece.size()) + "\r\n" + piece + "\r\n";
  }
  return out;
}

// No answer, another status and another printer name all give false, so the tests can use this for
// exchanges meant to fail as well as for those meant to succeed.
bool answeredByFake(const std::optional<Message>& answer) {
  return answer && answer->code() == status::Ok && answer->string("printer-name", ValueTag::Name) == "fake";
}

// Used for both of the transport's time limits. A row with a silent scheduler waits this long, and
// the tests that measure time allow three times as much, 900 ms, so a larger value slows the whole
// run.
constexpr int kShortTimeoutMs = 300;

// Each row is one way to frame the same IPP message. The first exchange shows that the framing is
// read to its exact end. The second shows what became of the connection: bytes left unread from
// the first answer would spoil the next one on a kept connection.
TEST(HttpTransport, ReadsEveryFramingAndKeepsTheConnectionOnlyWhereTheSchedulerDoes) {
  const std::string ipp = answerIpp();
  struct Case {
    const char* what;
    std::string answer;
    Reply::After after;
    // Whether the second exchange is expected on the first connection, which the count of
    // connections then tells: 1 if it was kept, 2 if the client connected again.
    bool nextOnTheSameConnection;
  };
  const Case cases[] = {
      {"a length", kOk, Reply::After::Keep, true},
      {"header names in any case",
       "HTTP/1.1 200 OK\r\ncontent-LENGTH: " + std::to_string(ipp.size()) + "\r\nCONNECTION: Keep-Alive\r\n\r\n" +
           ipp,
       Reply::After::Keep, true},
      {"chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunks(ipp, 7) + "0\r\n\r\n",
       Reply::After::Keep, true},
      {"chunks with extensions and trailers",
       "HTTP/1.1 200 OK\r\ntransfer-encoding: Chunked\r\n\r\n" + hex(ipp.size()) + ";note=x\r\n" + ipp +
           "\r\n0\r\nX-Checked: yes\r\n\r\n",
       Reply::After::Keep, true},
      {"interim answers first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\n\r\n" + kOk,
       Reply::After::Keep, true},
      {"bare LF line ends", "HTTP/1.1 200 OK\nContent-Length: " + std::to_string(ipp.size()) + "\n\n" + ipp,
       Reply::After::Keep, true},
      // The fake keeps these connections open: only the client's reading of the headers
      // makes it connect again.
      {"Connection: close", withLength("HTTP/1.1 200 OK\r\nConnection: close", ipp), Reply::After::Keep, false},
      {"HTTP/1.0", withLength("HTTP/1.0 200 OK", ipp), Reply::After::Keep, false},
      {"HTTP/1.0 with keep-alive", withLength("HTTP/1.0 200 OK\r\nConnection: Keep-Alive", ipp), Reply::After::Keep,
       true},
      {"neither a length nor chunks: up to the end", "HTTP/1.1 200 OK\r\n\r\n" + ipp, Reply::After::Close, false},
  };
  for (const Case& c : cases) {
    // The first reply is the row's, the second a plain good one for the second exchange. A fresh
    // fake and transport for each row keep the connection counts apart.
    FakeScheduler fake({{c.answer, c.after}, {kOk}});
    HttpTransport transport(fake.address(), "anna", kShortTimeoutMs, kShortTimeoutMs);
    EXPECT_TRUE(answeredByFake(transport.exchange(printerRequest(), "/printers/fake"))) << c.what;
    EXPECT_TRUE(answeredByFake(transport.exchange(printerRequest(), "/printers/fake"))) << c.what;
    // Both exchanges succeed either way, so this count is what tells a reused connection from a
    // new one.
    EXPECT_EQ(fake.connections(), c.nextOnTheSameConnection ? 1 : 2) << c.what;
    EXPECT_EQ(fake.seen().size(), 2u) << c.what;
  }
}

TEST(HttpTransport, GivesNoneForAnAnswerItCannotTakeAndStartsAfreshAfterIt) {
  const std::string ipp = answerIpp();
  // One byte over the limit, the smallest body that must be refused. The rows below send it by
  // length, in chunks and up to the connection's end, since the size becomes known at a different
  // point in each.
  const std::string tooLong(HttpTransport::kLongestAnswer + 1, 'x');
  struct Case {
    const char* what;
    std::string answer;
    Reply::After after;
    // Set for the 426 row alone: a scheduler that wants encryption may be reached by another
    // client, while for the other refusals and broken answers a change of client is not asked for.
    bool wantsAnotherClient;
  };
  // The "cut short" row cuts at 60 characters: status line and length header take about 40, so the
  // head is whole and some 20 bytes of a longer body follow before the close. The row with a wrong
  // chunk size and the one with no IPP message keep the connection open on the fake's side, so a
  // new connection there is the client's own doing.
  const Case cases[] = {
      {"426: encryption wanted",
       "HTTP/1.1 426 Upgrade Required\r\nUpgrade: TLS/1.2, HTTP/1.1\r\nContent-Length: 0\r\n\r\n",
       Reply::After::Keep, true},
      {"another refusal", "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n", Reply::After::Keep, false},
      {"a server error", withLength("HTTP/1.1 500 Internal Server Error", ipp), Reply::After::Keep, false},
      {"cut short", withLength("HTTP/1.1 200 OK", ipp + "more").substr(0, 60), Reply::After::Close, false},
      {"chunks cut short", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunks(ipp, 7),
       Reply::After::Close, false},
      {"a chunk size that is none",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n" + ipp + "\r\n0\r\n\r\n", Reply::After::Keep,
       false},
      {"longer than taken, by its length", withLength("HTTP/1.1 200 OK", tooLong), Reply::After::Close, false},
      {"longer than taken, in chunks",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunks(tooLong, 65536), Reply::After::Close, false},
      {"longer than taken, up to the end", "HTTP/1.1 200 OK\r\n\r\n" + tooLong, Reply::After::Close, false},
      {"no HTTP", "SSH-2.0-OpenSSH_9.2\r\n\r\n", Reply::After::Close, false},
      {"200 with no IPP message", withLength("HTTP/1.1 200 OK", "<html></html>"), Reply::After::Keep, false},
      {"stray bytes after the answer", kOk + "HTTP/1.1 200 OK\r\n", Reply::After::Keep, false},
      {"no answer at all", "", Reply::After::Silence, false},
  };
  for (const Case& c : cases) {
    FakeScheduler fake({{c.answer, c.after}, {kOk}});
    HttpTransport transport(fake.address(), "anna", kShortTimeoutMs, kShortTimeoutMs);
    const std::optional<Message> answer = transport.exchange(printerRequest(), "/printers/fake");
    // The row is picked out by its text in the table, so both strings must be changed together.
    // Otherwise this row falls into the branch that expects no answer.
    if (std::string(c.what) == "stray bytes after the answer") {
      // The answer itself is whole; the connection is not taken again.
      EXPECT_TRUE(answeredByFake(answer)) << c.what;
    } else {
      EXPECT_FALSE(answer) << c.what;
    }
    EXPECT_EQ(transport.wantsAnotherClient(), c.wantsAnotherClient) << c.what;
    // The next exchange goes on a new connection, and is answered.
    EXPECT_TRUE(answeredByFake(transport.exchange(printerRequest(), "/printers/fake"))) << c.what;
    // The wish for another client belongs to the last exchange: the good answer just taken has
    // cleared what a 426 set before.
    EXPECT_FALSE(transport.wantsAnotherClient()) << c.what;
    // Two connections are wanted for each row, also where the fake would have kept the first. What
    // is left on a connection after such an answer could otherwise be read as the start of the
    // next one.
    EXPECT_EQ(fake.connections(), 2) << c.what;
  }
}

// The answer's octets with another version and request id.
std::string answerIppAs(std::uint16_t version, std::uint32_t requestId) {
  std::string ipp = answerIpp();
  ipp[0] = static_cast<char>(version >> 8);
  ipp[1] = static_cast<char>(version & 0xFF);
  // An IPP message starts with two octets of version, two of status and four of request id, high
  // octet first. The shifts are 24, 16, 8 and 0, so id 9 becomes 0, 0, 0, 9 in octets 4 to 7, and
  // the status in octets 2 and 3 stays as it was.
  for (int i = 0; i < 4; ++i) ipp[4 + i] = static_cast<char>(requestId >> (24 - 8 * i));
  return ipp;
}

// The HTTP part is sound in each row, so the IPP header alone decides. The request has id 1: an
// answer with id 2 or 0 belongs to something else and is dropped even though its status is good.
TEST(HttpTransport, TakesOnlyAnAnswerToTheRequestItSentInAVersionItSpeaks) {
  // NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding): the fields in the order a case reads
  struct Case {
    const char* what;
    std::uint16_t version;
    std::uint32_t requestId;
    bool taken;
  };
  const Case cases[] = {
      {"2.0, its request id", 0x0200, 1, true},   {"1.1, its request id", 0x0101, 1, true},
      {"another request's id", 0x0200, 2, false}, {"request id 0", 0x0200, 0, false},
      {"version 3.0", 0x0300, 1, false},          {"version 0.9", 0x0009, 1, false},
  };
  for (const Case& c : cases) {
    FakeScheduler fake({{withLength("HTTP/1.1 200 OK", answerIppAs(c.version, c.requestId))}, {kOk}});
    HttpTransport transport(fake.address(), "anna", kShortTimeoutMs, kShortTimeoutMs);
    EXPECT_EQ(answeredByFake(transport.exchange(printerRequest(), "/printers/fake")), c.taken) << c.what;
    // After an answer that is none of its own, the connection is not trusted again.
    EXPECT_TRUE(answeredByFake(transport.exchange(printerRequest(), "/printers/fake"))) << c.what;
    // Without the new connection an answer meant for another request could shift all that follow
    // by one, each being taken for the answer to the request after it.
    EXPECT_EQ(fake.connections(), c.taken ? 1 : 2) << c.what;
  }
}

// Gives the whole line, name included, or an empty string when the header is missing, so comparing
// with "" checks that a header was not sent. The CR LF in front of the name keeps a longer name
// that ends the same way from matching. Upper and lower case must agree.
std::string headerLine(const std::string& head, const std::string& name) {
  const std::size_t at = head.find("\r\n" + name + ": ");
  if (at == std::string::npos) return {};
  // The match begins at the CR LF before the line, hence the 2. With the match at 30 and the next
  // CR LF at 47, the line starts at 32 and has 47 - 30 - 2 = 15 characters, as "Host: localhost"
  // has.
  return head.substr(at + 2, head.find("\r\n", at + 2) - at - 2);
}

TEST(HttpTransport, PostsTheRequestWithItsLengthAndTheHostTheSchedulerKnows) {
  // The two kinds of address differ in the Host header: a Unix socket has no host of its own, so
  // the request says localhost, while over TCP it gives address and port.
  for (const FakeScheduler::On on : {FakeScheduler::On::UnixSocket, FakeScheduler::On::Tcp}) {
    FakeScheduler fake({{kOk}}, on);
    HttpTransport transport(fake.address(), "anna", kShortTimeoutMs, kShortTimeoutMs);
    ASSERT_TRUE(answeredByFake(transport.exchange(printerRequest(), "/printers/fake")));
    const std::vector<SeenRequest> seen = fake.seen();
    ASSERT_EQ(seen.size(), 1u);
    const std::string& head = seen[0].head;
    const std::string ipp = printerRequest().encode();
    EXPECT_TRUE(head.starts_with("POST /printers/fake HTTP/1.1\r\n")) << head;
    EXPECT_EQ(headerLine(head, "Host"), on == FakeScheduler::On::Tcp
                                            ? "Host: 127.0.0.1:" + std::to_string(fake.address().port)
                                            : std::string("Host: localhost"));
    EXPECT_EQ(headerLine(head, "Content-Type"), "Content-Type: application/ipp");
    EXPECT_EQ(headerLine(head, "Content-Length"), "Content-Length: " + std::to_string(ipp.size()));
    EXPECT_EQ(headerLine(head, "User-Agent"), "User-Agent: seitwerk");
    // A plain request carries no Authorization before a 401 was seen, and no Expect, which goes
    // with a document.
    EXPECT_EQ(headerLine(head, "Authorization"), "");
    EXPECT_EQ(headerLine(head, "Expect"), "");
    EXPECT_EQ(seen[0].body, ipp);
  }
}

// A CR LF inside a resource, user name or host would end the line it stands in and begin a header
// or a second request. The transport has to refuse before it sends, so the fake must have seen
// nothing.
TEST(HttpTransport, SendsNoRequestWhoseLineOrHeadersWouldCarryAControlCharacter) {
  FakeScheduler fake({{kOk}, {kOk}});
  {
    HttpTransport transport(fake.address(), "anna", kShortTimeoutMs, kShortTimeoutMs);
    for (const std::string resource : {"/printers/Q\r\nPOST /admin HTTP/1.1", "/printers/Q R", "/printers/\x7F"})
      EXPECT_FALSE(transport.exchange(printerRequest(), resource)) << resource;
    // A bad resource fails its own exchange and no more. User name and address are fixed for the
    // transport's life, so with those in the table below no later exchange could do better, and
    // unusable() says why.
    EXPECT_EQ(transport.unusable(), "") << "another resource may do";
  }
  struct Case {
    const char* what;
    SchedulerAddress address;
    std::string user;
    std::string why;
  };
  // The messages show each control character as \x and two hex digits, so the refused name cannot
  // break the line it is printed in: CR LF comes out as \x0D\x0A and a tab as \x09.
  const Case cases[] = {
      {"a user with CR LF", fake.address(), "anna\r\nX-Evil: 1",
       "der Benutzername \"anna\\x0D\\x0AX-Evil: 1\" (CUPS_USER oder User in client.conf) enth\xC3\xA4lt Steuerzeichen"},
      {"a user with a tab", fake.address(), "anna\tb",
       "der Benutzername \"anna\\x09b\" (CUPS_USER oder User in client.conf) enth\xC3\xA4lt Steuerzeichen"},
      {"a host with LF",
       {"drucker\nX-Evil", 631},
       "anna",
       "der Name des CUPS-Dienstes \"drucker\\x0AX-Evil:631\" enth\xC3\xA4lt Steuerzeichen"},
  };
  for (const Case& c : cases) {
    HttpTransport transport(c.address, c.user, kShortTimeoutMs, kShortTimeoutMs);
    EXPECT_FALSE(transport.exchange(printerRequest(), "/printers/fake")) << c.what;
    EXPECT_EQ(transport.unusable(), c.why) << c.what;
  }
  // Has to stand before the exchange below, which does reach the fake and would be counted.
  EXPECT_EQ(fake.seen().size(), 0u);
  // A user name of printable UTF-8 goes as it is.
  HttpTransport transport(fake.address(), "J\xC3\xBCrgen M\xC3\xBCller", kShortTimeoutMs, kShortTimeoutMs);
  EXPECT_TRUE(answeredByFake(transport.exchange(printerRequest(), "/printers/fake")));
  EXPECT_EQ(transport.unusable(), "");
}

TEST(HttpTransport, InEnglishAUserNameWithAControlCharacterIsRefusedInEnglish) {
  // Declared ahead of the transport so that it is still there when the refusal is made and read.
  // Without it the same refusal comes out in German, as the test above expects.
  const testing::EnglishMessages english;
  FakeScheduler fake({{kOk}});
  HttpTransport transport(fake.address(), "anna\tb", kShortTimeoutMs, kShortTimeoutMs);
  EXPECT_FALSE(transport.exchange(printerRequest(), "/printers/fake"));
  EXPECT_EQ(transport.unusable(),
            "the user name \"anna\\x09b\" (CUPS_USER or User in client.conf) holds control characters");
}

// Over a Unix socket a 401 is answered by sending the request again with "PeerCred" and the user
// name, whatever scheme the scheduler named. Once that has worked, later requests carry it from
// the start. Over TCP there is no such second try.
TEST(HttpTransport, TellsASchedulerThatAsksWhoIsThereThroughTheSocketsCredentials) {
  const std::string askWho = "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: PeerCred\r\nContent-Length: 0\r\n\r\n";
  const std::string askBasic =
      "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"CUPS\"\r\nContent-Length: 0\r\n\r\n";
  // NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding): the fields in the order a case reads
  struct Case {
    const char* what;
    FakeScheduler::On on;
    std::vector<Reply> replies;
    bool answered;
    std::vector<bool> peerCredSaid;  // by each request the scheduler saw
  };
  // In the first row the fake sees three requests: one without the header and refused, its repeat
  // with it, and the next exchange with it at once. Hence false, true, true. The third row stops
  // after the repeat, so a second 401 does not lead to a loop.
  const Case cases[] = {
      {"PeerCred, then the answer; the next request says it at once",
       FakeScheduler::On::UnixSocket,
       {{askWho}, {kOk}, {kOk}},
       true,
       {false, true, true}},
      {"any 401 over the socket is tried with PeerCred",
       FakeScheduler::On::UnixSocket,
       {{askBasic}, {kOk}, {kOk}},
       true,
       {false, true, true}},
      {"a 401 to PeerCred too", FakeScheduler::On::UnixSocket, {{askWho}, {askWho}}, false, {false, true}},
      {"a 401 over TCP", FakeScheduler::On::Tcp, {{askWho}}, false, {false}},
  };
  for (const Case& c : cases) {
    FakeScheduler fake(c.replies, c.on);
    HttpTransport transport(fake.address(), "anna", kShortTimeoutMs, kShortTimeoutMs);
    const std::optional<Message> answer = transport.exchange(printerRequest(), "/printers/fake");
    EXPECT_EQ(answeredByFake(answer), c.answered) << c.what;
    EXPECT_EQ(transport.wantsAnotherClient(), !c.answered) << c.what;
    // The rows that fail have no reply left in their list, so a further exchange is made for the
    // answered ones alone.
    if (c.answered) {
      EXPECT_TRUE(answeredByFake(transport.exchange(printerRequest(), "/printers/fake"))) << c.what;
    }
    const std::vector<SeenRequest> seen = fake.seen();
    ASSERT_EQ(seen.size(), c.peerCredSaid.size()) << c.what;
    for (std::size_t i = 0; i < seen.size(); ++i)
      EXPECT_EQ(headerLine(seen[i].head, "Authorization"), c.peerCredSaid[i] ? "Authorization: PeerCred anna" : "")
          << c.what << " #" << i;
  }
}

TEST(HttpTransport, SendsADocumentInChunksAfterTheContinueAsItIsWritten) {
  FakeScheduler fake({{kOk}});
  HttpTransport transport(fake.address(), "anna", kShortTimeoutMs, kShortTimeoutMs);
  // Written in one call and expected as one chunk: 70000 is 11170 in hex.
  const std::string big(70000, 'x');
  const Transport::Document document = [&](const Transport::Write& write) {
    // The empty write in the middle must put nothing on the wire. A chunk of size 0 ends a chunked
    // body, so the scheduler would take the job as finished after "abc". The && also ends the
    // document at the first write that fails.
    return write("abc") && write("") && write(big);
  };
  ASSERT_TRUE(answeredByFake(transport.exchange(printerRequest(), "/printers/fake", &document)));
  const std::vector<SeenRequest> seen = fake.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(headerLine(seen[0].head, "Transfer-Encoding"), "Transfer-Encoding: chunked");
  EXPECT_EQ(headerLine(seen[0].head, "Expect"), "Expect: 100-continue");
  EXPECT_EQ(headerLine(seen[0].head, "Content-Length"), "");
  const std::string ipp = printerRequest().encode();
  // The body as it went over the wire, framing included: the IPP message as a chunk of its own,
  // then 3 bytes, then 70000, then the ending chunk. The empty write leaves no trace.
  EXPECT_EQ(seen[0].body, hex(ipp.size()) + "\r\n" + ipp + "\r\n3\r\nabc\r\n11170\r\n" + big + "\r\n0\r\n\r\n");
}

TEST(HttpTransport, SendsNoDocumentToASchedulerThatAnswersInPlaceOfTheContinue) {
  const std::string askWho = "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: PeerCred\r\nContent-Length: 0\r\n\r\n";
  struct Case {
    const char* what;
    std::vector<Reply> replies;
    bool answered;
    int documentCalls;
  };
  // The third field of a reply is what the fake sends in place of 100 Continue. In the last row
  // that is a 401, and the request goes out again with PeerCred to the second reply, which lets
  // the document through.
  const Case cases[] = {
      {"413",
       {{"", Reply::After::Keep, "HTTP/1.1 413 Request Entity Too Large\r\nContent-Length: 0\r\n\r\n"}},
       false,
       0},
      {"426", {{"", Reply::After::Keep, "HTTP/1.1 426 Upgrade Required\r\nContent-Length: 0\r\n\r\n"}}, false, 0},
      {"401, then the document with PeerCred", {{"", Reply::After::Keep, askWho}, {kOk}}, true, 1},
  };
  for (const Case& c : cases) {
    FakeScheduler fake(c.replies);
    HttpTransport transport(fake.address(), "anna", kShortTimeoutMs, kShortTimeoutMs);
    // Counts how often the transport asks for the document. A caller may not be able to produce it
    // twice, so the row with two requests still expects one call.
    int calls = 0;
    const Transport::Document document = [&](const Transport::Write& write) {
      ++calls;
      return write("the document");
    };
    EXPECT_EQ(answeredByFake(transport.exchange(printerRequest(), "/printers/fake", &document)), c.answered)
        << c.what;
    EXPECT_EQ(calls, c.documentCalls) << c.what;
    // Lets the fake finish with the refused request before its bytes are looked at. Read too
    // early, the body would be empty even if some of the document were still on its way.
    fake.awaitDoneWith(1);
    const std::vector<SeenRequest> seen = fake.seen();
    ASSERT_FALSE(seen.empty()) << c.what;
    EXPECT_EQ(seen[0].body, "") << c.what;  // not a byte after the head
    if (c.answered) {
      ASSERT_EQ(seen.size(), 2u) << c.what;
      // The document has 12 bytes, hence the size line "c". The CR LF in front of it ends the
      // chunk that holds the IPP message.
      EXPECT_NE(seen[1].body.find("\r\nc\r\nthe document\r\n0\r\n\r\n"), std::string::npos) << c.what;
    }
  }
}

TEST(HttpTransport, ADocumentNotWrittenWholeGivesNoneAndLeavesTheChunksUnended) {
  FakeScheduler fake({{kOk}, {kOk}});
  HttpTransport transport(fake.address(), "anna", kShortTimeoutMs, kShortTimeoutMs);
  // The write itself goes through and then the document reports failure, so one whole chunk is
  // already on its way when the transport has to give up.
  const Transport::Document failing = [](const Transport::Write& write) { return write("part") && false; };
  EXPECT_FALSE(transport.exchange(printerRequest(), "/printers/fake", &failing));
  EXPECT_TRUE(answeredByFake(transport.exchange(printerRequest(), "/printers/fake")));
  const std::vector<SeenRequest> seen = fake.seen();
  ASSERT_EQ(seen.size(), 2u);
  // The ending "0\r\n\r\n" must be missing. With it the scheduler would have a complete request
  // and could print half a document as if it were whole.
  EXPECT_TRUE(seen[0].body.ends_with("4\r\npart\r\n")) << seen[0].body;
  EXPECT_EQ(seen[1].connection, 2);
}

// The answer gives its length and says nothing of closing, so the client counts the connection as
// kept although the scheduler then closes it.
TEST(HttpTransport, AKeptConnectionTheSchedulerClosedIsMadeAgainBeforeTheRequest) {
  FakeScheduler fake({{kOk, Reply::After::Close}, {kOk}});
  HttpTransport transport(fake.address(), "anna", kShortTimeoutMs, kShortTimeoutMs);
  ASSERT_TRUE(answeredByFake(transport.exchange(printerRequest(), "/printers/fake")));
  // Waits until the fake is done with the first connection. Without this the next exchange could
  // start before the close and would test something else.
  fake.awaitDoneWith(1);
  // A document, which is never sent twice: the check before the request finds the close.
  const Transport::Document document = [](const Transport::Write& write) { return write("the document"); };
  EXPECT_TRUE(answeredByFake(transport.exchange(printerRequest(), "/printers/fake", &document)));
  EXPECT_EQ(fake.connections(), 2);
  EXPECT_EQ(fake.seen().size(), 2u);
}

// Here the kept connection passes the check before the request and fails once the request is under
// way. A request without a document is repeated on a new connection, out of the caller's sight.
// One with a document is handed back as failed, so the caller decides whether to send it again.
TEST(HttpTransport, ARequestIsSentOnceMoreWhenAKeptConnectionBreaksUnderItButADocumentIsNot) {
  {
    FakeScheduler fake({{kOk, Reply::After::RefuseMore}, {kOk}});
    HttpTransport transport(fake.address(), "anna", kShortTimeoutMs, kShortTimeoutMs);
    ASSERT_TRUE(answeredByFake(transport.exchange(printerRequest(), "/printers/fake")));
    fake.awaitDoneWith(1);
    EXPECT_TRUE(answeredByFake(transport.exchange(printerRequest(), "/printers/fake")));
    EXPECT_EQ(fake.connections(), 2);
    EXPECT_EQ(fake.seen().size(), 2u);
  }
  {
    FakeScheduler fake({{kOk, Reply::After::RefuseMore}, {kOk}});
    HttpTransport transport(fake.address(), "anna", kShortTimeoutMs, kShortTimeoutMs);
    ASSERT_TRUE(answeredByFake(transport.exchange(printerRequest(), "/printers/fake")));
    fake.awaitDoneWith(1);
    int calls = 0;
    const Transport::Document document = [&](const Transport::Write& write) {
      ++calls;
      return write("the document");
    };
    EXPECT_FALSE(transport.exchange(printerRequest(), "/printers/fake", &document));
    EXPECT_EQ(calls, 0);
    // Still one connection: the failed exchange did not connect again by itself. The document was
    // not asked for either, so the caller's repeat below is its first and only run.
    EXPECT_EQ(fake.connections(), 1);
    // The caller sends it again.
    EXPECT_TRUE(answeredByFake(transport.exchange(printerRequest(), "/printers/fake", &document)));
    EXPECT_EQ(calls, 1);
  }
}

TEST(HttpTransport, AnAnswerThatTricklesInIsGivenUpOnceItsWholeTimeIsOut) {
  // One byte every 100 ms: each read is quick, the answer as a whole would take seconds.
  const Transport::Document document = [](const Transport::Write& write) { return write("the document"); };
  // Runs once without a document and once with one, since the two send their requests in different
  // ways. The cast gives both list entries the same type, which the loop needs to deduce it.
  for (const Transport::Document* sent : {static_cast<const Transport::Document*>(nullptr), &document}) {
    Reply trickling{kOk};
    trickling.trickleMs = 100;
    FakeScheduler fake({trickling, {kOk}});
    HttpTransport transport(fake.address(), "anna", kShortTimeoutMs, kShortTimeoutMs);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(transport.exchange(printerRequest(), "/printers/fake", sent));
    // At one byte in 100 ms about three bytes arrive within the limit of 300 ms. A limit that
    // began anew with each read would not run out here, so the bound of 900 ms shows that the
    // answer is timed as a whole.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3 * kShortTimeoutMs));
    EXPECT_TRUE(answeredByFake(transport.exchange(printerRequest(), "/printers/fake")));
  }
}

TEST(HttpTransport, AHostNameLookupIsGivenUpOnWithinTheConnectionsTime) {
  FakeScheduler fake(std::vector<Reply>{{kOk}}, FakeScheduler::On::Tcp);
  // What the lookup's thread shares with the test, which may end before the thread does.
  struct Asked {
    std::mutex mutex;
    std::condition_variable released;
    bool answer = false;
    std::vector<std::string> hosts;
  };
  // The lookup holds its own reference, so mutex and condition stay alive for a thread that is
  // still waiting when the test returns.
  const auto asked = std::make_shared<Asked>();
  const int port = fake.address().port;
  const HostResolver::Lookup lookup = [asked, port](const std::string& host, int askedPort) {
    std::unique_lock lock(asked->mutex);
    asked->hosts.push_back(host + ":" + std::to_string(askedPort));
    // "slow.example" waits for its name servers until the test lets it go.
    asked->released.wait(lock, [&] { return asked->answer || host != "slow.example"; });
    return host == "slow.example" ? std::vector<Endpoint>{} : HostResolver::systemLookup("127.0.0.1", port);
  };
  {
    // The transport goes out of scope while its lookup is still held back. If its end waited for
    // that lookup, the test would hang here, as the release comes further down.
    HttpTransport transport({"slow.example", port}, "anna", kShortTimeoutMs, kShortTimeoutMs, HostResolver(lookup));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(transport.exchange(printerRequest(), "/printers/fake"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3 * kShortTimeoutMs));
  }
  HttpTransport transport({"printer.example", port}, "anna", kShortTimeoutMs, kShortTimeoutMs, HostResolver(lookup));
  EXPECT_TRUE(answeredByFake(transport.exchange(printerRequest(), "/printers/fake")));
  {
    const std::lock_guard lock(asked->mutex);
    // Each host was asked for once, with the port from the transport's address.
    EXPECT_EQ(asked->hosts, (std::vector<std::string>{"slow.example:" + std::to_string(port),
                                                      "printer.example:" + std::to_string(port)}));
    // Set under the mutex and then announced, so the held thread cannot miss it and comes to its
    // end.
    asked->answer = true;
  }
  asked->released.notify_all();
}

TEST(HttpTransport, ASchedulerNobodyListensForGivesNone) {
  TemporaryDirectory directory;
  int port = 0;
  {
    // A fake that starts and ends at once leaves behind a port number on which it no longer
    // listens.
    FakeScheduler closed(std::vector<Reply>{}, FakeScheduler::On::Tcp);
    port = closed.address().port;
  }
  for (const SchedulerAddress& address :
       {SchedulerAddress{directory.file("nobody.sock"), 631}, SchedulerAddress{"127.0.0.1", port}}) {
    HttpTransport transport(address, "anna", kShortTimeoutMs, kShortTimeoutMs);
    EXPECT_FALSE(transport.exchange(printerRequest(), "/printers/fake")) << address.text();
    // With nobody there, another client would fare no better, so none is asked for.
    EXPECT_FALSE(transport.wantsAnotherClient());
    EXPECT_EQ(transport.where(), address.text());
  }
}

TEST(HttpTransport, SaysWhyAnExchangeBroughtNoAnswer) {
  const std::string unauthorized = "HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n";
  struct Case {
    const char* what;
    std::vector<Reply> replies;
    // Said after the scheduler's address in quotes.
    std::string why;
  };
  // The 401 row lists two replies because the transport repeats the request with PeerCred before
  // it gives up. "Cut short" ends at 40 characters, inside the Content-Type line, so the head is
  // never complete and it counts as no answer, not as an unreadable one.
  const Case cases[] = {
      {"401 to PeerCred too", {{unauthorized}, {unauthorized}}, "verlangt eine Anmeldung"},
      {"426",
       {{"HTTP/1.1 426 Upgrade Required\r\nContent-Length: 0\r\n\r\n"}},
       "verlangt eine verschl\xC3\xBCsselte Verbindung"},
      {"another refusal",
       {{"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n"}},
       "lehnt die Anfrage ab (HTTP-Status 403)"},
      {"no HTTP", {{"SSH-2.0-OpenSSH_9.2\r\n\r\n", Reply::After::Close}}, "antwortet unverst\xC3\xA4ndlich"},
      {"no IPP", {{withLength("HTTP/1.1 200 OK", "<html></html>")}}, "antwortet unverst\xC3\xA4ndlich"},
      {"another request's answer",
       {{withLength("HTTP/1.1 200 OK", answerIppAs(0x0200, 9))}},
       "antwortet unverst\xC3\xA4ndlich"},
      {"silence", {{"", Reply::After::Silence}}, "antwortet nicht"},
      {"cut short", {{kOk.substr(0, 40), Reply::After::Close}}, "antwortet nicht"},
  };
  for (const Case& c : cases) {
    std::vector<Reply> replies = c.replies;
    // The good reply comes after all of the row's own, as the rows use up one or two. The exchange
    // that takes it then shows that a success clears the last fault.
    replies.push_back({kOk});
    FakeScheduler fake(replies);
    HttpTransport transport(fake.address(), "anna", kShortTimeoutMs, kShortTimeoutMs);
    EXPECT_FALSE(transport.exchange(printerRequest(), "/printers/fake")) << c.what;
    EXPECT_EQ(transport.lastFault(), "der CUPS-Dienst unter \"" + fake.address().text() + "\" " + c.why) << c.what;
    EXPECT_TRUE(answeredByFake(transport.exchange(printerRequest(), "/printers/fake"))) << c.what;
    EXPECT_EQ(transport.lastFault(), "") << c.what;
  }
  TemporaryDirectory directory;
  HttpTransport nobody({directory.file("nobody.sock"), 631}, "anna", kShortTimeoutMs, kShortTimeoutMs);
  EXPECT_FALSE(nobody.exchange(printerRequest(), "/printers/fake"));
  EXPECT_EQ(nobody.lastFault(), "kein CUPS-Dienst unter \"" + directory.file("nobody.sock") + "\" erreichbar");
  // A host without an address, and one whose lookup fails.
  for (const HostResolver::Lookup& lookup :
       {HostResolver::Lookup([](const std::string&, int) { return std::vector<Endpoint>{}; }),
        HostResolver::Lookup([](const std::string&, int) -> std::vector<Endpoint> { throw std::bad_alloc(); })}) {
    HttpTransport nameless({"drucker.example", 631}, "anna", kShortTimeoutMs, kShortTimeoutMs, HostResolver(lookup));
    EXPECT_FALSE(nameless.exchange(printerRequest(), "/printers/fake"));
    EXPECT_EQ(nameless.lastFault(), "der Rechner \"drucker.example\" des CUPS-Dienstes ist nicht zu finden");
  }
}

TEST(HttpTransport, ASchedulerPortThatIsNoneLeavesItUnusable) {
  // 99999 is above 65535, but naming the scheduler does not fail: the address carries the bad port
  // along, and the transport reports it through unusable() when it is asked to exchange.
  const SchedulerAddress address = schedulerNamed("localhost:99999", MapEnvironment());
  HttpTransport transport(address, "anna", kShortTimeoutMs, kShortTimeoutMs);
  EXPECT_FALSE(transport.exchange(printerRequest(), "/printers/fake"));
  EXPECT_EQ(transport.unusable(),
            "die Portnummer \"99999\" des CUPS-Dienstes ist ungültig (erlaubt sind 1 bis 65535)");
}

// Against the real scheduler.
class HttpTransportCupsd : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP leaves SetUp at this point and the test body is not run, so the null cupsd_ and
    // transport_ are not touched on a machine without the scheduler.
    if (const std::string why = PrivateCupsd::unavailableReason(); !why.empty()) GTEST_SKIP() << why;
    cupsd_ = std::make_unique<PrivateCupsd>();
    cupsd_->addRawQueue("roh");
    transport_ = std::make_unique<HttpTransport>(schedulerNamed(cupsd_->socket(), environment_), user_);
  }

  // Each request gets the next id, 1 for the first, as the transport takes an answer only under
  // the id it sent. The queue name in the URI must be the one added in SetUp.
  Message request(std::uint16_t operation) {
    Message message = Message::request(operation, ++requestId_);
    message.addString(Group::Operation, ValueTag::Uri, "printer-uri", "ipp://localhost/printers/roh");
    message.addString(Group::Operation, ValueTag::Name, "requesting-user-name", user_);
    return message;
  }

  // A transport failure and an IPP error status both give none, so a test that expects none cannot
  // tell them apart.
  std::optional<std::string> printerName() {
    const std::optional<Message> answer =
        transport_->exchange(request(operation::GetPrinterAttributes), "/printers/roh");
    if (!answer || !answer->succeeded()) return std::nullopt;
    return answer->string("printer-name", ValueTag::Name);
  }

  MapEnvironment environment_;
  // The real user who runs the test, given both to the transport and in each request. The
  // scheduler's address is worked out from the empty environment_ instead, so settings of the
  // machine do not redirect it.
  std::string user_ = requestingUser(ProcessEnvironment());
  std::uint32_t requestId_ = 0;
  std::unique_ptr<PrivateCupsd> cupsd_;
  // Declared after cupsd_, so it is destroyed first and lets go of its connection while the
  // scheduler object still exists.
  std::unique_ptr<HttpTransport> transport_;
};

TEST_F(HttpTransportCupsd, AsksAQueueForItsAttributes) {
  EXPECT_EQ(printerName(), "roh");
  EXPECT_EQ(printerName(), "roh");  // on the kept connection
}

TEST_F(HttpTransportCupsd, StreamsAJobOfSomeMegabytesThatArrivesByteForByte) {
  // The job is made in one exchange and filled in another: the answer to the first brings the
  // job-id that the second must name.
  std::optional<Message> created = transport_->exchange(
      [&] {
        Message message = request(operation::CreateJob);
        message.addString(Group::Operation, ValueTag::Name, "job-name", "gross.txt");
        return message;
      }(),
      "/printers/roh");
  ASSERT_TRUE(created && created->succeeded());
  const std::optional<std::int32_t> jobId = created->integer("job-id", ValueTag::Integer);
  ASSERT_TRUE(jobId);

  std::string expected;
  // Grows to at least 3145728 bytes. Each line holds the bytes 01 and FF, which any text
  // conversion on the way would be likely to change.
  for (std::size_t i = 0; expected.size() < (3u << 20); ++i)
    expected += "Zeile " + std::to_string(i) + " \x01\xFF\r\n";
  // Each size is the last times 7, modulo 100003, plus 1: 1, 8, 57, 400, 2801, 19608, 37254 and so
  // on, so pieces and chunk borders fall in changing places. substr shortens the last piece to
  // what is left, and a failed write ends the document with false.
  const Transport::Document document = [&](const Transport::Write& write) {
    // Pieces of changing sizes, up to 100 KB.
    for (std::size_t at = 0, size = 1; at < expected.size(); at += size, size = size * 7 % 100003 + 1)
      if (!write(std::string_view(expected).substr(at, size))) return false;
    return true;
  };
  Message send = request(operation::SendDocument);
  send.addInteger(Group::Operation, ValueTag::Integer, "job-id", *jobId);
  send.addBoolean(Group::Operation, "last-document", true);
  // The raw type asks the scheduler to pass the bytes on without filtering, which the comparison
  // at the end depends on.
  send.addString(Group::Operation, ValueTag::MimeMediaType, "document-format", "application/vnd.cups-raw");
  const std::optional<Message> sent = transport_->exchange(send, "/printers/roh", &document);
  ASSERT_TRUE(sent);
  EXPECT_TRUE(sent->succeeded()) << std::hex << sent->code();
  // Compared inside EXPECT_TRUE so that a difference does not print two texts of three megabytes.
  EXPECT_TRUE(cupsd_->awaitOutput("roh", expected) == expected);
}

// One transport lives through it all. The first exchange leaves a kept connection that the stop
// breaks, the second finds nobody, and the third must connect anew to the same socket path, since
// the address was fixed in SetUp.
TEST_F(HttpTransportCupsd, FindsTheSchedulerAgainAfterARestart) {
  ASSERT_EQ(printerName(), "roh");
  cupsd_->stop();
  EXPECT_EQ(printerName(), std::nullopt);
  cupsd_->start();
  EXPECT_EQ(printerName(), "roh");
}

}  // namespace
}  // namespace seitwerk::ipp
