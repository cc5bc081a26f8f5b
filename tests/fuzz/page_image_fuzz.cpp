// SPDX-License-Identifier: GPL-3.0-or-later
// The page image against a model of its cells and control strings: any sequence of
// placements, sizes, flushes and frees sends exactly the rows the model predicts (the
// rows without control strings cut after their last non-blank, the rows with one at
// full width with each string in front of its cell, column 0 never, and one just past the
// last column after the row's last cell), and a grid larger
// than one block ends with error 217.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/os/program_end.h"
#include "printer/channel/printer_channel.h"
#include "printer/channel/printer_operator.h"
#include "printer/output/printer_port.h"
#include "printer/page_image.h"

namespace {

using namespace seitwerk;

// The device end of the channel under test. It takes each byte at once and keeps it in order in
// bytes, which the flush case empties before a flush and compares after it.
class CollectingPort : public PrinterPort {
 public:
  std::uint8_t send(std::uint8_t byte) override {
    bytes.push_back(static_cast<char>(byte));
    return printer_status::Ready;
  }
  std::uint8_t status() override { return printer_status::Ready; }
  void endJob() override {}
  std::string bytes;
};

struct Model {
  std::uint16_t width = 80;
  std::uint16_t height = 66;
  bool hasGrid = false;
  std::vector<char> cells;
  std::map<std::pair<std::uint16_t, std::uint16_t>, std::string> controls;  // (row, column)

  void control(std::uint16_t column, std::uint16_t row, std::string text) {
    controls[{row, column}] = std::move(text);
  }
  void print(std::uint16_t column, std::uint16_t row, const std::string& text) {
    std::string printable;
    for (std::size_t at = 0; at < text.size();) {
      if (text[at] != PageImage::kControlDelimiter) {
        printable.push_back(text[at++]);
        continue;
      }
      std::size_t close = text.find(PageImage::kControlDelimiter, at + 1);
      const std::size_t end = close == std::string::npos ? text.size() : close;
      control(static_cast<std::uint16_t>(column + at), row, text.substr(at + 1, end - at - 1));
      at = close == std::string::npos ? text.size() : close + 1;
    }
    if (row < 1 || row > height) return;
    for (std::size_t k = 0; k < printable.size(); ++k) {
      const auto c = static_cast<std::uint16_t>(column + k);
      if (c >= 1 && c <= width) cells[std::size_t(row - 1) * width + c - 1] = printable[k];
    }
  }
  std::string flush() const {
    if (!hasGrid) return {};
    std::string out;
    for (std::uint16_t r = 1; r <= height; ++r) {
      const std::string row(cells.begin() + std::ptrdiff_t(r - 1) * width,
                            cells.begin() + std::ptrdiff_t(r) * width);
      const auto first = controls.lower_bound({r, 0});
      if (first == controls.end() || first->first.first != r) {
        out += row.substr(0, row.find_last_not_of(' ') + 1);
      } else {
        for (std::uint16_t c = 1; c <= width; ++c) {
          if (const auto entry = controls.find({r, c}); entry != controls.end()) out += entry->second;
          out += row[c - 1];
        }
        // One just past the last column goes out after the row's last cell.
        if (const auto entry = controls.find({r, width + 1}); entry != controls.end()) out += entry->second;
      }
      out += "\r\n";
    }
    return out;
  }
};

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool more() const { return at < size; }
  // Past the end it gives 0, so an operation cut off by the end of the input still gets all its
  // values.
  std::uint8_t byte() { return at < size ? data[at++] : 0; }
  std::int16_t position() { return static_cast<std::int16_t>(byte() | (byte() << 8)); }
  std::string text() {
    std::string out;
    for (std::size_t length = byte() % 48; length > 0 && more(); --length) {
      const std::uint8_t b = byte();
      out.push_back(b < 8 ? PageImage::kControlDelimiter : static_cast<char>(b));
    }
    return out;
  }
};

// The collecting port is always ready; an error ends the run as the error halt does.
struct HaltingOperator : PrinterOperator {
  bool holdUntilReady(std::string_view, const std::function<bool()>&) override { return true; }
  [[noreturn]] void haltForError(int code, std::string_view message) override {
    throw ProgramEnd(code, std::string(message));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HaltingOperator halting;
  CollectingPort port;
  PrinterChannel channel(port, halting);
  PageImage image(channel, halting);
  Model model;
  Reader in{data, size};
  try {
    while (in.more()) {
      switch (in.byte() % 5) {
        case 0: {
          // Small positions mostly, so that text lands in the grid; the high bit wraps.
          const std::int16_t column = in.position() % 400, row = in.position() % 120;
          const std::string text = in.text();
          const bool growing = !model.hasGrid;
          if (growing && std::size_t(model.width) * model.height > PageImage::kMaxGridBytes) {
            image.AtPrint(column, row, text);
            std::abort();  // the grid does not fit: 217 must have ended it
          }
          image.AtPrint(column, row, text);
          // Set only after AtPrint has come back: when error 217 ends it, the catch wants the
          // model still without a grid.
          if (growing) {
            model.hasGrid = true;
            model.cells.assign(std::size_t(model.width) * model.height, ' ');
          }
          model.print(static_cast<std::uint16_t>(column), static_cast<std::uint16_t>(row), text);
          break;
        }
        case 1: {
          const std::int16_t column = in.position() % 400, row = in.position() % 120;
          std::string text = in.text();
          image.AtPrintControl(column, row, text);
          model.control(static_cast<std::uint16_t>(column), static_cast<std::uint16_t>(row), text);
          break;
        }
        case 2:
          port.bytes.clear();
          image.AtPrintFlush();
          // The model keeps its cells and controls over a flush, so a second one must send the
          // same rows again.
          if (port.bytes != model.flush()) std::abort();
          break;
        case 3:
          // Only the cells and controls go; the size stays for the next grid.
          image.AtPrintFree();
          model.hasGrid = false;
          model.controls.clear();
          break;
        case 4: {
          const auto width = static_cast<std::uint16_t>(1 + in.byte() * 3);
          const auto height = static_cast<std::uint16_t>(1 + in.byte() % 100);
          image.AtPrintSize(width, height);
          model = Model{};
          model.width = width;
          model.height = height;
          break;
        }
      }
      if (image.hasGrid() != model.hasGrid) std::abort();
    }
  } catch (const ProgramEnd& end) {
    if (end.status() != 217 || model.hasGrid || std::size_t(model.width) * model.height <= PageImage::kMaxGridBytes)
      std::abort();
  }
  return 0;
}
