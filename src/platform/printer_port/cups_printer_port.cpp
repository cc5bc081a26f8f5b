#include "platform/printer_port/cups_printer_port.h"

#include <cups/cups.h>

#include <algorithm>
#include <array>

#include "platform/os/program_end.h"
#include "platform/printer_port/open_printer_port.h"

namespace seitwerk {

namespace {

constexpr int kConnectTimeoutMs = 3000;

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
std::string configuredServer() {
  cupsSetServer(nullptr);
  return cupsServer();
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

CupsPrinterPort::CupsPrinterPort(const std::string& queue, Clock& clock,
                                 std::string_view jobPreamble, const std::string& server)
    : server_(server.empty() ? configuredServer() : server),
      queue_(queue),
      clock_(clock),
      preamble_(jobPreamble) {
  http_t* http = connection();
  if (!http) {
    // A named queue can wait for its scheduler; it reads as an I/O error meanwhile.
    if (queue_.empty())
      throw ProgramEnd(kUnusablePrinterStatus,
                       refusal(queue_, "kein CUPS-Dienst unter \"" + server_ + "\" erreichbar"));
  } else {
    cups_dest_t* dest = cupsGetNamedDest(http, queue_.empty() ? nullptr : queue_.c_str(), nullptr);
    if (!dest)
      throw ProgramEnd(kUnusablePrinterStatus,
                       refusal(queue_, queue_.empty() ? "kein Standarddrucker eingerichtet"
                                                      : "keine solche Warteschlange"));
    queue_ = dest->name;
    if (const char* uri = cupsGetOption("printer-uri-supported", dest->num_options, dest->options))
      printerUri_ = uri;
    cupsFreeDests(1, dest);
  }
  if (printerUri_.empty()) {
    std::array<char, HTTP_MAX_URI> uri{};
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri.data(), static_cast<int>(uri.size()), "ipp", nullptr,
                     "localhost", ippPort(), "/printers/%s", queue_.c_str());
    printerUri_ = uri.data();
  }
}

CupsPrinterPort::~CupsPrinterPort() { disconnect(); }

http_t* CupsPrinterPort::connection() {
  if (!http_)
    http_ = httpConnect2(server_.c_str(), ippPort(), nullptr, AF_UNSPEC,
                         HTTP_ENCRYPTION_IF_REQUESTED, 1, kConnectTimeoutMs, nullptr);
  return http_;
}

void CupsPrinterPort::disconnect() {
  if (http_) httpClose(http_);
  http_ = nullptr;
}

std::uint8_t CupsPrinterPort::send(std::uint8_t byte) {
  job_.push_back(static_cast<char>(byte));
  return printer_status::Ready;
}

std::size_t CupsPrinterPort::sendWhileReady(std::string_view bytes) {
  if (bytes.empty() || !printer_status::isReady(status())) return 0;
  job_.append(bytes);
  return bytes.size();
}

std::uint8_t CupsPrinterPort::status() {
  const std::int64_t now = clock_.milliseconds();
  if (cached_ && printer_status::isReady(*cached_) && now - cachedAt_ < kStatusCacheMs)
    return *cached_;
  cached_ = askQueue();
  cachedAt_ = now;
  return *cached_;
}

std::uint8_t CupsPrinterPort::askQueue() {
  // No scheduler to talk to: not selected, with an I/O error, so the menu warns too.
  constexpr auto unreachable = printer_status::IoError;
  http_t* http = connection();
  if (!http) return unreachable;

  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri_.c_str());
  static const char* const wanted[] = {"printer-state", "printer-state-reasons",
                                       "printer-is-accepting-jobs"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
  ipp_t* response = cupsDoRequest(http, request, "/");
  if (!response || ippGetStatusCode(response) > IPP_STATUS_OK_CONFLICTING) {
    ippDelete(response);
    if (!response) disconnect();
    return unreachable;
  }

  CupsQueueState state;
  if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
    state.printerState = ippGetInteger(a, 0);
  if (ipp_attribute_t* a = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
    state.accepting = ippGetBoolean(a, 0) != 0;
  if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD))
    for (int i = 0; i < ippGetCount(a); ++i) state.reasons.emplace_back(ippGetString(a, i, nullptr));
  ippDelete(response);

  std::uint8_t status = biosStatusFromQueue(state);
  // A job the scheduler would not take is offered again while the operator waits.
  if (!submitUnsent() || lastJobFailed(http)) status |= printer_status::IoError;
  return status;
}

bool CupsPrinterPort::lastJobFailed(http_t* http) {
  if (lastJobId_ == 0) return false;
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri_.c_str());
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", lastJobId_);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
  ipp_t* response = cupsDoRequest(http, request, "/");
  int state = 0;
  if (ipp_attribute_t* a = response ? ippFindAttribute(response, "job-state", IPP_TAG_ENUM) : nullptr)
    state = ippGetInteger(a, 0);
  ippDelete(response);
  if (state == IPP_JSTATE_PENDING || state == IPP_JSTATE_HELD || state == IPP_JSTATE_PROCESSING)
    return false;  // still on its way
  lastJobId_ = 0;
  return state == IPP_JSTATE_ABORTED || state == IPP_JSTATE_STOPPED;
}

void CupsPrinterPort::endJob() {
  if (job_.empty()) return;
  const bool hasSetup = !preamble_.empty() && job_.find(preamble_) != std::string::npos;
  if (preambleSeen_ && !job_.starts_with(preamble_)) job_.insert(0, preamble_);
  if (hasSetup) preambleSeen_ = true;
  unsent_ += job_;
  job_.clear();
  submitUnsent();
  cached_.reset();
}

bool CupsPrinterPort::submitUnsent() {
  if (unsent_.empty()) return true;
  if (!submit(unsent_)) return false;
  unsent_.clear();
  return true;
}

bool CupsPrinterPort::submit(const std::string& bytes) {
  http_t* http = connection();
  if (!http) return false;
  const int jobId = cupsCreateJob(http, queue_.c_str(), "seitwerk", 0, nullptr);
  if (jobId <= 0) {
    disconnect();
    return false;
  }
  bool ok = cupsStartDocument(http, queue_.c_str(), jobId, "seitwerk", CUPS_FORMAT_RAW, 1) ==
            HTTP_STATUS_CONTINUE;
  ok = ok && cupsWriteRequestData(http, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
  ok = cupsFinishDocument(http, queue_.c_str()) == IPP_STATUS_OK && ok;
  if (ok) lastJobId_ = jobId;
  return ok;
}

}  // namespace seitwerk
