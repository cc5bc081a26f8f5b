#pragma once
// The one record of the run: the job's settings and counters. Created with its
// defaults at start-up, never saved.

#include <cstdint>
#include <string>

#include "platform/text/source_encoding.h"

namespace seitwerk {

namespace print_mode {
constexpr char TwoUp = '2';
constexpr char FourUp = '4';
constexpr char Booklet = 'B';
}  // namespace print_mode

struct JobSettings {
  std::string FileName = std::string(80, ' ');  // raw bytes; empty: standard input
  char PrintMode = print_mode::TwoUp;
  bool FormFeed = false;
  std::uint8_t TabWidth = 8;      // 3 to 12
  std::uint8_t MarginTrim = 0;    // 0 to 9
  std::uint8_t LinesPerPage = 64;
  std::int16_t PageCount = 0;     // 0: the current file is not formatted
  // The blank pages that pad the job to a multiple of 4 after its last page of text.
  std::int16_t PaddingPages = 0;
  std::int16_t SheetNumber = 0;   // 0: no sheet chosen
  std::int16_t CurrentPage = 0;
  std::string StartDirectory;     // the current directory at start-up
  // The character set of the source (SEITWERK_ZEICHEN): how its bytes become the CP437
  // that is formatted and shown.
  SourceEncoding Encoding = SourceEncoding::Auto;
};

}  // namespace seitwerk
