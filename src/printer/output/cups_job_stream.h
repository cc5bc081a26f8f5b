// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One job's document on its way to the scheduler while the job is still being made: the
// Send-Document request goes out at once, and the bytes follow, in pieces, as they are
// handed over, from a thread of its own; at finish() the document ends and the answer
// is read. The scheduler prints nothing of a job before its document is complete, so a
// stream that breaks off leaves nothing half printed. While the stream runs, the
// transport is its own: nobody else may use it before finish().

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ipp/ipp_message.h"
#include "platform/os/background_threads.h"
#include "printer/output/cups_queue_client.h"

namespace seitwerk {

class CupsJobStream {
 public:
  // How many bytes go in one piece, and how many pieces may wait for the scheduler.
  static constexpr std::size_t kPieceSize = 64 * 1024;
  static constexpr std::size_t kPiecesWaiting = 16;

  // Sends the request to the resource; the document follows as written.
  CupsJobStream(CupsQueueClient& client, ipp::Message request, std::string resource);
  // A stream not finished is broken off: the scheduler does not get the document whole.
  ~CupsJobStream();
  CupsJobStream(const CupsJobStream&) = delete;
  CupsJobStream& operator=(const CupsJobStream&) = delete;

  // Hands the bytes on; false once the stream has broken (nothing more goes then).
  bool write(std::string_view bytes);
  // Ends the document and waits for the answer: true when the scheduler took it.
  bool finish();
  // Whether the exchange is over before finish(): the scheduler went away or answered
  // early. The transport is free again then.
  bool over();
  // Ends the stream without its document's end.
  void breakOff();

 private:
  // Hands the piece to the thread; false once the stream has broken.
  bool pass(bool last);
  // The document as the transport pulls it: the pieces as they come, to the last.
  bool feed(const ipp::Transport::Write& write);

  std::string piece_;  // the bytes not handed to the thread yet
  bool open_ = true;   // as the last piece handed over found it
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> waiting_;
  bool ended_ = false;     // no more pieces come
  bool whole_ = false;     // the document's end was handed over
  bool broken_ = false;    // the transport stopped taking bytes
  bool fed_ = false;       // the transport has pulled the document once
  bool sent_ = false;      // the transport has written the document to its end
  bool answered_ = false;  // the scheduler took the document
  bool done_ = false;      // the exchange is over
  BackgroundThreads thread_;
};

}  // namespace seitwerk
