#pragma once
// A CUPS queue as the printer. A spooler prints a job only once it is complete, so
// the bytes of one job are gathered and submitted as one raw job at endJob(); nothing
// is submitted for an empty job, and a job that does not begin with the printer setup
// (the job preamble) is sent with it in front once the setup has been seen, since the
// printer may reset between jobs.
//
// The status comes from the queue's printer-state, printer-state-reasons and
// printer-is-accepting-jobs: a ready answer is kept for a quarter second, any other is
// asked again at every query, so that a waiting operator sees the change at once.
// A job that failed (aborted or stopped) and a scheduler that cannot be reached read as
// an I/O error; so does a job that could not be submitted, which is kept and offered
// again at every status query until the scheduler takes it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/printer_port.h"

typedef struct _http_s http_t;

namespace seitwerk {

// The status bits for what the queue reports.
struct CupsQueueState {
  int printerState = 3;  // IPP printer-state: 3 idle, 4 processing, 5 stopped
  bool accepting = true;
  std::vector<std::string> reasons;
};
std::uint8_t biosStatusFromQueue(const CupsQueueState& state);

class CupsPrinterPort : public PrinterPort {
 public:
  static constexpr std::int64_t kStatusCacheMs = 250;

  // An empty queue name is the default destination; an empty server the one that
  // CUPS_SERVER or the client configuration names (a host name or a socket path).
  // Throws ProgramEnd when the destination is not known to a scheduler that answers,
  // or when there is no default destination to find.
  CupsPrinterPort(const std::string& queue, Clock& clock, std::string_view jobPreamble,
                  const std::string& server = {});
  ~CupsPrinterPort() override;
  CupsPrinterPort(const CupsPrinterPort&) = delete;
  CupsPrinterPort& operator=(const CupsPrinterPort&) = delete;

  // A byte handed over joins the job: the spooler has it, so the send itself never
  // reports a fault (a fault there would make the channel send the byte twice).
  std::uint8_t send(std::uint8_t byte) override;
  // A run joins the job at once while the queue reads as ready.
  std::size_t sendWhileReady(std::string_view bytes) override;
  std::uint8_t status() override;
  std::uint8_t flush() override { return status(); }
  void endJob() override;

  const std::string& queue() const { return queue_; }

 private:
  http_t* connection();
  void disconnect();
  std::uint8_t askQueue();
  // True when the job given in last turned out aborted or stopped; then it is forgotten.
  bool lastJobFailed(http_t* http);
  bool submit(const std::string& bytes);
  // Submits the jobs that could not be submitted yet; false while that fails.
  bool submitUnsent();

  std::string server_;
  std::string queue_;
  std::string printerUri_;
  Clock& clock_;
  std::string preamble_;
  bool preambleSeen_ = false;
  http_t* http_ = nullptr;

  std::string job_;     // the job being gathered
  std::string unsent_;  // complete jobs the scheduler has not taken yet
  int lastJobId_ = 0;
  std::optional<std::uint8_t> cached_;
  std::int64_t cachedAt_ = 0;
};

}  // namespace seitwerk
