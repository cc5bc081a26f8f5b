// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/output/cups_printer_port.h"

#include <algorithm>

#include "platform/ipp/queue_names.h"
#include "platform/ipp/scheduler_address.h"
#include "platform/ipp/scheduler_transport.h"
#include "platform/os/environment.h"
#include "platform/os/exit_status.h"
#include "platform/os/program_end.h"
#include "platform/os/visible_text.h"
#include "platform/text/utf8.h"
#include "printer/output/pdf_module_loader.h"
#include "printer/output/printer_refusal.h"

namespace seitwerk {

namespace {

// A reason keyword without its severity suffix.
std::string_view reasonKeyword(std::string_view reason) {
  for (std::string_view suffix : {"-error", "-warning", "-report"})
    if (reason.ends_with(suffix)) return reason.substr(0, reason.size() - suffix.size());
  return reason;
}

bool isOneOf(std::string_view keyword, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), keyword) != words.end();
}

using ipp::Group;
using ipp::ValueTag;

// IPP's job and printer states.
constexpr int kJobPending = 3, kJobHeld = 4, kJobProcessing = 5, kJobStopped = 6, kJobCanceled = 7, kJobAborted = 8,
              kJobCompleted = 9;
constexpr int kPrinterIdle = 3, kPrinterStopped = 5;

// What the queue is asked of itself, once at start-up and again before each job's format.
const std::vector<std::string>& factAttributes() {
  static const std::vector<std::string> attributes = {"document-format-supported", "printer-make-and-model",
                                                      "printer-device-id",         "sides-supported",
                                                      "printer-output-tray",       "output-bin-default"};
  return attributes;
}

// client-error-attributes-or-values-not-supported
constexpr std::uint16_t kAttributesNotSupported = 0x040B;

// An attribute's values as a request names them: keywords and names as they are,
// integers and enums as numbers.
std::string valuesText(const ipp::Attribute& attribute) {
  std::string text;
  for (const ipp::Value& value : attribute.values) {
    if (!text.empty()) text += ",";
    if ((value.tag == ValueTag::Integer || value.tag == ValueTag::Enum) && value.octets.size() == 4) {
      std::uint32_t number = 0;
      for (const char octet : value.octets) number = number << 8 | static_cast<std::uint8_t>(octet);
      text += std::to_string(static_cast<std::int32_t>(number));
    } else {
      text += visibleName(value.octets);
    }
  }
  return text;
}

// "sides=two-sided-short-edge" for each attribute of the group, or of the request's job
// attributes where the answer names none.
std::string refusedAttributes(const ipp::Message& answer, const ipp::Message& request) {
  std::string text;
  for (const auto& [message, group] : {std::pair{&answer, Group::Unsupported}, std::pair{&request, Group::Job}}) {
    for (const ipp::Attribute& attribute : message->attributes())
      if (attribute.group == group)
        text += (text.empty() ? "" : ", ") + attribute.name + "=" + valuesText(attribute);
    if (!text.empty()) break;
  }
  return text;
}

// The scheduler counts a document's size in KiB, rounded up.
int kiloOctetsOf(std::size_t bytes) { return static_cast<int>((bytes + 1023) / 1024); }

}  // namespace

std::uint8_t biosStatusFromQueue(const CupsQueueState& state) {
  // A fault also raises the I/O error line, as a parallel printer's fault line does,
  // so that the operator is told whether paper or the printer's readiness is missing.
  bool selected = state.accepting && state.printerState != kPrinterStopped;
  bool outOfPaper = false;
  bool ioError = !selected;
  for (const std::string& reason : state.reasons) {
    const std::string_view keyword = reasonKeyword(reason);
    if (isOneOf(keyword, {"media-empty", "media-needed", "input-tray-missing"})) {
      outOfPaper = true;
      ioError = true;
    } else if (isOneOf(keyword, {"offline", "paused", "shutdown"})) {
      selected = false;
      ioError = true;
    } else if (std::string_view(reason).ends_with("-error")) {
      ioError = true;
    }
  }
  std::uint8_t status = printer_status::NotBusy;
  if (selected) status |= printer_status::Selected;
  if (outOfPaper) status |= printer_status::OutOfPaper;
  if (ioError) status |= printer_status::IoError;
  return status;
}

CupsQueueState unwatchedView(CupsQueueState state) {
  if (!state.accepting || state.printerState != kPrinterStopped) return state;
  state.printerState = kPrinterIdle;
  std::erase_if(state.reasons, [](const std::string& reason) { return reasonKeyword(reason) == "paused"; });
  return state;
}

std::string ippJobName(std::string_view title) {
  constexpr std::size_t kLongest = 255;
  std::string name;
  for (std::size_t i = 0; i < title.size();) {
    const Utf8Step step = decodeUtf8Step(title, i);
    // Each byte of what is no printable character becomes one "?".
    const bool printable = step.kind == Utf8Step::Kind::Character && step.codePoint >= 0x20 &&
                           step.codePoint != 0x7F;
    const std::size_t length = printable ? step.length : 1;
    const std::string_view piece = printable ? title.substr(i, length) : "?";
    if (name.size() + piece.size() > kLongest) break;
    name += piece;
    i += length;
  }
  return name;
}

CupsPrinterPort::CupsPrinterPort(const std::string& queue, Clock& clock, std::string_view jobPreamble,
                                 const std::string& server, CupsPdfJobs pdf, MissingDefault missingDefault)
    : CupsPrinterPort(queue, clock, jobPreamble, configuredScheduler(server), std::move(pdf), missingDefault) {}

CupsPrinterPort::CupsPrinterPort(const std::string& queue, Clock& clock, std::string_view jobPreamble,
                                 ConfiguredScheduler scheduler, CupsPdfJobs pdf, MissingDefault missingDefault)
    : CupsPrinterPort(queue, clock, jobPreamble, std::move(scheduler.transport), std::move(scheduler.user),
                      std::move(pdf), missingDefault) {}

CupsPrinterPort::ConfiguredScheduler CupsPrinterPort::configuredScheduler(const std::string& server) {
  const ProcessEnvironment environment;
  const ipp::SchedulerAddress address = server.empty() ? ipp::configuredScheduler(environment)
                                                       : ipp::schedulerNamed(server, environment);
  std::string user = ipp::requestingUser(environment);
  auto transport = std::make_unique<ipp::SchedulerTransport>(address, user, ipp::encryptionRequired(environment));
  return {std::move(transport), std::move(user)};
}

CupsPrinterPort::CupsPrinterPort(const std::string& queue, Clock& clock, std::string_view jobPreamble,
                                 std::unique_ptr<ipp::Transport> transport, std::string user, CupsPdfJobs pdf,
                                 MissingDefault missingDefault)
    : transport_(std::move(transport)),
      user_(std::move(user)),
      queue_(queue),
      clock_(clock),
      pdf_(std::move(pdf)),
      preamble_(jobPreamble) {
  const Lookup found = findDestination();
  const bool waits = found.defaultMissing && missingDefault == MissingDefault::Await;
  if (!found.why.empty() && !waits) throw PrinterRefusal("cups:" + queue_, found.why);
  destinationKnown_ = !waits;
  faultCause_ = found.why;
  facts_ = found.facts.value_or(PrinterFacts{});
  // What the jobs will need is there before the first of them, or the program is refused.
  if (formatFor(found.facts) == CupsJobFormat::Pdf) rendering();
}

ipp::Message CupsPrinterPort::question(std::uint16_t operation) {
  ipp::Message message = ipp::Message::request(operation, ++lastRequestId_);
  message.addString(Group::Operation, ValueTag::Uri, "printer-uri", printerUri_);
  message.addString(Group::Operation, ValueTag::Name, "requesting-user-name", user_);
  return message;
}

std::optional<ipp::Message> CupsPrinterPort::request(const ipp::Message& question, const std::string& resource,
                                                     const ipp::Transport::Document* document) {
  return transport_->exchange(question, resource, document);
}

std::optional<ipp::Message> CupsPrinterPort::successful(std::optional<ipp::Message> answer) {
  if (answer && !answer->succeeded()) return std::nullopt;
  return answer;
}

PrinterFacts printerFactsFrom(const ipp::Message& answer) {
  PrinterFacts facts;
  facts.documentFormats = answer.strings("document-format-supported", ValueTag::MimeMediaType);
  facts.makeAndModel = answer.string("printer-make-and-model", ValueTag::Text);
  facts.deviceId = answer.string("printer-device-id", ValueTag::Text);
  facts.sidesSupported = answer.strings("sides-supported", ValueTag::Keyword);
  for (const std::string& tray : answer.strings("printer-output-tray", ValueTag::OctetString))
    if (facts.delivery == PaperDelivery::Unknown) facts.delivery = deliveryOfOutputTray(tray);
  if (facts.delivery == PaperDelivery::Unknown)
    facts.delivery = deliveryOfOutputBin(answer.string("output-bin-default", ValueTag::Keyword));
  return facts;
}

std::optional<CupsJobFormat> CupsPrinterPort::formatFor(const std::optional<PrinterFacts>& facts) {
  if (pdf_.format != OutputFormat::Auto) return jobFormat_ = chooseCupsJobFormat(pdf_.format, {});
  if (!facts) return std::nullopt;
  return jobFormat_ = chooseCupsJobFormat(OutputFormat::Auto, *facts);
}

std::optional<CupsJobFormat> CupsPrinterPort::chooseFormat() {
  if (pdf_.format != OutputFormat::Auto) return formatFor(std::nullopt);
  ipp::Message asked = question(ipp::operation::GetPrinterAttributes);
  asked.addStrings(Group::Operation, ValueTag::Keyword, "requested-attributes", factAttributes());
  const std::optional<ipp::Message> answer = successful(request(asked));
  if (!answer) return std::nullopt;
  return formatFor(printerFactsFrom(*answer));
}

PdfRendering& CupsPrinterPort::rendering() {
  if (!rendering_) rendering_ = pdf_.openRendering ? pdf_.openRendering() : loadPdfRendering();
  return *rendering_;
}

CupsPrinterPort::Lookup CupsPrinterPort::findDestination() {
  // The default destination is the one the user's lpoptions name, else the scheduler's.
  const bool isDefault = queue_.empty();
  const std::string named = isDefault ? ipp::lpoptionsDefault(ProcessEnvironment()) : queue_;
  printerUri_ = ipp::queueUri(named);
  ipp::Message asked = named.empty() ? ipp::Message::request(ipp::operation::CupsGetDefault, ++lastRequestId_)
                                     : question(ipp::operation::GetPrinterAttributes);
  if (named.empty()) asked.addString(Group::Operation, ValueTag::Name, "requesting-user-name", user_);
  std::vector<std::string> attributes = {"printer-name", "printer-uri-supported"};
  attributes.insert(attributes.end(), factAttributes().begin(), factAttributes().end());
  asked.addStrings(Group::Operation, ValueTag::Keyword, "requested-attributes", attributes);
  const std::optional<ipp::Message> answer = request(asked);
  if (const std::string why = transport_->unusable(); !why.empty()) return {std::nullopt, why, false};
  if (!answer) {
    // A named queue can wait for its scheduler; it reads as an I/O error meanwhile.
    if (!isDefault) return {};
    return {std::nullopt, "kein CUPS-Dienst unter \"" + transport_->where() + "\" erreichbar", true};
  }
  if (!answer->succeeded()) {
    if (!isDefault) return {std::nullopt, "keine solche Warteschlange", false};
    return {std::nullopt, "kein Standarddrucker eingerichtet", true};
  }
  // The scheduler's names go into later requests: one with a control character is not taken.
  const std::string name = answer->string("printer-name", ValueTag::Name);
  queue_ = name.empty() || ipp::hasControlCharacter(name) ? named : name;
  // The scheduler's plain ipp: URI for the queue, when it gives one.
  printerUri_ = ipp::queueUri(queue_);
  for (const std::string& uri : answer->strings("printer-uri-supported", ValueTag::Uri))
    if (uri.starts_with("ipp://") && uri.find(' ') == std::string::npos && !ipp::hasControlCharacter(uri)) {
      printerUri_ = uri;
      break;
    }
  return {printerFactsFrom(*answer), "", false};
}

void CupsPrinterPort::takeIntoJob(std::string_view bytes) {
  // The preamble may straddle two pieces: look at it with the last bytes before.
  if (!jobHasPreamble_ && !preamble_.empty()) {
    const std::string window = carry_ + std::string(bytes);
    jobHasPreamble_ = window.find(preamble_) != std::string::npos;
    carry_ = window.substr(window.size() - std::min(window.size(), preamble_.size() - 1));
  }
  if (!jobBegun_) beginJob();
  if (renderer_)
    renderer_->take(bytes);
  else if (!job_.append(bytes))
    spoolFault_ = true;
}

void CupsPrinterPort::beginJob() {
  jobBegun_ = true;
  const std::optional<CupsJobFormat> format = chooseFormat();
  gathered_ = !format ? Content::Undecided : *format == CupsJobFormat::Pcl ? Content::Pcl : Content::Pdf;
  if (gathered_ != Content::Pdf) return;
  renderer_ = rendering().renderer(pdf_.paper, [this](std::string_view document) {
    if (!job_.append(document)) spoolFault_ = true;
  });
  if (printout_) renderer_->beginPrintout();
}

std::uint8_t CupsPrinterPort::send(std::uint8_t byte) {
  const char c = static_cast<char>(byte);
  takeIntoJob(std::string_view(&c, 1));
  return printer_status::Ready;
}

std::size_t CupsPrinterPort::sendWhileReady(std::string_view bytes) {
  if (bytes.empty() || !printer_status::isReady(status())) return 0;
  takeIntoJob(bytes);
  return bytes.size();
}

std::uint8_t CupsPrinterPort::status() {
  // A spool file that could not be written (a full disk) holds the output until it can.
  if (spoolFault_) spoolFault_ = !job_.store();
  if (spoolFault_) {
    faultCause_.clear();  // the full disk says it all
    return printer_status::Ready | printer_status::IoError | printer_status::OutOfPaper;
  }
  const std::int64_t now = clock_.milliseconds();
  if (cached_ && printer_status::isReady(*cached_) && now - cachedAt_ < kStatusCacheMs) return *cached_;
  cached_ = askQueue();
  cachedAt_ = now;
  return *cached_;
}

std::uint8_t CupsPrinterPort::askQueue() {
  // No scheduler to talk to: not selected, with an I/O error, so the menu warns too.
  constexpr auto unreachable = printer_status::IoError;
  if (!destinationKnown_) {
    const Lookup found = findDestination();
    faultCause_ = found.why;
    if (!found.facts) return unreachable;
    destinationKnown_ = true;
  }
  ipp::Message asked = question(ipp::operation::GetPrinterAttributes);
  asked.addStrings(Group::Operation, ValueTag::Keyword, "requested-attributes",
                   {"printer-state", "printer-state-reasons", "printer-is-accepting-jobs"});
  const std::optional<ipp::Message> answer = request(asked);
  const std::string queue = "die Warteschlange \"" + visibleName(queue_) + "\"";
  if (!answer) {
    faultCause_ = transport_->lastFault();
    return unreachable;
  }
  if (!answer->succeeded()) {
    faultCause_ = "der CUPS-Dienst unter \"" + visibleName(transport_->where()) + "\"" +
                  (answer->code() == ipp::status::NotFound ? " kennt " + queue + " nicht"
                                                           : " gibt über " + queue + " keine Auskunft");
    return unreachable;
  }

  CupsQueueState state;
  if (const auto printerState = answer->integer("printer-state", ValueTag::Enum)) state.printerState = *printerState;
  if (const auto accepting = answer->boolean("printer-is-accepting-jobs")) state.accepting = *accepting;
  state.reasons = answer->strings("printer-state-reasons", ValueTag::Keyword);
  const bool paused = std::any_of(state.reasons.begin(), state.reasons.end(),
                                  [](const std::string& reason) { return reasonKeyword(reason) == "paused"; });
  faultCause_ = state.printerState == kPrinterStopped || paused ? queue + " ist angehalten"
                : !state.accepting                              ? queue + " nimmt keine Aufträge an"
                                                                : "";

  std::uint8_t status = biosStatusFromQueue(unwatched_ ? unwatchedView(state) : state);
  // A job the scheduler would not take is offered again while the operator waits.
  if (!submitUnsent()) {
    status |= printer_status::IoError;
    if (faultCause_.empty()) faultCause_ = transport_->lastFault();
  } else if (lastJobFailed()) {
    status |= printer_status::IoError;
    faultCause_ = "der letzte Auftrag ist beim CUPS-Dienst gescheitert";
  }
  return status;
}

bool CupsPrinterPort::lastJobFailed() {
  if (lastJobId_ == 0) return false;
  ipp::Message asked = question(ipp::operation::GetJobAttributes);
  asked.addInteger(Group::Operation, ValueTag::Integer, "job-id", lastJobId_);
  asked.addString(Group::Operation, ValueTag::Keyword, "requested-attributes", "job-state");
  const std::optional<ipp::Message> answer = request(asked);
  if (!answer) return false;  // asked again once the scheduler answers
  const int state = answer->integer("job-state", ValueTag::Enum).value_or(0);
  if (state == kJobPending || state == kJobHeld || state == kJobProcessing) return false;  // still on its way
  lastJobId_ = 0;
  return state == kJobAborted || state == kJobStopped;
}

JobLanguage CupsPrinterPort::sentLanguage() const {
  return sentLanguage_.value_or(drawsPdf() ? JobLanguage::Pdf : JobLanguage::Pcl);
}

void CupsPrinterPort::setJobTitle(std::string_view title) {
  title_ = ippJobName(title);
  if (title_.empty()) title_ = "seitwerk";
}

void CupsPrinterPort::setJobCommands(std::string_view setup, std::string_view reset) {
  preamble_ = setup;
  reset_ = reset;
}

void CupsPrinterPort::endJob() {
  if (!jobBegun_) return;  // nothing was sent: no job
  Job complete;
  complete.title = title_;
  complete.request = request_;
  complete.content = gathered_;
  complete.printout = printout_;
  printout_ = false;
  bool printed = true;
  if (renderer_) {
    printed = renderer_->finish();
    renderer_.reset();
  } else {
    complete.preambleInFront = preambleSeen_ && !job_.startsWith(preamble_);
    // The reset alone is no job either: a spooler starts every job fresh.
    printed = reset_.empty() || job_.size() != reset_.size() || !job_.startsWith(reset_);
  }
  complete.bytes = std::move(job_);
  if (jobHasPreamble_) preambleSeen_ = true;
  job_ = JobSpool();
  jobBegun_ = false;
  jobHasPreamble_ = false;
  carry_.clear();
  if (!printed) return;
  unsent_.push_back(std::move(complete));
  submitUnsent();
  cached_.reset();
}

void CupsPrinterPort::abandonJob() {
  if (renderer_) renderer_->drop();
  renderer_.reset();
  printout_ = false;
  job_ = JobSpool();
  jobBegun_ = false;
  jobHasPreamble_ = false;
  carry_.clear();
  spoolFault_ = false;
  unsent_.clear();
  halfSubmitted_.queued = false;
  settleHalfSubmitted();
}

bool CupsPrinterPort::submitUnsent() {
  if (!settleHalfSubmitted()) return false;
  while (!unsent_.empty()) {
    bool through = false;
    try {
      through = submit(unsent_.front());
    } catch (const ProgramEnd&) {
      unsent_.pop_front();  // refused: it is not offered again
      throw;
    }
    if (!through) {
      // Its document may have arrived although the answer did not: the scheduler tells.
      const std::size_t before = unsent_.size();
      if (!settleHalfSubmitted() || unsent_.size() == before) return false;
      continue;
    }
    unsent_.pop_front();
  }
  return true;
}

bool CupsPrinterPort::draw(Job& job) {
  JobSpool document;
  bool drawn = false;
  {
    const auto renderer = rendering().renderer(pdf_.paper, [&](std::string_view bytes) {
      document.append(bytes);  // kept in memory while the disk is full
    });
    if (job.printout) renderer->beginPrintout();
    job.bytes.forEachChunk([&](std::string_view bytes) {
      renderer->take(bytes);
      return true;
    });
    drawn = renderer->finish();
  }
  job.bytes = drawn ? std::move(document) : JobSpool();
  job.content = Content::Pdf;
  job.preambleInFront = false;
  return drawn;
}

// The job is created, then its bytes are streamed to the scheduler piece by piece. When
// that fails, the scheduler is asked for the job (settleHalfSubmitted): one whose bytes
// did not all arrive is cancelled, so that no half of it is printed, and offered again
// whole; one that arrived although its answer did not is printed as it is.
bool CupsPrinterPort::submit(Job& job) {
  if (job.content == Content::Undecided) {
    const std::optional<CupsJobFormat> format = chooseFormat();
    if (!format) return false;
    if (*format == CupsJobFormat::Pcl) job.content = Content::Pcl;
    if (*format == CupsJobFormat::Pdf && !draw(job)) return true;  // no page: nothing to print
  }
  const bool pdf = job.content == Content::Pdf;
  const std::string resource = ipp::queueResource(queue_);
  ipp::Message create = question(ipp::operation::CreateJob);
  create.addString(Group::Operation, ValueTag::Name, "job-name", job.title);
  create.addString(Group::Job, ValueTag::Keyword, "sides",
                   job.request.sides == JobSides::TwoSidedShortEdge ? "two-sided-short-edge" : "one-sided");
  if (job.request.copies > 1) {
    // Each copy whole, one after the other, as the sheets of one copy lie together.
    create.addInteger(Group::Job, ValueTag::Integer, "copies", job.request.copies);
    create.addString(Group::Job, ValueTag::Keyword, "multiple-document-handling",
                     "separate-documents-collated-copies");
  }
  if (pdf) {
    // A PDF job asks for its pages as they are drawn: landscape sides (a printout's pages
    // upright), unscaled, on the paper.
    create.addInteger(Group::Job, ValueTag::Enum, "orientation-requested", job.printout ? 3 : 4);
    create.addString(Group::Job, ValueTag::Keyword, "print-scaling", "none");
    create.addString(Group::Job, ValueTag::Keyword, "media",
                     pdf_.paper == PaperSize::A4 ? "iso_a4_210x297mm" : "na_letter_8.5x11in");
  }
  const std::optional<ipp::Message> answer = request(create, resource);
  // A queue that does not take what the job asks for would refuse it however often it came.
  if (answer && answer->code() == kAttributesNotSupported)
    throw ProgramEnd(kUnusablePrinterStatus, "seitwerk: die Warteschlange \"" + visibleName(queue_) +
                                                 "\" lehnt den Auftrag ab, denn sie unterstützt " +
                                                 refusedAttributes(*answer, create) +
                                                 " nicht; er wird nicht gedruckt.\n");
  const std::optional<ipp::Message> created = successful(answer);
  const int jobId = created ? created->integer("job-id", ValueTag::Integer).value_or(0) : 0;
  if (jobId <= 0) {
    transport_->close();
    return false;
  }
  const JobLanguage language = pdf ? JobLanguage::Pdf : JobLanguage::Pcl;
  halfSubmitted_ = {jobId, {}, true, (job.preambleInFront ? preamble_.size() : 0) + job.bytes.size(), language};
  // Known by its uuid too, in case a scheduler that lost its jobs gives the id to another.
  const std::optional<JobAtScheduler> known = askJob(jobId);
  if (!known) return false;
  halfSubmitted_.uuid = known->uuid;

  ipp::Message send = question(ipp::operation::SendDocument);
  send.addInteger(Group::Operation, ValueTag::Integer, "job-id", jobId);
  send.addString(Group::Operation, ValueTag::Name, "document-name", job.title);
  send.addString(Group::Operation, ValueTag::MimeMediaType, "document-format", pdf ? kPdfFormat : kRawFormat);
  send.addBoolean(Group::Operation, "last-document", true);
  const ipp::Transport::Document document = [&](const ipp::Transport::Write& write) {
    return (!job.preambleInFront || write(preamble_)) && job.bytes.forEachChunk(write);
  };
  // The answer itself tells whether the document arrived.
  if (!successful(request(send, resource, &document))) {
    transport_->close();
    return false;
  }
  halfSubmitted_ = {};
  lastJobId_ = jobId;
  sentLanguage_ = language;
  return true;
}

std::optional<CupsPrinterPort::JobAtScheduler> CupsPrinterPort::askJob(int jobId) {
  ipp::Message asked = question(ipp::operation::GetJobAttributes);
  asked.addInteger(Group::Operation, ValueTag::Integer, "job-id", jobId);
  asked.addStrings(Group::Operation, ValueTag::Keyword, "requested-attributes",
                   {"job-uuid", "number-of-documents", "job-state", "job-k-octets"});
  const std::optional<ipp::Message> answer = request(asked);
  if (!answer) return std::nullopt;
  JobAtScheduler job;
  job.found = answer->succeeded();
  if (!job.found && answer->code() != ipp::status::NotFound) return std::nullopt;  // no clear answer
  if (job.found) {
    job.uuid = answer->string("job-uuid", ValueTag::Uri);
    job.documents = answer->integer("number-of-documents", ValueTag::Integer).value_or(0);
    job.state = answer->integer("job-state", ValueTag::Enum).value_or(0);
    job.kiloOctets = answer->integer("job-k-octets", ValueTag::Integer);
  }
  return job;
}

std::string CupsPrinterPort::doubtAbout(const JobAtScheduler& job, std::string_view fate) const {
  const std::string sent = std::to_string(kiloOctetsOf(halfSubmitted_.documentSize)) + " KiB";
  const bool reports = fate.starts_with("meldet");
  const std::string size =
      !job.kiloOctets ? (reports ? ", ohne seine Größe zu nennen" : " und nennt seine Größe nicht")
                      : (reports ? ", mit " : " und hält ") + std::to_string(*job.kiloOctets) + " von " + sent;
  return "Der Auftrag " + std::to_string(halfSubmitted_.jobId) + " an \"" + visibleName(queue_) +
         "\" ist vielleicht nicht ganz gedruckt:\nder CUPS-Dienst " + std::string(fate) + size +
         ".\nEr wird nicht noch einmal gesendet; bitte den Ausdruck prüfen.";
}

void CupsPrinterPort::takeHalfSubmitted(std::string doubt) {
  if (halfSubmitted_.queued) unsent_.pop_front();
  lastJobId_ = doubt.empty() ? halfSubmitted_.jobId : 0;
  sentLanguage_ = halfSubmitted_.language;
  if (doubt_.empty()) doubt_ = std::move(doubt);
  halfSubmitted_ = {};
}

bool CupsPrinterPort::settleHalfSubmitted() {
  if (halfSubmitted_.jobId == 0) return true;
  const std::optional<JobAtScheduler> job = askJob(halfSubmitted_.jobId);
  if (!job) return false;  // settled once the scheduler answers
  // Without a known uuid its document was never sent, so a job with one is another's.
  const bool ours = job->found &&
                    (halfSubmitted_.uuid.empty() ? job->documents == 0 : job->uuid == halfSubmitted_.uuid);
  // Not held by the scheduler, or cancelled already: it prints nothing, and goes again.
  if (!ours || job->state == kJobCanceled) {
    halfSubmitted_ = {};
    return true;
  }
  // The scheduler holds it whole when it says so; job-k-octets is optional, and a job
  // without it is not known to be whole.
  const bool whole = job->documents > 0 && job->kiloOctets == kiloOctetsOf(halfSubmitted_.documentSize);
  // A completed job has printed: it never goes again, whatever its size.
  if (job->state == kJobCompleted) {
    takeHalfSubmitted(whole ? "" : doubtAbout(*job, "meldet ihn gedruckt"));
    return true;
  }
  // A queue may hold every job by its policy, so a held job counts as taken when the
  // scheduler holds its whole size; one that restarted after a crash holds less of it.
  if (whole) {
    takeHalfSubmitted("");
    return true;
  }
  if (job->state == kJobAborted) {
    takeHalfSubmitted(doubtAbout(*job, "meldet ihn abgebrochen"));
    return true;
  }
  // Made without its document, or not known to hold all of it: cancelled, so that the
  // job is offered again whole. Only a cancel the scheduler confirms lets it go again:
  // any other may leave a half or a whole copy to print.
  ipp::Message cancel = question(ipp::operation::CancelJob);
  cancel.addInteger(Group::Operation, ValueTag::Integer, "job-id", halfSubmitted_.jobId);
  const std::optional<ipp::Message> answer = request(cancel, "/jobs/");
  const std::uint16_t code = answer ? answer->code() : 0xFFFF;
  if (code == ipp::status::Ok) {
    halfSubmitted_ = {};
    return true;
  }
  if (answer && (code == ipp::status::NotPossible || code == ipp::status::NotFound)) {
    takeHalfSubmitted(doubtAbout(*job, "lässt ihn nicht abbrechen"));
    return true;
  }
  // Sent again it might print twice: the operator is told, and it is asked again.
  if (answer)
    faultCause_ = "der CUPS-Dienst hält den Auftrag " + std::to_string(halfSubmitted_.jobId) +
                  " unvollständig und lässt ihn nicht abbrechen";
  transport_->close();
  return false;
}

}  // namespace seitwerk
