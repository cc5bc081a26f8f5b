// SPDX-License-Identifier: GPL-3.0-or-later
// The formatter on any source and settings: the page count is a multiple of 4, every
// page file is 64 lines of well-formed UTF-8, 80 columns each, each ended by CR LF (a
// page of ASCII 64 times 82 bytes), no further page file is
// written, and reading a page back gives its lines, in every source encoding and with
// every listing option. Input: FormFeed, the encoding and the listing options, tab
// width and margin trim from the first three bytes, the source after them.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>

#include "engine/formatter.h"
#include "engine/job_request.h"
#include "engine/page_buffer.h"
#include "engine/page_files.h"
#include "platform/kit/kit.h"
#include "platform/os/environment.h"
#include "platform/screen/clock.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/keys.h"
#include "platform/screen/speaker.h"
#include "platform/screen/text_screen.h"
#include "platform/text/character_columns.h"
#include "platform/text/utf8.h"
#include "shell/screen_operator.h"
#include "support/doubles/manual_clock.h"
#include "support/doubles/map_environment.h"
#include "support/doubles/recording_speaker.h"
#include "support/doubles/scripted_keyboard.h"

namespace {

namespace fs = std::filesystem;

// One directory for the whole run, removed when the fuzzer ends.
struct WorkDirectory {
  fs::path path;
  WorkDirectory() {
    std::string pattern = (fs::temp_directory_path() / "seitwerk-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    path = pattern;
  }
  ~WorkDirectory() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

const fs::path& workDirectory() {
  static const WorkDirectory directory;
  return directory.path;
}

std::string fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace seitwerk;
  if (size < 3) return 0;
  const fs::path temp = workDirectory() / "temp";
  fs::remove_all(temp);
  fs::create_directories(temp);
  const fs::path source = workDirectory() / "source.txt";
  std::ofstream(source, std::ios::binary)
      .write(reinterpret_cast<const char*>(data + 3), static_cast<std::streamsize>(size - 3));

  TextScreen screen;
  ScriptedKeyboard keyboard;
  ManualClock clock;
  RecordingSpeaker speaker;
  Kit kit(screen, keyboard, clock, speaker);
  ScreenOperator screenOperator(kit);
  MapEnvironment environment{{{"TEMP", temp.string()}}};
  JobRequest settings;
  settings.FormFeed = data[0] & 1;
  constexpr SourceEncoding kEncodings[] = {SourceEncoding::Auto,   SourceEncoding::Utf8,  SourceEncoding::Latin9,
                                           SourceEncoding::Cp1252, SourceEncoding::Cp850, SourceEncoding::Cp437};
  settings.Encoding = kEncodings[(data[0] >> 1) % 6];
  settings.TabWidth = static_cast<std::uint8_t>(data[1] % 17);
  settings.MarginTrim = static_cast<std::uint8_t>(data[2] % 100);
  settings.Listing.TabStops = (data[0] & 0x20) == 0;
  settings.Listing.LineNumbers = (data[0] & 0x40) != 0;
  constexpr LineWrap kWraps[] = {LineWrap::Whole, LineWrap::AtWord, LineWrap::Off, LineWrap::Off};
  settings.Listing.Wrap = kWraps[(data[0] >> 6) & 0x3];
  keyboard.push(keys::Enter);  // closes the message that counts cut lines
  settings.FileName = source.string();
  std::unique_ptr<PageBuffer> buffer;
  PageFiles files(settings, buffer, screenOperator, environment);
  Formatter formatter(settings, files, screenOperator);
  const std::optional<FormattedJob> job = formatter.FormatPages();
  if (!job) std::abort();  // no Esc, and far below the page limit

  const int pages = job->pageCount;
  if (pages % 4 != 0) std::abort();
  for (int page = 1; page <= pages; ++page) {
    const std::string bytes = fileBytes(files.PageFileName(static_cast<std::int16_t>(page)));
    if (!isValidUtf8(bytes)) std::abort();
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
    if (ascii && bytes.size() != 64 * 82) std::abort();
    files.ReadPage(static_cast<std::int16_t>(page));
    std::size_t at = 0;
    for (int line = 1; line <= 64; ++line) {
      const std::size_t end = bytes.find("\r\n", at);
      if (end == std::string::npos) std::abort();
      const std::string written = bytes.substr(at, end - at);
      if (textColumns(written) != 80) std::abort();
      // A line keeps what stood before a CR inside it; everything else reads back as written.
      if (buffer->slot(line) != written.substr(0, written.find('\r'))) std::abort();
      at = end + 2;
    }
    if (at != bytes.size()) std::abort();
  }
  if (fs::exists(files.PageFileName(static_cast<std::int16_t>(pages + 1)))) std::abort();
  return 0;
}
