// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pdf/background_pdf_renderer.h"

namespace seitwerk {

// Moves PDF drawing to one worker thread fed by a queue. Draw calls put copies into tasks_, work()
// takes them in order, and run() passes them to printer_, whose sink collects the bytes in made_
// until handOn() gives them to sink_ on the caller's thread. mutex_ guards what both threads
// share, and changed_ wakes whichever side waits. A failure stays in failure_ and stops the worker
// from taking tasks until drop() clears it.
BackgroundPdfRenderer::BackgroundPdfRenderer(const PdfFont& font, PaperSize paper, Sink sink,
                                             const ThreadStart& start)
    : sink_(std::move(sink)),
      printer_(font, paper,
               [this](std::string_view bytes) {
                 const std::lock_guard<std::mutex> lock(mutex_);
                 made_.append(bytes);
               }),
      worker_(start) {
  worker_.start([this] { work(); });
}

BackgroundPdfRenderer::~BackgroundPdfRenderer() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex, so that the worker cannot miss it between testing its condition and
    // falling asleep. Tasks still queued are left undrawn.
    stopping_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

void BackgroundPdfRenderer::drawSide(const CellGrid& side) {
  const std::size_t size =
      static_cast<std::size_t>(side.width()) * static_cast<std::size_t>(side.height()) * sizeof(TextCell);
  CellGrid copy;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!spare_.empty()) {
      copy = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  copy = side;  // into the cells of a side drawn before, without allocating
  queue({Step::Side, std::move(copy), {}, size});
}

void BackgroundPdfRenderer::drawPrintoutPage(const std::vector<std::u32string>& lines) {
  std::size_t size = 0;
  // The 8 added to each line makes empty lines count too: one weighs 32 bytes.
  for (const std::u32string& line : lines) size += (line.size() + 8) * sizeof(char32_t);
  queue({Step::PrintoutPage, {}, lines, size});
}

void BackgroundPdfRenderer::queue(Task task) {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // The limit is tested before the new size is added, so even a page larger than the whole limit
    // gets in.
    changed_.wait(lock, [this] { return queued_ < kQueueLimit || failure_; });
    if (failure_) std::rethrow_exception(failure_);
    const bool idle = tasks_.empty() && !busy_;
    queued_ += task.size;
    tasks_.push_back(std::move(task));
    // A busy worker looks at tasks_ again before it sleeps, so only an idle one needs waking.
    if (idle) changed_.notify_all();
  }
  handOn();
}

void BackgroundPdfRenderer::endPass() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    tasks_.push_back({Step::EndPass, {}, {}, 0});
    changed_.notify_all();
    waitDrawn(lock);
  }
  handOn();
}

bool BackgroundPdfRenderer::finish() {
  bool finished = false;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    tasks_.push_back({Step::Finish, {}, {}, 0});
    changed_.notify_all();
    waitDrawn(lock);
    finished = finished_;
  }
  handOn();
  return finished;
}

void BackgroundPdfRenderer::drop() {
  std::unique_lock<std::mutex> lock(mutex_);
  tasks_.clear();
  // A running task has already been taken off queued_, so zero matches the emptied queue.
  queued_ = 0;
  // Cleared before Drop is queued, since work() takes no task while a failure stands.
  failure_ = nullptr;
  tasks_.push_back({Step::Drop, {}, {}, 0});
  changed_.notify_all();
  changed_.wait(lock, [this] { return (tasks_.empty() && !busy_) || failure_; });
  failure_ = nullptr;
  made_.clear();
}

int BackgroundPdfRenderer::pages() const {
  std::unique_lock<std::mutex> lock(mutex_);
  waitDrawn(lock);
  return printer_.pages();
}

void BackgroundPdfRenderer::waitDrawn(std::unique_lock<std::mutex>& lock) const {
  // An empty queue is not enough: a task leaves tasks_ before it is drawn, and busy_ covers that
  // time.
  changed_.wait(lock, [this] { return (tasks_.empty() && !busy_) || failure_; });
  if (failure_) std::rethrow_exception(failure_);
}

void BackgroundPdfRenderer::handOn() {
  std::string made;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (made_.empty()) return;
    // Swapped out, so that the sink runs without the mutex and the worker can go on meanwhile.
    made.swap(made_);
  }
  sink_(made);
}

void BackgroundPdfRenderer::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || (!tasks_.empty() && !failure_); });
    if (stopping_) return;
    Task task = std::move(tasks_.front());
    tasks_.pop_front();
    queued_ -= task.size;
    busy_ = true;
    // Drawing must run unlocked: the printer's sink and the Finish step lock mutex_ themselves,
    // and a std::mutex cannot be locked twice by one thread.
    lock.unlock();
    std::exception_ptr failed;
    try {
      run(task);
    } catch (...) {
      failed = std::current_exception();
    }
    lock.lock();
    if (task.step == Step::Side && spare_.size() < kSpareSides) spare_.push_back(std::move(task.side));
    busy_ = false;
    if (failed) failure_ = failed;
    changed_.notify_all();
  }
}

void BackgroundPdfRenderer::run(Task& task) {
  switch (task.step) {
    case Step::Side: printer_.drawSide(task.side); return;
    case Step::PrintoutPage: printer_.drawPrintoutPage(task.lines); return;
    case Step::EndPass: printer_.endPass(); return;
    case Step::Finish: {
      const bool finished = printer_.finish();
      const std::lock_guard<std::mutex> lock(mutex_);
      finished_ = finished;
      return;
    }
    case Step::Drop: printer_.drop(); return;
  }
}

}  // namespace seitwerk
