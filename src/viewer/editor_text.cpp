// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/editor_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/text/screen_text.h"
#include "platform/text/text_decoder.h"

namespace seitwerk {

namespace {

constexpr std::size_t kTabWidth = 8;
constexpr std::size_t kChunk = 64 * 1024;

// Cuts decoded bytes into lines; says when the lines are enough.
class LineCutter {
 public:
  LineCutter(EditorText& text, std::size_t lineLimit) : text_(text), lineLimit_(lineLimit) {}

  // False once nothing more is wanted: more than the limit.
  bool take(std::string_view bytes) {
    for (const char c : bytes) {
      if (afterCarriageReturn_) {
        afterCarriageReturn_ = false;
        if (c == '\n') continue;  // the LF of a CR LF
      }
      if (text_.lines.size() == lineLimit_) {
        text_.complete = false;  // text beyond the last line the editor holds
        return false;
      }
      if (c == '\r' || c == '\n') {
        afterCarriageReturn_ = c == '\r';
        store();
      } else {
        append(c);
      }
    }
    return true;
  }

  void finish() {
    if (pending_ && text_.lines.size() < lineLimit_) store();
  }

 private:
  void append(char c) {
    pending_ = true;
    if (line_.size() >= kMaxLineCells) return;  // the rest of a long line is skipped
    if (c == '\t')
      line_.append(kTabWidth - line_.size() % kTabWidth, U' ');
    else
      line_.push_back(cp437Character(c));
    if (line_.size() > kMaxLineCells) line_.resize(kMaxLineCells);
  }

  void store() {
    text_.lines.push_back(std::move(line_));
    line_.clear();
    pending_ = false;
  }

  EditorText& text_;
  std::size_t lineLimit_;
  EditorLine line_;
  bool pending_ = false;  // a line has begun that is not yet stored
  bool afterCarriageReturn_ = false;
};

}  // namespace

std::string expandTabs(std::string_view line, std::size_t tabWidth) {
  std::string shown;
  shown.reserve(line.size());
  for (char c : line) {
    if (c == '\t')
      shown.append(tabWidth - shown.size() % tabWidth, ' ');
    else
      shown.push_back(c);
  }
  return shown;
}

EditorText loadEditorText(const std::string& path, std::size_t lineLimit, SourceEncoding encoding) {
  EditorText text;
  // Without O_NONBLOCK the open of a FIFO would wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return text;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return text;
  }

  LineCutter cutter(text, lineLimit);
  TextDecoder decoder(encoding);
  const auto raw = std::make_unique<char[]>(kChunk);
  std::string decoded;
  std::size_t read = 0;
  bool wanted = true;
  while (wanted) {
    if (read >= kMaxReadBytes) {
      cutter.finish();  // what was read of the line shows
      text.complete = false;
      break;
    }
    const ssize_t got = ::read(fd, raw.get(), kChunk);
    if (got < 0 && errno == EINTR) continue;
    decoded.clear();
    if (got <= 0) {
      decoder.finish(decoded);  // a read error ends the text as its end does
      wanted = cutter.take(decoded);
      if (wanted) cutter.finish();
      break;
    }
    read += static_cast<std::size_t>(got);
    decoder.decode(std::string_view(raw.get(), static_cast<std::size_t>(got)), decoded);
    wanted = cutter.take(decoded);
    if (wanted && decoder.ended()) {  // at a DOS text's end mark (a line begun is kept)
      cutter.finish();
      break;
    }
  }
  ::close(fd);
  return text;
}

}  // namespace seitwerk
