// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A scripted printer for tests: answers status queries and sends from a script of
// status bytes (then a steady status), and keeps every byte it was handed, with the
// byte counts at which jobs ended.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "printer/output/printer_port.h"

namespace seitwerk::testing {

class ScriptedPrinter : public PrinterPort {
 public:
  explicit ScriptedPrinter(std::uint8_t steady = printer_status::Ready) : steady_(steady) {}

  // The answers for the next status queries and sends, one each, in order.
  void script(std::vector<std::uint8_t> answers) { answers_.insert(answers_.end(), answers.begin(), answers.end()); }
  void setSteady(std::uint8_t status) { steady_ = status; }
  // Called on every query and send, before it is answered.
  void onEvent(std::function<void()> observer) { observer_ = std::move(observer); }

  std::uint8_t send(std::uint8_t byte) override;
  std::uint8_t status() override;
  std::uint8_t flush() override;
  // Counts the runs (one a channel delivery while the printer is ready), sent byte by byte.
  std::size_t sendWhileReady(std::string_view bytes) override {
    ++runs;
    return PrinterPort::sendWhileReady(bytes);
  }
  void endJob() override { jobEnds.push_back(taken.size()); }
  void abandonJob() override { jobsAbandoned.push_back(taken.size()); }
  void setJobTitle(std::string_view title) override { titles.push_back({taken.size(), std::string(title)}); }
  void setJobTicket(const JobTicket& request) override {
    sides.push_back(request.sides);
    requests.push_back({taken.size(), request.copies});
  }
  CopyMaking copyMaking() const override { return copies; }

  std::string text() const { return std::string(taken.begin(), taken.end()); }

  std::vector<std::uint8_t> taken;         // every byte handed to send()
  std::vector<std::size_t> jobEnds;        // taken.size() at each endJob()
  std::vector<std::size_t> jobsAbandoned;  // taken.size() at each abandonJob()
  struct Title {
    std::size_t at;  // taken.size() when it was given
    std::string title;
    bool operator==(const Title&) const = default;
  };
  std::vector<Title> titles;
  std::vector<JobSides> sides;  // of every request given
  struct Request {
    std::size_t at;  // taken.size() when it was given
    int copies;
    bool operator==(const Request&) const = default;
  };
  std::vector<Request> requests;
  CopyMaking copies = CopyMaking::Sent;
  int statusQueries = 0;
  int sends = 0;
  int flushes = 0;
  int runs = 0;

 private:
  std::uint8_t next();

  std::deque<std::uint8_t> answers_;
  std::uint8_t steady_;
  std::function<void()> observer_;
};

}  // namespace seitwerk::testing
