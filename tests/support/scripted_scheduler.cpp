// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/scripted_scheduler.h"

#include <algorithm>
#include <utility>

namespace seitwerk::testing {

using ipp::Group;
using ipp::Message;
using ipp::ValueTag;

namespace {

// Plays a print scheduler in memory, so that a test can watch and disturb a print job without a
// socket or a second thread. A request handed to the transport goes straight to answer(), which
// logs its operation code, calls the test's hook and picks the reply by that code. Create-Job
// appends to one vector of jobs, and later requests find their job there by the job-id they carry.
// The test's settings are read when a request arrives, so they can be changed between two steps.
constexpr std::uint16_t kAttributesNotSupported = 0x040B;
constexpr int kJobCanceled = 7;

// IPP gives a reply the same header as a request, with the status where the operation code stands,
// so one builder serves both. The request id is repeated, as the protocol asks of a reply.
Message answerTo(const Message& request, std::uint16_t status) {
  return Message::request(status, request.requestId());
}

}  // namespace

// Holds no state but the reference, so several transports of one scheduler see the same jobs and
// settings.
class ScriptedScheduler::Transport : public ipp::Transport {
 public:
  explicit Transport(ScriptedScheduler& scheduler) : scheduler_(scheduler) {}
  std::optional<Message> exchange(const Message& request, const std::string&, const Document* document) override {
    return scheduler_.answer(request, document);
  }
  void close() override {}
  std::string where() const override { return "scripted.sock"; }

 private:
  ScriptedScheduler& scheduler_;
};

std::unique_ptr<ipp::Transport> ScriptedScheduler::transport() { return std::make_unique<Transport>(*this); }

int ScriptedScheduler::count(std::uint16_t operation) const {
  return static_cast<int>(std::count(operations_.begin(), operations_.end(), operation));
}

std::optional<Message> ScriptedScheduler::answer(const Message& request, const ipp::Transport::Document* document) {
  // Logged before the hook runs, so count() called inside onRequest already includes the current
  // request. An operation that is then refused as unsupported is logged too.
  operations_.push_back(request.code());
  onRequest(request);
  switch (request.code()) {
    case ipp::operation::GetPrinterAttributes: return answerPrinter(request);
    case ipp::operation::CreateJob: return answerCreate(request);
    case ipp::operation::SendDocument: return answerDocument(request, document);
    case ipp::operation::GetJobAttributes: return answerJob(request);
    case ipp::operation::CancelJob: return answerCancel(request);
    default: return answerTo(request, 0x0501);  // server-error-operation-not-supported
  }
}

Message ScriptedScheduler::answerPrinter(const Message& request) const {
  Message answer = answerTo(request, ipp::status::Ok);
  answer.addString(Group::Printer, ValueTag::Name, "printer-name", kQueue);
  answer.addString(Group::Printer, ValueTag::Uri, "printer-uri-supported",
                   std::string("ipp://localhost/printers/") + kQueue);
  answer.addStrings(Group::Printer, ValueTag::MimeMediaType, "document-format-supported", documentFormats);
  answer.addStrings(Group::Printer, ValueTag::Keyword, "sides-supported", sidesSupported);
  answer.addInteger(Group::Printer, ValueTag::Enum, "printer-state", 3);
  answer.addStrings(Group::Printer, ValueTag::Keyword, "printer-state-reasons", {"none"});
  answer.addBoolean(Group::Printer, "printer-is-accepting-jobs", true);
  return answer;
}

Message ScriptedScheduler::answerCreate(const Message& request) {
  const std::string sides = request.string("sides", ValueTag::Keyword);
  // An empty refusedSides refuses nothing, even if the request's sides come out empty as well. A
  // refusal returns before a job is made, so it uses up no job id.
  if (!refusedSides.empty() && sides == refusedSides) {
    Message refused = answerTo(request, kAttributesNotSupported);
    refused.addString(Group::Unsupported, ValueTag::Keyword, "sides", sides);
    return refused;
  }
  Job job;
  // Ids start at 1, which leaves 0 free for jobAsked() to stand for a request without a job-id.
  job.id = static_cast<int>(jobs_.size()) + 1;
  // The large addend keeps the last group at twelve digits, as a UUID needs: job 1 gives
  // 100000000001.
  job.uuid = "urn:uuid:00000000-0000-0000-0000-" + std::to_string(100000000000 + job.id);
  job.sides = sides;
  jobs_.push_back(job);
  Message answer = answerTo(request, ipp::status::Ok);
  answer.addInteger(Group::Job, ValueTag::Integer, "job-id", job.id);
  answer.addInteger(Group::Job, ValueTag::Enum, "job-state", job.state);
  return answer;
}

// The pointer goes into jobs_, so it holds only until the next Create-Job, which may move the
// vector's elements.
ScriptedScheduler::Job* ScriptedScheduler::jobAsked(const Message& request) {
  const int id = request.integer("job-id", ValueTag::Integer).value_or(0);
  const auto found = std::find_if(jobs_.begin(), jobs_.end(), [id](const Job& job) { return job.id == id; });
  return found == jobs_.end() ? nullptr : &*found;
}

std::optional<Message> ScriptedScheduler::answerDocument(const Message& request,
                                                         const ipp::Transport::Document* document) {
  Job* job = jobAsked(request);
  if (job == nullptr) return answerTo(request, ipp::status::NotFound);
  std::string bytes;
  if (document != nullptr)
    (*document)([&bytes](std::string_view piece) {
      bytes += piece;
      return true;
    });
  // Taking the loss out makes it strike one document only. This comes after the job lookup, so a
  // Send-Document for an unknown job leaves it set for the next one.
  const std::optional<DocumentLoss> loss = std::exchange(nextDocumentLoss, std::nullopt);
  job->document = loss ? bytes.substr(0, std::min(bytes.size(), loss->bytesTaken)) : bytes;
  // Set, not counted up: a second Send-Document for the same job replaces the first one's bytes
  // and format.
  job->documents = 1;
  job->format = request.string("document-format", ValueTag::MimeMediaType);
  if (loss) {
    // Runs last, so that the test's function sees the stored document and may overwrite any field
    // of the job. The empty result is the lost answer.
    loss->then(*job);
    return std::nullopt;
  }
  return answerTo(request, ipp::status::Ok);
}

Message ScriptedScheduler::answerJob(const Message& request) {
  const Job* job = jobAsked(request);
  if (job == nullptr) return answerTo(request, ipp::status::NotFound);
  Message answer = answerTo(request, ipp::status::Ok);
  answer.addString(Group::Job, ValueTag::Uri, "job-uuid", job->uuid);
  answer.addInteger(Group::Job, ValueTag::Integer, "number-of-documents", job->documents);
  answer.addInteger(Group::Job, ValueTag::Enum, "job-state", job->state);
  // The division rounds up: 1 and 1024 bytes give 1, 1025 bytes give 2, and an empty document
  // gives 0. It counts the bytes kept, so a document cut short by a loss states its shorter size.
  if (job->statesSize)
    answer.addInteger(Group::Job, ValueTag::Integer, "job-k-octets",
                      job->kiloOctets.value_or(static_cast<int>((job->document.size() + 1023) / 1024)));
  return answer;
}

Message ScriptedScheduler::answerCancel(const Message& request) {
  Job* job = jobAsked(request);
  if (job == nullptr) return answerTo(request, ipp::status::NotFound);
  // Any other answer leaves the state as it was, so a refused cancel can be told from a granted
  // one by asking for the job.
  if (cancelAnswer == ipp::status::Ok) job->state = kJobCanceled;
  return answerTo(request, cancelAnswer);
}

}  // namespace seitwerk::testing
