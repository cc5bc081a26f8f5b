// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A scheduler with one queue behind the transport seam, in the test's own thread: it
// answers Get-Printer-Attributes, Create-Job, Send-Document, Get-Job-Attributes and
// Cancel-Job as a CUPS scheduler does, and does what the test sets where a confused or
// failing one would do otherwise: lose the answer to a document, take only part of it,
// report a job as the test says, refuse a cancel or a job's attribute.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ipp/ipp_transport.h"

namespace seitwerk::testing {

class ScriptedScheduler {
 public:
  static constexpr const char* kQueue = "Q";

  struct Job {
    int id = 0;
    std::string uuid;
    int state = 3;  // job-state: 3 pending ... 7 canceled, 9 completed
    int documents = 0;
    std::string document;  // the bytes the scheduler holds
    std::string sides;
    std::string format;  // the document's document-format
    // What job-k-octets says: the document's size in KiB, rounded up, unless set.
    bool statesSize = true;
    std::optional<int> kiloOctets;
  };

  // How the next Send-Document goes.
  struct DocumentLoss {
    std::size_t bytesTaken = SIZE_MAX;  // the bytes the scheduler keeps of it
    // What the scheduler then says of the job, before any later request.
    std::function<void(Job&)> then = [](Job&) {};
  };

  // A transport to this scheduler; it must not outlive it.
  std::unique_ptr<ipp::Transport> transport();

  // What the queue takes, and the sides it lists.
  std::vector<std::string> documentFormats = {"application/vnd.cups-raw"};
  std::vector<std::string> sidesSupported = {"one-sided", "two-sided-short-edge"};
  // The answer to Cancel-Job; an Ok cancels the job.
  std::uint16_t cancelAnswer = 0x0000;
  // A sides value that Create-Job refuses, as client-error-attributes-or-values-not-supported.
  std::string refusedSides;
  // The next Send-Document loses its answer (the connection goes), having kept what is set.
  std::optional<DocumentLoss> nextDocumentLoss;
  // Called with each request before it is answered.
  std::function<void(const ipp::Message&)> onRequest = [](const ipp::Message&) {};

  std::vector<Job>& jobs() { return jobs_; }
  // The operations asked for, in order.
  const std::vector<std::uint16_t>& operations() const { return operations_; }
  int count(std::uint16_t operation) const;

 private:
  class Transport;
  std::optional<ipp::Message> answer(const ipp::Message& request, const ipp::Transport::Document* document);
  ipp::Message answerPrinter(const ipp::Message& request) const;
  ipp::Message answerCreate(const ipp::Message& request);
  std::optional<ipp::Message> answerDocument(const ipp::Message& request, const ipp::Transport::Document* document);
  ipp::Message answerJob(const ipp::Message& request);
  ipp::Message answerCancel(const ipp::Message& request);
  Job* jobAsked(const ipp::Message& request);

  std::vector<Job> jobs_;
  std::vector<std::uint16_t> operations_;
};

}  // namespace seitwerk::testing
