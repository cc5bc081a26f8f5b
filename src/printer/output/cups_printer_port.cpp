// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/output/cups_printer_port.h"

#include <algorithm>

#include "platform/ipp/queue_names.h"
#include "platform/ipp/scheduler_address.h"
#include "platform/ipp/scheduler_transport.h"
#include "platform/os/environment.h"
#include "platform/os/visible_text.h"
#include "platform/text/translation.h"
#include "platform/text/utf8.h"
#include "printer/output/pdf_module_loader.h"
#include "printer/output/printer_refusal.h"

namespace seitwerk {

namespace {

// A reason keyword without its severity suffix.
std::string_view reasonKeyword(std::string_view reason) {
  // At most one suffix is cut, and a reason without one passes whole: "media-empty-error" and
  // "media-empty" both give "media-empty", so the callers compare bare keywords.
  for (std::string_view suffix : {"-error", "-warning", "-report"})
    if (reason.ends_with(suffix)) return reason.substr(0, reason.size() - suffix.size());
  return reason;
}

bool isOneOf(std::string_view keyword, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), keyword) != words.end();
}

using ipp::Group;
using ipp::ValueTag;

// IPP's printer states.
constexpr int kPrinterIdle = 3, kPrinterStopped = 5;

// What the queue is asked of itself, once at start-up and again before each job's format.
const std::vector<std::string>& factAttributes() {
  // printerFactsFrom() reads just these attributes. One it is to use as well must be added here,
  // since both the start-up lookup and chooseFormat() take their request from this list.
  static const std::vector<std::string> attributes = {"document-format-supported", "printer-make-and-model",
                                                      "printer-device-id",         "sides-supported",
                                                      "printer-output-tray",       "output-bin-default"};
  return attributes;
}

}  // namespace

// The reasons add up, so their order does not matter. A stopped queue that reports
// "media-empty-error" gives NotBusy, OutOfPaper and IoError without Selected; an idle one with
// "media-low-warning" gives NotBusy and Selected alone.
std::uint8_t biosStatusFromQueue(const CupsQueueState& state) {
  // A fault also raises the I/O error line, as a parallel printer's fault line does,
  // so that the operator is told whether paper or the printer's readiness is missing.
  bool selected = state.accepting && state.printerState != kPrinterStopped;
  bool outOfPaper = false;
  bool ioError = !selected;
  for (const std::string& reason : state.reasons) {
    const std::string_view keyword = reasonKeyword(reason);
    // These count at whatever severity they are reported, since the suffix is already cut:
    // "media-empty-warning" reads as out of paper too.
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

// A queue that refuses jobs stays as it is, since nothing can be handed to it. Otherwise the
// "paused" reason must go along with the stopped state, or biosStatusFromQueue() would still
// deselect the printer because of it. Other reasons stay: a stopped queue out of paper still reads
// as out of paper.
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
    // The limit is checked before a whole character is added, so none is split: after 254 bytes a
    // two-byte character would make 256, and the name ends at 254. Nothing after that character is
    // taken, even if it would fit.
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

// The drawing's callbacks hold this object's address and submission_ refers to client_, so the
// port must stay where it was built; its copying is deleted. pdf_ is declared before submission_
// and is thus ready when its paper is read here.
CupsPrinterPort::CupsPrinterPort(const std::string& queue, Clock& clock, std::string_view jobPreamble,
                                 std::unique_ptr<ipp::Transport> transport, std::string user, CupsPdfJobs pdf,
                                 MissingDefault missingDefault)
    : client_(std::move(transport), std::move(user)),
      clock_(clock),
      pdf_(std::move(pdf)),
      preamble_(jobPreamble),
      submission_(client_, {pdf_.paper, [this] { return chooseFormat(); },
                            [this]() -> PdfRendering& { return rendering(); }}) {
  client_.nameQueue(queue, ipp::queueUri(queue));
  const Lookup found = findDestination();
  // Only a missing default can be awaited. A named queue that the scheduler does not know, or a
  // transport that cannot be used, refuses the program whatever the caller chose.
  const bool waits = found.defaultMissing && missingDefault == MissingDefault::Await;
  if (!found.why.empty() && !waits) throw PrinterRefusal("cups:" + client_.queue(), found.why);
  // A named queue whose scheduler is silent counts as known: its name is enough to ask for its
  // status later. Only an awaited default has to be looked up again, by knowsDestination().
  destinationKnown_ = !waits;
  faultCause_ = found.why;
  facts_ = found.facts.value_or(PrinterFacts{});
  // What the jobs will need is there before the first of them, or the program is refused.
  if (formatFor(found.facts) == CupsJobFormat::Pdf) rendering();
}

PrinterFacts printerFactsFrom(const ipp::Message& answer) {
  PrinterFacts facts;
  facts.documentFormats = answer.strings("document-format-supported", ValueTag::MimeMediaType);
  facts.makeAndModel = answer.string("printer-make-and-model", ValueTag::Text);
  facts.deviceId = answer.string("printer-device-id", ValueTag::Text);
  facts.sidesSupported = answer.strings("sides-supported", ValueTag::Keyword);
  // The first tray that states a delivery wins, and later ones do not overwrite it. With trays
  // that give Unknown, then a delivery, then another, the second one counts.
  for (const std::string& tray : answer.strings("printer-output-tray", ValueTag::OctetString))
    if (facts.delivery == PaperDelivery::Unknown) facts.delivery = deliveryOfOutputTray(tray);
  if (facts.delivery == PaperDelivery::Unknown)
    facts.delivery = deliveryOfOutputBin(answer.string("output-bin-default", ValueTag::Keyword));
  return facts;
}

// A format set by the user needs no facts, so it is settled even while the scheduler is silent.
// With Auto and no facts the result is none and jobFormat_ keeps the last choice, which drawsPdf()
// goes on reporting.
std::optional<CupsJobFormat> CupsPrinterPort::formatFor(const std::optional<PrinterFacts>& facts) {
  if (pdf_.format != OutputFormat::Auto) return jobFormat_ = chooseCupsJobFormat(pdf_.format, {});
  if (!facts) return std::nullopt;
  return jobFormat_ = chooseCupsJobFormat(OutputFormat::Auto, *facts);
}

std::optional<CupsJobFormat> CupsPrinterPort::chooseFormat() {
  // With a fixed format the scheduler is not asked at all, which spares a request for each job.
  if (pdf_.format != OutputFormat::Auto) return formatFor(std::nullopt);
  ipp::Message asked = client_.question(ipp::operation::GetPrinterAttributes);
  asked.addStrings(Group::Operation, ValueTag::Keyword, "requested-attributes", factAttributes());
  // No answer and an answer with an error status come to the same: the language stays open. What
  // is learned here decides the format only; facts_ keeps what was said at start-up.
  const std::optional<ipp::Message> answer = CupsQueueClient::successful(client_.request(asked));
  if (!answer) return std::nullopt;
  return formatFor(printerFactsFrom(*answer));
}

PdfRendering& CupsPrinterPort::rendering() {
  // Opened once and kept for the port's life, so the reference handed out stays good for later
  // jobs.
  if (!rendering_) rendering_ = pdf_.openRendering ? pdf_.openRendering() : loadPdfRendering();
  return *rendering_;
}

CupsPrinterPort::Lookup CupsPrinterPort::findDestination() {
  // The default destination is the one the user's lpoptions name, else the scheduler's.
  const bool isDefault = client_.queue().empty();
  const std::string named = isDefault ? ipp::lpoptionsDefault(ProcessEnvironment()) : client_.queue();
  // The queue name stays empty here although the URI may already point to the lpoptions default.
  // If the lookup fails, the next call thus still sees that the default is wanted and reads
  // lpoptions afresh.
  client_.nameQueue(client_.queue(), ipp::queueUri(named));
  ipp::Message asked = named.empty() ? client_.bareQuestion(ipp::operation::CupsGetDefault)
                                     : client_.question(ipp::operation::GetPrinterAttributes);
  if (named.empty()) asked.addString(Group::Operation, ValueTag::Name, "requesting-user-name", client_.user());
  std::vector<std::string> attributes = {"printer-name", "printer-uri-supported"};
  attributes.insert(attributes.end(), factAttributes().begin(), factAttributes().end());
  asked.addStrings(Group::Operation, ValueTag::Keyword, "requested-attributes", attributes);
  const std::optional<ipp::Message> answer = client_.request(asked);
  // Tested before the missing answer, because a transport that cannot be used will not be mended
  // by waiting: a named queue would otherwise be taken for one whose scheduler is merely late.
  if (const std::string why = client_.transport().unusable(); !why.empty()) return {std::nullopt, why, false};
  if (!answer) {
    // A named queue can wait for its scheduler; it reads as an I/O error meanwhile.
    if (!isDefault) return {};
    return {std::nullopt, tr("kein CUPS-Dienst unter \"") + client_.transport().where() + tr("\" erreichbar"), true};
  }
  if (!answer->succeeded()) {
    if (!isDefault) return {std::nullopt, tr("keine solche Warteschlange"), false};
    return {std::nullopt, tr("kein Standarddrucker eingerichtet"), true};
  }
  // The scheduler's names go into later requests: one with a control character is not taken.
  const std::string name = answer->string("printer-name", ValueTag::Name);
  const std::string queue = name.empty() || ipp::hasControlCharacter(name) ? named : name;
  // The scheduler's plain ipp: URI for the queue, when it gives one.
  std::string printerUri = ipp::queueUri(queue);
  for (const std::string& uri : answer->strings("printer-uri-supported", ValueTag::Uri))
    if (uri.starts_with("ipp://") && uri.find(' ') == std::string::npos && !ipp::hasControlCharacter(uri)) {
      printerUri = uri;
      break;
    }
  client_.nameQueue(queue, printerUri);
  return {printerFactsFrom(*answer), "", false};
}

// Every piece is searched for the preamble, even in a PDF job, whose bytes are not kept: endJob()
// learns from it that the printer has been set up.
void CupsPrinterPort::takeIntoJob(std::string_view bytes) {
  // The preamble may straddle two pieces: look at it with the last bytes before.
  if (!jobHasPreamble_ && !preamble_.empty()) {
    const std::string window = carry_ + std::string(bytes);
    jobHasPreamble_ = window.find(preamble_) != std::string::npos;
    // One byte less than the preamble is enough to complete a match with the next piece. For
    // "ABCD" sent as "xABC" and "Dy", "ABC" is carried and the next window "ABCDy" holds it. An
    // empty preamble never gets here, where its size less one would wrap around.
    carry_ = window.substr(window.size() - std::min(window.size(), preamble_.size() - 1));
  }
  // Must come before the bytes are stored, since it decides whether they are wanted: with a
  // renderer, job_ receives the drawn document instead.
  if (!jobBegun_) beginJob();
  // The printer's commands are nothing to a PDF job.
  if (!renderer_ && !job_.append(bytes)) spoolFault_ = true;
}

// The answer depends on the job's language, so asking for it begins the job and may query the
// scheduler. While the language is open, both forms are wanted, so that the job can still go
// either way.
SideForm CupsPrinterPort::formOfNextSide() {
  if (!jobBegun_) beginJob();
  using Content = CupsJob::Content;
  return gathered_ == Content::Pcl   ? SideForm::Bytes
         : gathered_ == Content::Pdf ? SideForm::Characters
                                     : SideForm::Both;
}

// A side reaches the renderer in a PDF job and the side spool in an undecided one. In a PCL job it
// is ignored, since its bytes come through send() or sendWhileReady().
void CupsPrinterPort::takeSide(const CellGrid& side) {
  if (!jobBegun_) beginJob();
  if (renderer_)
    renderer_->drawSide(side);
  else if (gathered_ == CupsJob::Content::Undecided && !sides_.appendSide(side))
    spoolFault_ = true;
}

void CupsPrinterPort::takePrintoutPage(const std::vector<std::u32string>& lines) {
  if (!jobBegun_) beginJob();
  if (renderer_)
    renderer_->drawPrintoutPage(lines);
  else if (gathered_ == CupsJob::Content::Undecided && !sides_.appendPrintoutPage(lines))
    spoolFault_ = true;
}

void CupsPrinterPort::beginJob() {
  jobBegun_ = true;
  const std::optional<CupsJobFormat> format = chooseFormat();
  using Content = CupsJob::Content;
  gathered_ = !format ? Content::Undecided : *format == CupsJobFormat::Pcl ? Content::Pcl : Content::Pdf;
  if (gathered_ != Content::Pdf) return;
  // The renderer writes through this callback into job_, from which endJob() takes the document.
  // job_ must therefore not be moved away before finish() has run.
  renderer_ = rendering().renderer(pdf_.paper, [this](std::string_view document) {
    if (!job_.append(document)) spoolFault_ = true;
  });
}

std::uint8_t CupsPrinterPort::send(std::uint8_t byte) {
  const char c = static_cast<char>(byte);
  takeIntoJob(std::string_view(&c, 1));
  return printer_status::Ready;
}

// All or nothing: either the whole run joins the job or, while the queue is not ready, none of it
// does and the caller keeps it. An empty run returns before the status is asked.
std::size_t CupsPrinterPort::sendWhileReady(std::string_view bytes) {
  if (bytes.empty() || !printer_status::isReady(status())) return 0;
  takeIntoJob(bytes);
  return bytes.size();
}

std::uint8_t CupsPrinterPort::status() {
  // A spool file that could not be written (a full disk) holds the output until it can.
  if (spoolFault_) spoolFault_ = !(job_.store() && sides_.store());
  if (spoolFault_) {
    faultCause_.clear();  // the full disk says it all
    return printer_status::Ready | printer_status::IoError | printer_status::OutOfPaper;
  }
  // The time is read before the query, so a slow answer's waiting counts towards its age. A ready
  // answer from 1000 is given again at 1249 and asked anew at 1250.
  const std::int64_t now = clock_.milliseconds();
  if (cached_ && printer_status::isReady(*cached_) && now - cachedAt_ < kStatusCacheMs) return *cached_;
  cached_ = askQueue();
  cachedAt_ = now;
  return *cached_;
}

// After start-up a failed lookup no longer ends the program: its reason becomes the fault cause,
// and the next query tries again until the queue is found.
bool CupsPrinterPort::knowsDestination() {
  if (destinationKnown_) return true;
  const Lookup found = findDestination();
  faultCause_ = found.why;
  destinationKnown_ = found.facts.has_value();
  return destinationKnown_;
}

std::uint8_t CupsPrinterPort::askQueue() {
  // No scheduler to talk to: not selected, with an I/O error, so the menu warns too.
  constexpr auto unreachable = printer_status::IoError;
  if (!knowsDestination()) return unreachable;
  ipp::Message asked = client_.question(ipp::operation::GetPrinterAttributes);
  asked.addStrings(Group::Operation, ValueTag::Keyword, "requested-attributes",
                   {"printer-state", "printer-state-reasons", "printer-is-accepting-jobs"});
  const std::optional<ipp::Message> answer = client_.request(asked);
  const std::string queue = tr("die Warteschlange \"") + visibleName(client_.queue()) + "\"";
  if (!answer) {
    faultCause_ = client_.transport().lastFault();
    return unreachable;
  }
  if (!answer->succeeded()) {
    faultCause_ = tr("der CUPS-Dienst unter \"") + visibleName(client_.transport().where()) + "\"" +
                  (answer->code() == ipp::status::NotFound ? tr(" kennt ") + queue + tr(" nicht")
                                                           : tr(" gibt über ") + queue + tr(" keine Auskunft"));
    return unreachable;
  }

  CupsQueueState state;
  // An attribute missing from the answer leaves the default in place, so a queue that says nothing
  // of itself reads as idle and accepting.
  if (const auto printerState = answer->integer("printer-state", ValueTag::Enum)) state.printerState = *printerState;
  if (const auto accepting = answer->boolean("printer-is-accepting-jobs")) state.accepting = *accepting;
  state.reasons = answer->strings("printer-state-reasons", ValueTag::Keyword);
  const bool paused = std::any_of(state.reasons.begin(), state.reasons.end(),
                                  [](const std::string& reason) { return reasonKeyword(reason) == "paused"; });
  // The cause is drawn from the state as reported, not from the unwatched view, and a stopped
  // queue is named before one that takes no jobs.
  faultCause_ = state.printerState == kPrinterStopped || paused ? queue + tr(" ist angehalten")
                : !state.accepting                              ? queue + tr(" nimmt keine Aufträge an")
                                                                : "";

  std::uint8_t status = biosStatusFromQueue(unwatched_ ? unwatchedView(state) : state);
  // A job the scheduler would not take waits: it is offered again while the operator waits.
  if (submission_.holdsUndelivered()) {
    status |= printer_status::IoError;
    // The job's own fault comes first, then what the queue said above, and the transport's fault
    // from the last delivery only when neither has a cause to give.
    if (!submission_.jobFault().empty())
      faultCause_ = submission_.jobFault();
    else if (faultCause_.empty())
      faultCause_ = deliveryFault_;
  } else if (submission_.lastJobFailed()) {
    // lastJobFailed() forgets the job as it reports it, so this fault shows in one answer. Being
    // no ready answer, it is not served from the cache, and the next query can read as ready
    // again.
    status |= printer_status::IoError;
    faultCause_ = tr("der letzte Auftrag ist beim CUPS-Dienst gescheitert");
  }
  return status;
}

JobLanguage CupsPrinterPort::sentLanguage() const {
  return submission_.sentLanguage().value_or(drawsPdf() ? JobLanguage::Pdf : JobLanguage::Pcl);
}

bool CupsPrinterPort::deliver() {
  // Done before the attempt, so that a ready answer less than a quarter second old cannot hide a
  // failed delivery, even when deliver() leaves by an exception.
  cached_.reset();  // the queue's state is asked again with what the delivery found
  const bool through = submission_.deliver();
  deliveryFault_ = through ? "" : client_.transport().lastFault();
  return through;
}

void CupsPrinterPort::retryDelivery() {
  // An awaited default has no queue to send to until it is found, so the lookup comes before the
  // offer.
  if (submission_.holdsUndelivered() && knowsDestination()) deliver();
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
  CupsJob complete;
  complete.title = title_;
  complete.request = request_;
  complete.content = gathered_;
  complete.printout = printout_;
  printout_ = false;
  bool printed = true;
  if (renderer_) {
    // finish() must run before the spool is handed over, as it may still write to job_; its result
    // says whether there is anything to print.
    printed = renderer_->finish();
    renderer_.reset();
  } else {
    // A printout goes in its own mode; a run's job without the setup gets it, once the
    // printer has been set up.
    if (complete.printout)
      complete.preamble = printoutSetup_;
    else if (preambleSeen_ && !job_.startsWith(preamble_))
      complete.preamble = preamble_;
    // The reset alone is no job either: a spooler starts every job fresh.
    printed = reset_.empty() || job_.size() != reset_.size() || !job_.startsWith(reset_);
  }
  complete.bytes = std::move(job_);
  complete.sides = std::move(sides_);
  // Set only after this job's preamble was chosen: the job that brings the setup for the first
  // time gets none in front, the jobs after it do. It counts even if the job itself is then not
  // submitted.
  if (jobHasPreamble_) preambleSeen_ = true;
  job_ = JobSpool();
  sides_ = SideSpool();
  jobBegun_ = false;
  jobHasPreamble_ = false;
  carry_.clear();
  if (!printed) return;
  // The job is queued first, so a failed delivery keeps it. The result can be ignored here because
  // askQueue() reports jobs still waiting as an I/O error.
  submission_.add(std::move(complete));
  deliver();
}

// What this job held of the setup does not count, since only endJob() carries jobHasPreamble_ over
// into preambleSeen_.
void CupsPrinterPort::abandonJob() {
  if (renderer_) renderer_->drop();
  renderer_.reset();
  printout_ = false;
  job_ = JobSpool();
  sides_ = SideSpool();
  jobBegun_ = false;
  jobHasPreamble_ = false;
  carry_.clear();
  // The spools that could not be written have just been replaced by empty ones, so the fault must
  // go with them, or outOfSpace() would still report it.
  spoolFault_ = false;
  submission_.abandon();
}

}  // namespace seitwerk
