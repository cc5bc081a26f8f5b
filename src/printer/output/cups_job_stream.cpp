// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/output/cups_job_stream.h"

#include <algorithm>
#include <utility>

namespace seitwerk {

// Two threads share a bounded queue: write() and finish() fill it through pass() on the caller's
// thread, while the thread started here runs the request and drains the queue in feed(). mutex_
// guards the queue and the state flags; piece_ and open_ are touched by the caller's side alone.
// The client is captured by reference and must outlive the thread.
CupsJobStream::CupsJobStream(CupsQueueClient& client, ipp::Message request, std::string resource) {
  piece_.reserve(kPieceSize);
  thread_.start([this, &client, request = std::move(request), resource = std::move(resource)] {
    const ipp::Transport::Document document = [this](const ipp::Transport::Write& write) { return feed(write); };
    const bool answered = CupsQueueClient::successful(client.request(request, resource, &document)).has_value();
    if (!answered) client.transport().close();
    const std::lock_guard lock(mutex_);
    answered_ = answered;
    done_ = true;
    broken_ = broken_ || !answered;
    changed_.notify_all();
  });
}

CupsJobStream::~CupsJobStream() {
  // Without this, feed() could wait forever for another piece and the join would not return.
  breakOff();
  thread_.join();
}

bool CupsJobStream::feed(const ipp::Transport::Write& write) {
  std::unique_lock lock(mutex_);
  // The bytes handed on are gone: the document cannot be pulled a second time.
  if (fed_) return false;
  fed_ = true;
  for (;;) {
    changed_.wait(lock, [this] { return !waiting_.empty() || ended_; });
    // Empty here means ended; after a break-off whole_ is false, so the document counts as failed.
    if (waiting_.empty()) return sent_ = whole_;
    std::string piece = std::move(waiting_.front());
    waiting_.pop_front();
    changed_.notify_all();
    // Unlocked while the transport writes, so the caller can queue more pieces meanwhile.
    lock.unlock();
    const bool written = write(piece);
    lock.lock();
    if (!written) {
      broken_ = true;
      waiting_.clear();
      changed_.notify_all();
      return false;
    }
  }
}

bool CupsJobStream::pass(bool last) {
  std::unique_lock lock(mutex_);
  // Blocks while 16 pieces (1 MiB) wait; a broken or finished exchange also ends the wait, as
  // nothing would drain the queue.
  changed_.wait(lock, [this] { return waiting_.size() < kPiecesWaiting || broken_ || done_; });
  open_ = !broken_ && !done_ && !ended_;
  if (open_ && !piece_.empty()) waiting_.push_back(std::move(piece_));
  piece_.clear();
  if (last && !ended_) {
    ended_ = true;
    whole_ = open_;
  }
  changed_.notify_all();
  return open_;
}

bool CupsJobStream::write(std::string_view bytes) {
  while (open_ && !bytes.empty()) {
    // With piece_ empty, 100 KiB hands on 64 KiB and keeps 36 KiB.
    const std::size_t taken = std::min(kPieceSize - piece_.size(), bytes.size());
    piece_.append(bytes.substr(0, taken));
    bytes.remove_prefix(taken);
    if (piece_.size() == kPieceSize) pass(false);
  }
  return open_;
}

bool CupsJobStream::finish() {
  if (!pass(true)) breakOff();
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return done_; });
  // A successful answer that came before the whole document was written is still a failure.
  return answered_ && sent_;
}

bool CupsJobStream::over() {
  const std::lock_guard lock(mutex_);
  return done_;
}

void CupsJobStream::breakOff() {
  const std::lock_guard lock(mutex_);
  if (ended_) return;
  ended_ = true;
  whole_ = false;
  waiting_.clear();
  changed_.notify_all();
}

}  // namespace seitwerk
