// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A PdfPrinter on a thread of its own: the sides and printout pages given are queued,
// each a copy, and drawn while the caller goes on making the next ones (reading page
// files, composing sides). The sink is called on the caller's thread only, inside the
// draw calls, endPass() and finish(), with what the drawing thread has made so far;
// endPass(), finish(), drop() and pages() wait until everything given is drawn. A
// failure of the drawing is thrown from the next call. The queue holds a bounded
// amount: a draw call waits while it is full.

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>

#include "platform/os/background_threads.h"
#include "platform/pdf/pdf_printer.h"
#include "platform/pdf/pdf_rendering.h"

namespace seitwerk {

class BackgroundPdfRenderer : public PdfRenderer {
 public:
  static constexpr std::size_t kQueueLimit = 256 * 1024;
  static constexpr std::size_t kSpareSides = 2;

  // Throws std::system_error when the drawing thread cannot be started.
  BackgroundPdfRenderer(const PdfFont& font, PaperSize paper, Sink sink, const ThreadStart& start = startThread);
  ~BackgroundPdfRenderer() override;
  BackgroundPdfRenderer(const BackgroundPdfRenderer&) = delete;
  BackgroundPdfRenderer& operator=(const BackgroundPdfRenderer&) = delete;

  void drawSide(const CellGrid& side) override;
  void drawPrintoutPage(const std::vector<std::u32string>& lines) override;
  void endPass() override;
  bool finish() override;
  void drop() override;
  int pages() const override;

 private:
  enum class Step { Side, PrintoutPage, EndPass, Finish, Drop };
  struct Task {
    Step step;
    CellGrid side;
    std::vector<std::u32string> lines;
    std::size_t size = 0;  // what it holds, in bytes
  };

  // Queues a page to draw, once the queue has room for it.
  void queue(Task task);
  void work();
  void run(Task& task);
  // Waits until the queue is drawn; throws what the drawing threw.
  void waitDrawn(std::unique_lock<std::mutex>& lock) const;
  // Hands the PDF bytes made so far to the sink.
  void handOn();

  Sink sink_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<Task> tasks_;
  std::size_t queued_ = 0;  // the sizes of tasks_
  bool busy_ = false;       // the drawing thread runs a task
  bool stopping_ = false;
  bool finished_ = false;  // what the last Finish returned
  std::exception_ptr failure_;
  std::string made_;  // PDF bytes not yet handed on
  // Sides drawn, whose cells take the next copies: no side allocates its own.
  std::vector<CellGrid> spare_;
  // The drawing thread's alone, but for pages() once drawn. Its sink appends to made_,
  // also when it goes: it is declared after what that needs.
  PdfPrinter printer_;
  BackgroundThreads worker_;  // the drawing thread
};

}  // namespace seitwerk
