// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/copy_recording.h"

#include <string_view>

namespace seitwerk {

CopyRecording::CopyRecording(PrinterChannel& channel) : channel_(channel) {
  channel_.setRecorder([this](std::string_view bytes) { bytes_.append(bytes); });
}

CopyRecording::~CopyRecording() { stop(); }

void CopyRecording::stop() { channel_.setRecorder({}); }

void CopyRecording::sendAgain(const std::function<void()>& beforePiece) {
  // The bytes went out while printing was on; they go again the same way.
  const bool printing = channel_.PrintingOn();
  channel_.setPrintingOn(true);
  bytes_.forEachChunk([&](std::string_view piece) {
    beforePiece();
    channel_.write(piece);
    return true;
  });
  channel_.setPrintingOn(printing);
}

}  // namespace seitwerk
