#pragma once

#include <cstdint>

#include "machine/cpu.h"
#include "machine/vga/mode_tables.h"
#include "machine/vga/vga.h"

namespace machine {

// BIOS video services (int 10h) for the VGA: mode sets of 13h and 03h as the VGA BIOS does
// them, and the text services DOS and programs use (cursor, scrolling, teletype output).
//
// Functions: 00h set mode, 01h cursor shape, 02h/03h set/get cursor, 06h/07h scroll
// window, 08h read character, 09h/0Ah write character, 0Eh teletype, 0Fh get mode,
// 1Ah display combination. Text services act on the text modes; in mode 13h they move
// the cursor but draw nothing.
class BiosVideo {
 public:
  BiosVideo(Cpu& cpu, Vga& vga);

  // int 10h, AH = 00h, AL = mode; AL bit 7 keeps video memory as it is. Modes other than
  // 03h and 13h are refused and leave everything unchanged.
  void SetMode(std::uint8_t mode);

  // int 10h, AH = 0Eh: writes one character at the cursor of the active page and moves the
  // cursor; CR, LF, BS and BEL act as controls; the screen scrolls at the bottom.
  void TeletypeOutput(std::uint8_t character);

  // The current mode as the BIOS data area records it (0040:0049).
  std::uint8_t CurrentMode();

 private:
  struct Cursor {
    int column;
    int row;
  };

  void Service(Registers& regs);
  void LoadRegisters(const VgaModeTable& table);
  void LoadFont();
  void WriteDataArea(const VgaModeTable& table, bool kept_memory);

  bool TextMode();
  int Columns();
  int Rows();
  std::uint8_t ActivePage();
  std::uint32_t CellAddress(int page, int column, int row);
  Cursor GetCursor(int page);
  void SetCursor(int page, Cursor cursor);
  void SetCursorShape(std::uint8_t start, std::uint8_t end);
  void ScrollWindow(int lines, bool up, std::uint8_t attribute, int top, int left, int bottom,
                    int right);
  void WriteCharacters(std::uint8_t character, const std::uint8_t* attribute, int count);

  Cpu& cpu_;
  Vga& vga_;
};

}  // namespace machine
