#include "platform/printer_port/cups_printer_port.h"

#include <algorithm>
#include <array>

#include "platform/os/program_end.h"
#include "platform/unicode/utf8.h"
#include "platform/printer_port/open_printer_port.h"
#include "platform/printer_port/pdf_module.h"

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

std::string refusal(const std::string& queue, const std::string& why) {
  const std::string name = queue.empty() ? "cups:" : "cups:" + queue;
  return "seitwerk: Drucker \"" + name + "\" (SEITWERK_PRINTER) ist nicht verwendbar: " + why + "\n";
}

// The scheduler that CUPS_SERVER or the client configuration names as they are now:
// libcups keeps the first answer, so it is told to look again.
std::string configuredServer(const CupsLibrary& cups) {
  cups.cupsSetServer(nullptr);
  return cups.cupsServer();
}

}  // namespace

std::uint8_t biosStatusFromQueue(const CupsQueueState& state) {
  // A fault also raises the I/O error line, as a parallel printer's fault line does,
  // so that the operator is told whether paper or the printer's readiness is missing.
  bool selected = state.accepting && state.printerState != IPP_PSTATE_STOPPED;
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

std::string ippJobName(std::string_view title) {
  constexpr std::size_t kLongest = 255;
  std::string name;
  for (std::size_t i = 0; i < title.size();) {
    const Utf8Step step = decodeUtf8Step(title, i);
    // Each byte of what is no printable character becomes one "?".
    const bool printable =
        step.kind == Utf8Step::Kind::Character && step.codePoint >= 0x20 && step.codePoint != 0x7F;
    const std::size_t length = printable ? step.length : 1;
    const std::string_view piece = printable ? title.substr(i, length) : "?";
    if (name.size() + piece.size() > kLongest) break;
    name += piece;
    i += length;
  }
  return name;
}

CupsPrinterPort::CupsPrinterPort(const std::string& queue, Clock& clock,
                                 std::string_view jobPreamble, const std::string& server, CupsPdfJobs pdf)
    : connection_(cups_, server.empty() ? configuredServer(cups_) : server),
      queue_(queue),
      clock_(clock),
      pdf_(std::move(pdf)),
      preamble_(jobPreamble) {
  findDestination();
  // What the jobs will need is there before the first of them, or the program is refused.
  if (chooseFormat() == CupsJobFormat::Pdf) rendering();
}

std::optional<CupsJobFormat> CupsPrinterPort::chooseFormat() {
  if (pdf_.format != OutputFormat::Auto) return jobFormat_ = chooseCupsJobFormat(pdf_.format, {});
  ipp_t* question = cups_.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  cups_.ippAddString(question, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri_.c_str());
  static const char* const wanted[] = {"document-format-supported", "printer-make-and-model"};
  cups_.ippAddStrings(question, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                      wanted);
  ipp_t* response = request(question);
  if (!response) return std::nullopt;
  if (cups_.ippGetStatusCode(response) > IPP_STATUS_OK_CONFLICTING) {
    cups_.ippDelete(response);
    return std::nullopt;
  }
  CupsQueueFormats queue;
  if (ipp_attribute_t* a = cups_.ippFindAttribute(response, "document-format-supported", IPP_TAG_MIMETYPE))
    for (int i = 0; i < cups_.ippGetCount(a); ++i) queue.documentFormats.emplace_back(cups_.ippGetString(a, i, nullptr));
  if (ipp_attribute_t* a = cups_.ippFindAttribute(response, "printer-make-and-model", IPP_TAG_TEXT))
    queue.makeAndModel = cups_.ippGetString(a, 0, nullptr);
  cups_.ippDelete(response);
  return jobFormat_ = chooseCupsJobFormat(OutputFormat::Auto, queue);
}

PdfRendering& CupsPrinterPort::rendering() {
  if (!rendering_) rendering_ = pdf_.openRendering ? pdf_.openRendering() : loadPdfRendering();
  return *rendering_;
}

void CupsPrinterPort::findDestination() {
  http_t* http = connection_.get();
  if (!http) {
    // A named queue can wait for its scheduler; it reads as an I/O error meanwhile.
    if (queue_.empty())
      throw ProgramEnd(kUnusablePrinterStatus,
                       refusal(queue_, "kein CUPS-Dienst unter \"" + connection_.server() + "\" erreichbar"));
  } else {
    cups_dest_t* dest = cups_.cupsGetNamedDest(http, queue_.empty() ? nullptr : queue_.c_str(), nullptr);
    if (!dest)
      throw ProgramEnd(kUnusablePrinterStatus,
                       refusal(queue_, queue_.empty() ? "kein Standarddrucker eingerichtet"
                                                      : "keine solche Warteschlange"));
    queue_ = dest->name;
    if (const char* uri = cups_.cupsGetOption("printer-uri-supported", dest->num_options, dest->options))
      printerUri_ = uri;
    cups_.cupsFreeDests(1, dest);
  }
  if (printerUri_.empty()) {
    std::array<char, HTTP_MAX_URI> uri{};
    cups_.httpAssembleURIf(HTTP_URI_CODING_ALL, uri.data(), static_cast<int>(uri.size()), "ipp", nullptr,
                           "localhost", cups_.ippPort(), "/printers/%s", queue_.c_str());
    printerUri_ = uri.data();
  }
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
  if (spoolFault_) return printer_status::Ready | printer_status::IoError | printer_status::OutOfPaper;
  const std::int64_t now = clock_.milliseconds();
  if (cached_ && printer_status::isReady(*cached_) && now - cachedAt_ < kStatusCacheMs)
    return *cached_;
  cached_ = askQueue();
  cachedAt_ = now;
  return *cached_;
}

ipp_t* CupsPrinterPort::request(ipp_t* question) {
  http_t* http = connection_.get();
  if (!http) {
    cups_.ippDelete(question);
    return nullptr;
  }
  ipp_t* answer = cups_.cupsDoRequest(http, question, "/");  // takes the question
  if (!answer) connection_.close();
  return answer;
}

std::uint8_t CupsPrinterPort::askQueue() {
  // No scheduler to talk to: not selected, with an I/O error, so the menu warns too.
  constexpr auto unreachable = printer_status::IoError;
  ipp_t* question = cups_.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  cups_.ippAddString(question, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri_.c_str());
  static const char* const wanted[] = {"printer-state", "printer-state-reasons",
                                       "printer-is-accepting-jobs"};
  cups_.ippAddStrings(question, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr,
                      wanted);
  ipp_t* response = request(question);
  if (!response) return unreachable;
  if (cups_.ippGetStatusCode(response) > IPP_STATUS_OK_CONFLICTING) {
    cups_.ippDelete(response);
    return unreachable;
  }

  CupsQueueState state;
  if (ipp_attribute_t* a = cups_.ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
    state.printerState = cups_.ippGetInteger(a, 0);
  if (ipp_attribute_t* a = cups_.ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
    state.accepting = cups_.ippGetBoolean(a, 0) != 0;
  if (ipp_attribute_t* a = cups_.ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD))
    for (int i = 0; i < cups_.ippGetCount(a); ++i) state.reasons.emplace_back(cups_.ippGetString(a, i, nullptr));
  cups_.ippDelete(response);

  std::uint8_t status = biosStatusFromQueue(state);
  // A job the scheduler would not take is offered again while the operator waits.
  if (!submitUnsent() || lastJobFailed(connection_.get())) status |= printer_status::IoError;
  return status;
}

bool CupsPrinterPort::lastJobFailed(http_t* http) {
  if (lastJobId_ == 0 || !http) return false;
  ipp_t* question = cups_.ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  cups_.ippAddString(question, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri_.c_str());
  cups_.ippAddInteger(question, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", lastJobId_);
  cups_.ippAddString(question, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
  ipp_t* response = request(question);
  int state = 0;
  if (ipp_attribute_t* a = response ? cups_.ippFindAttribute(response, "job-state", IPP_TAG_ENUM) : nullptr)
    state = cups_.ippGetInteger(a, 0);
  cups_.ippDelete(response);
  if (!response) return false;  // asked again once the scheduler answers
  if (state == IPP_JSTATE_PENDING || state == IPP_JSTATE_HELD || state == IPP_JSTATE_PROCESSING)
    return false;  // still on its way
  lastJobId_ = 0;
  return state == IPP_JSTATE_ABORTED || state == IPP_JSTATE_STOPPED;
}

void CupsPrinterPort::setJobTitle(std::string_view title) {
  title_ = ippJobName(title);
  if (title_.empty()) title_ = "seitwerk";
}

void CupsPrinterPort::endJob() {
  if (!jobBegun_) return;  // nothing was sent: no job
  Job complete;
  complete.title = title_;
  complete.content = gathered_;
  bool printed = true;
  if (renderer_) {
    printed = renderer_->finish();
    renderer_.reset();
  } else {
    complete.preambleInFront = preambleSeen_ && !job_.startsWith(preamble_);
  }
  complete.bytes = std::move(job_);
  if (jobHasPreamble_) preambleSeen_ = true;
  job_ = JobSpool();
  jobBegun_ = false;
  jobHasPreamble_ = false;
  carry_.clear();
  if (!printed) return;  // a PDF job without a page (the reset alone) is no job
  unsent_.push_back(std::move(complete));
  submitUnsent();
  cached_.reset();
}

void CupsPrinterPort::abandonJob() {
  if (renderer_) renderer_->drop();
  renderer_.reset();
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
    if (!submit(unsent_.front())) {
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
  http_t* http = connection_.get();
  if (!http) return false;
  if (job.content == Content::Undecided) {
    const std::optional<CupsJobFormat> format = chooseFormat();
    if (!format) return false;
    if (*format == CupsJobFormat::Pcl) job.content = Content::Pcl;
    if (*format == CupsJobFormat::Pdf && !draw(job)) return true;  // no page: nothing to print
    http = connection_.get();
    if (!http) return false;
  }
  // A PDF job asks for its pages as they are drawn: landscape sides, unscaled, on the paper.
  const bool pdf = job.content == Content::Pdf;
  std::string orientation = "4";  // landscape
  std::string scaling = "none";
  std::string media = pdf_.paper == PaperSize::A4 ? "iso_a4_210x297mm" : "na_letter_8.5x11in";
  std::string names[] = {"orientation-requested", "print-scaling", "media"};
  cups_option_t pageOptions[] = {{names[0].data(), orientation.data()},
                                 {names[1].data(), scaling.data()},
                                 {names[2].data(), media.data()}};
  const int jobId = cups_.cupsCreateJob(http, queue_.c_str(), job.title.c_str(), pdf ? 3 : 0,
                                        pdf ? pageOptions : nullptr);
  if (jobId <= 0) {
    connection_.close();
    return false;
  }
  halfSubmitted_ = {jobId, {}, true};
  // Known by its uuid too, in case a scheduler that lost its jobs gives the id to another.
  const std::optional<JobAtScheduler> created = askJob(jobId);
  if (!created) return false;
  halfSubmitted_.uuid = created->uuid;
  auto write = [&](std::string_view bytes) {
    return cups_.cupsWriteRequestData(http, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
  };
  bool ok = cups_.cupsStartDocument(http, queue_.c_str(), jobId, job.title.c_str(),
                                    pdf ? kPdfFormat : kRawFormat, 1) == HTTP_STATUS_CONTINUE;
  ok = ok && (!job.preambleInFront || write(preamble_));
  ok = ok && job.bytes.forEachChunk(write);
  // The answer itself tells whether the document arrived: without one (the connection
  // went), libcups would report the status of the request before.
  const std::string resource = "/printers/" + queue_;
  ipp_t* answer = cups_.cupsGetResponse(http, resource.c_str());
  ok = answer && cups_.ippGetStatusCode(answer) <= IPP_STATUS_OK_CONFLICTING && ok;
  cups_.ippDelete(answer);
  if (!ok) {
    connection_.close();
    return false;
  }
  halfSubmitted_ = {};
  lastJobId_ = jobId;
  return true;
}

std::optional<CupsPrinterPort::JobAtScheduler> CupsPrinterPort::askJob(int jobId) {
  ipp_t* question = cups_.ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  cups_.ippAddString(question, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri_.c_str());
  cups_.ippAddInteger(question, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
  static const char* const wanted[] = {"job-uuid", "number-of-documents"};
  cups_.ippAddStrings(question, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                      wanted);
  ipp_t* response = request(question);
  if (!response) return std::nullopt;
  JobAtScheduler job;
  const ipp_status_t answer = cups_.ippGetStatusCode(response);
  job.found = answer <= IPP_STATUS_OK_CONFLICTING;
  if (ipp_attribute_t* a = job.found ? cups_.ippFindAttribute(response, "job-uuid", IPP_TAG_URI) : nullptr)
    job.uuid = cups_.ippGetString(a, 0, nullptr);
  if (ipp_attribute_t* a = job.found ? cups_.ippFindAttribute(response, "number-of-documents", IPP_TAG_INTEGER) : nullptr)
    job.documents = cups_.ippGetInteger(a, 0);
  cups_.ippDelete(response);
  if (!job.found && answer != IPP_STATUS_ERROR_NOT_FOUND) return std::nullopt;  // no clear answer
  return job;
}

bool CupsPrinterPort::settleHalfSubmitted() {
  if (halfSubmitted_.jobId == 0) return true;
  const std::optional<JobAtScheduler> job = askJob(halfSubmitted_.jobId);
  if (!job) return false;  // settled once the scheduler answers
  // Without a known uuid its document was never sent, so a job with one is another's.
  const bool ours = job->found && (halfSubmitted_.uuid.empty() ? job->documents == 0 : job->uuid == halfSubmitted_.uuid);
  if (ours && job->documents > 0) {
    // Taken whole: it prints as it is and is not offered again.
    if (halfSubmitted_.queued) unsent_.pop_front();
    lastJobId_ = halfSubmitted_.jobId;
    halfSubmitted_ = {};
    return true;
  }
  if (ours) {
    // Made without its document: cancelled, so that the job is offered again whole.
    http_t* http = connection_.get();
    const ipp_status_t answer = http ? cups_.cupsCancelJob2(http, queue_.c_str(), halfSubmitted_.jobId, 0)
                                     : IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    if (answer != IPP_STATUS_OK && answer != IPP_STATUS_ERROR_NOT_FOUND && answer != IPP_STATUS_ERROR_NOT_POSSIBLE) {
      connection_.close();
      return false;
    }
  }
  halfSubmitted_ = {};
  return true;
}

}  // namespace seitwerk
