// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the byte stream a PCL text printer is sent (printer commands, rows of text
// each ended by CR LF) and gives back the sides it would print: 67 rows a side, each
// row the CP437 bytes that a printer draws, one a column.
//
// It understands what a text job is made of and nothing more. Printer commands (ESC
// and what follows it in PCL's syntax) are read and dropped, wherever they stand: in
// the setup, in the reset, or inside a row, where a text passed raw brought them; but
// the bytes of transparent print data are glyphs, whatever their code, as the text's
// own ESC and control codes come. Of the other bytes below 32, ¶ (0x14), § (0x15) and
// the codes above them are glyphs, as a PCL printer prints them in PC-8; those below
// ¶ are no glyphs and are dropped (a form feed as well: a side is its 67 rows, always),
// and so is a CR or LF that does not make a CR LF pair. Nothing dropped takes a column.
//
// A plain printout (the viewer's) is read the same way into its pages: a page ends at
// a form feed, or when it holds the printer's own text length.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace seitwerk {

class SideReader {
 public:
  static constexpr int kRowsPerSide = 67;
  using Side = std::vector<std::string>;
  using SideDone = std::function<void(const Side&)>;

  // Where a side ends: after `rows` rows, and at a form feed when formFeeds.
  struct Breaks {
    int rows = kRowsPerSide;
    bool formFeeds = false;
  };

  explicit SideReader(SideDone sideDone) : SideReader(std::move(sideDone), Breaks{kRowsPerSide, false}) {}
  SideReader(SideDone sideDone, Breaks breaks);

  void take(std::string_view bytes);
  // The job ends: rows not yet making a full side are given as a side of their own.
  void endJob();

 private:
  enum class State { Text, CarriageReturn, Escape, EscapeGroup, EscapeValue, Data };

  void takeByte(unsigned char byte);
  void takeText(unsigned char byte);
  void takeEscape(unsigned char byte);
  void endRow();
  void endSide();

  SideDone sideDone_;
  Breaks breaks_;
  Side side_;
  std::string row_;
  State state_ = State::Text;
  std::string value_;         // the value field of the escape sequence being read
  long dataLeft_ = 0;         // bytes of data still to come
  bool transparent_ = false;  // the data is transparent print data, drawn
  char parameterized_ = 0;    // the escape sequence's parameterized and group bytes
  char group_ = 0;
};

}  // namespace seitwerk
