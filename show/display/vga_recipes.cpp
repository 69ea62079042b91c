#include "show/display/vga_recipes.h"

#include "machine/registers.h"
#include "show/display/palette.h"

namespace show {

void SetUnchainedMode(machine::Cpu& cpu) {
  machine::Registers regs;
  regs.ax = 0x0013;
  cpu.Int(0x10, regs);

  FillDac(cpu, 0, 256);

  OutIndexed(cpu, kSequencerPort, 0x04, 0x06);  // chain-4 off, odd/even off
  OutIndexed(cpu, kSequencerPort, 0x02, 0x0F);  // all planes
  OutIndexed(cpu, kGraphicsPort, 0x05, 0x40);   // 256-colour shift mode
  OutIndexed(cpu, kGraphicsPort, 0x06, 0x05);   // graphics, memory at A000h for 64 KB
  OutIndexed(cpu, kCrtcPort, 0x13, 0x28);       // 80-byte rows
  OutIndexed(cpu, kCrtcPort, 0x14, 0x00);       // doubleword mode off
  OutIndexed(cpu, kCrtcPort, 0x17, 0xE3);       // byte mode

  // 32,768 zero words from A000:0000 with all planes enabled: every plane's 64 KB.
  machine::Memory& memory = cpu.memory();
  const std::uint32_t base = std::uint32_t{kVideoSegment} << 4;
  for (std::uint32_t offset = 0; offset < 0x10000; offset += 2) memory.Write16(base + offset, 0);
}

void WaitRetrace(machine::Cpu& cpu) {
  cpu.In8Until(kInputStatusPort, 0x08, 0x00);  // out of a retrace under way
  cpu.In8Until(kInputStatusPort, 0x08, 0x08);  // into the next
}

void ShowPage(machine::Cpu& cpu, std::uint16_t page_segment) {
  SetDisplayStart(cpu, static_cast<std::uint16_t>(page_segment << 4));
}

void SetDisplayStart(machine::Cpu& cpu, std::uint16_t address) {
  OutIndexed(cpu, kCrtcPort, 0x0C, static_cast<std::uint8_t>(address >> 8));
  OutIndexed(cpu, kCrtcPort, 0x0D, static_cast<std::uint8_t>(address));
}

void PanToPixel(machine::Cpu& cpu, std::uint16_t x) {
  OutIndexed(cpu, kCrtcPort, 0x0C, 0);
  OutIndexed(cpu, kCrtcPort, 0x0D, static_cast<std::uint8_t>(x >> 2));
  WaitRetrace(cpu);
  cpu.Cli();
  cpu.In8(kInputStatusPort);       // attribute controller back to its index state
  cpu.Out8(kAttributePort, 0x33);  // index 13h (pixel panning), bit 5 keeps the screen on
  cpu.Out8(kAttributePort, static_cast<std::uint8_t>((x & 3) * 2));
  cpu.Sti();
}

void SetRowRepeat(machine::Cpu& cpu, std::uint8_t n) {
  cpu.Out8(kCrtcPort, 0x09);
  const std::uint8_t kept = cpu.In8(kCrtcDataPort) & 0xE0;
  cpu.Out8(kCrtcDataPort, static_cast<std::uint8_t>(kept + n));
}

void SetRowPitch(machine::Cpu& cpu, std::uint8_t row_offset) {
  OutIndexed(cpu, kCrtcPort, 0x13, row_offset);
}

void SetPresetRowScan(machine::Cpu& cpu, std::uint8_t scan_line) {
  OutIndexed(cpu, kCrtcPort, 0x08, scan_line);
}

}  // namespace show
