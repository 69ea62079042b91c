#include "machine/dos/console.h"

#include <algorithm>

#include "machine/bios/bios_data_area.h"
#include "machine/dos/cp437.h"

namespace machine {

namespace {
constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kTabWidth = 8;
constexpr std::uint32_t kTextMemory = 0xB8000;
constexpr std::uint8_t kBlankAttribute = 0x07;
constexpr std::uint16_t kCrtcIndex = 0x3D4;
constexpr std::uint16_t kCrtcData = 0x3D5;

std::uint32_t CellAddress(int column, int row) {
  return kTextMemory + static_cast<std::uint32_t>(row * kColumns + column) * 2;
}
}  // namespace

void DosConsole::Write(std::span<const std::uint8_t> text) {
  Memory& memory = cpu_.memory();
  Cursor cursor{std::min<int>(memory.Read8(bda::kCursorColumn), kColumns - 1),
                std::min<int>(memory.Read8(bda::kCursorRow), kRows - 1)};
  std::string host_text;
  for (std::uint8_t character : text) Put(cursor, character, host_text);
  memory.Write8(bda::kCursorColumn, static_cast<std::uint8_t>(cursor.column));
  memory.Write8(bda::kCursorRow, static_cast<std::uint8_t>(cursor.row));
  MoveHardwareCursor(cursor);
  if (output_ && !host_text.empty()) output_(host_text);
}

void DosConsole::Put(Cursor& cursor, std::uint8_t character, std::string& host_text) {
  switch (character) {
    case 0x07:  // bell
      return;
    case 0x08:
      if (cursor.column > 0) --cursor.column;
      host_text += '\b';
      return;
    case 0x09:
      do {
        Put(cursor, ' ', host_text);
      } while (cursor.column % kTabWidth != 0);
      return;
    case 0x0A:
      NewLine(cursor);
      host_text += '\n';
      return;
    case 0x0D:
      cursor.column = 0;
      return;
    default:
      break;
  }
  cpu_.memory().Write8(CellAddress(cursor.column, cursor.row), character);
  host_text += Cp437ToUtf8(character);
  if (++cursor.column == kColumns) {
    cursor.column = 0;
    NewLine(cursor);
  }
}

void DosConsole::NewLine(Cursor& cursor) {
  if (cursor.row + 1 < kRows) {
    ++cursor.row;
  } else {
    ScrollUp();
  }
}

void DosConsole::ScrollUp() {
  Memory& memory = cpu_.memory();
  constexpr std::uint32_t kRowBytes = kColumns * 2;
  for (std::uint32_t offset = kRowBytes; offset < kRows * kRowBytes; ++offset) {
    memory.Write8(kTextMemory + offset - kRowBytes, memory.Read8(kTextMemory + offset));
  }
  for (int column = 0; column < kColumns; ++column) {
    memory.Write8(CellAddress(column, kRows - 1), ' ');
    memory.Write8(CellAddress(column, kRows - 1) + 1, kBlankAttribute);
  }
}

void DosConsole::MoveHardwareCursor(const Cursor& cursor) {
  auto location = static_cast<std::uint16_t>(cursor.row * kColumns + cursor.column);
  cpu_.Out8(kCrtcIndex, 0x0E);
  cpu_.Out8(kCrtcData, static_cast<std::uint8_t>(location >> 8));
  cpu_.Out8(kCrtcIndex, 0x0F);
  cpu_.Out8(kCrtcData, static_cast<std::uint8_t>(location));
}

}  // namespace machine
