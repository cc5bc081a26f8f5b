// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/editor_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/text/source_decoder.h"
#include "platform/text/utf8.h"

namespace seitwerk {

namespace {

constexpr std::size_t kTabWidth = 8;
constexpr std::size_t kChunk = 64 * 1024;

// Cuts the decoded text (well-formed UTF-8) into lines; says when the lines are enough.
class LineCutter {
 public:
  LineCutter(EditorText& text, std::size_t lineLimit) : text_(text), lineLimit_(lineLimit) {}

  // False once nothing more is wanted: more than the limit.
  bool take(std::string_view utf8) {
    for (std::size_t at = 0; at < utf8.size();) {
      char32_t c = static_cast<unsigned char>(utf8[at]);
      std::size_t length = 1;
      if (c >= 0x80) {
        const Utf8Step step = decodeUtf8Step(utf8, at);
        c = step.codePoint;
        length = step.length;
      }
      at += length;
      if (afterCarriageReturn_) {
        afterCarriageReturn_ = false;
        if (c == U'\n') continue;  // the LF of a CR LF
      }
      if (text_.lines.size() == lineLimit_) {
        text_.complete = false;  // text beyond the last line the editor holds
        return false;
      }
      if (c == U'\r' || c == U'\n') {
        afterCarriageReturn_ = c == U'\r';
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
  void append(char32_t c) {
    pending_ = true;
    if (line_.size() >= kMaxLineCells) return;  // the rest of a long line is skipped
    if (c == U'\t')
      line_.resize(line_.size() + kTabWidth - line_.size() % kTabWidth);
    else
      appendCharacter(line_, c);
    if (line_.size() > kMaxLineCells) line_.resize(kMaxLineCells);
    // A wide character that the end of the line would cut in two is left out.
    if (line_.size() == kMaxLineCells && isWide(line_.back())) line_.back() = Glyph{};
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
  SourceDecoder decoder(encoding);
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
