#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "machine/cpu.h"

namespace machine {

// DOS console output: characters go to the 80 x 25 text screen at the BIOS cursor (page 0
// at B800:0000, character bytes only; the attributes stay) and, as UTF-8, to the host.
//
// Controls act as the BIOS teletype does: CR to column 0, LF one row down, BS one column
// back, BEL nothing, TAB spaces to the next multiple of 8 (as DOS expands it). Past the last
// row the screen scrolls up and the new row is blank with attribute 07h. Every other code is
// drawn as its glyph.
//
// Host text: LF becomes "\n", CR is dropped, BS is passed on as "\b", TAB as the spaces it
// became; glyphs are their Unicode characters.
class DosConsole {
 public:
  using Output = std::function<void(std::string_view)>;

  // `output` may be empty (text reaches the screen only); it must outlive the console.
  DosConsole(Cpu& cpu, const Output& output) : cpu_(cpu), output_(output) {}

  void Write(std::span<const std::uint8_t> text);

 private:
  struct Cursor {
    int column = 0;
    int row = 0;
  };
  void Put(Cursor& cursor, std::uint8_t character, std::string& host_text);
  void NewLine(Cursor& cursor);
  void ScrollUp();
  // The hardware cursor follows the BIOS one (CRTC registers 0Eh/0Fh).
  void MoveHardwareCursor(const Cursor& cursor);

  Cpu& cpu_;
  const Output& output_;
};

}  // namespace machine
