#pragma once

#include <array>
#include <cstdint>

namespace machine {

// The register file of the VGA's sequencer, graphics controller, CRT controller and
// attribute controller, with named views of the fields the model uses. Plain data: the
// adapter (vga.cpp) decides when a write takes effect.
struct VgaRegisters {
  std::uint8_t misc = 0;  // 3C2h write / 3CCh read
  std::array<std::uint8_t, 8> seq{};
  std::array<std::uint8_t, 16> gc{};
  std::array<std::uint8_t, 32> crtc{};
  std::array<std::uint8_t, 32> ac{};  // 00h-0Fh palette, 10h-14h control
  std::uint8_t ac_index = 0;          // 3C0h index byte: bits 4-0 register, bit 5 PAS

  // Misc output bits 3-2: 0 selects the 25.175 MHz dot clock, 1 the 28.322 MHz one.
  bool Dot28MHz() const { return ((misc >> 2) & 3) == 1; }

  // SEQ 01h bit 0: 8-dot character clock (graphics) versus 9 dots (text).
  int DotsPerChar() const { return (seq[1] & 0x01) ? 8 : 9; }
  // SEQ 01h bit 5: screen off.
  bool ScreenOff() const { return (seq[1] & 0x20) != 0; }
  std::uint8_t MapMask() const { return seq[2] & 0x0F; }
  // SEQ 03h: font maps A (attribute bit 3 = 1) and B, each 0..7.
  int FontMapA() const { return ((seq[3] >> 3) & 4) | ((seq[3] >> 2) & 3); }
  int FontMapB() const { return ((seq[3] >> 2) & 4) | (seq[3] & 3); }
  // SEQ 04h bit 3: chain-4; bit 2 clear: odd/even addressing (text).
  bool Chain4() const { return (seq[4] & 0x08) != 0; }
  bool OddEven() const { return (seq[4] & 0x04) == 0; }

  std::uint8_t SetReset() const { return gc[0] & 0x0F; }
  std::uint8_t EnableSetReset() const { return gc[1] & 0x0F; }
  std::uint8_t ColorCompare() const { return gc[2] & 0x0F; }
  int RotateCount() const { return gc[3] & 0x07; }
  int LogicalOp() const { return (gc[3] >> 3) & 0x03; }
  int ReadMapSelect() const { return gc[4] & 0x03; }
  int WriteMode() const { return gc[5] & 0x03; }
  bool ReadModeCompare() const { return (gc[5] & 0x08) != 0; }
  // GC 05h bit 6: four 8-bit pixels per character clock (modes 13h and the unchained layout).
  bool Shift256() const { return (gc[5] & 0x40) != 0; }
  // GC 06h bits 3-2: 0 = A0000h 128 KB, 1 = A0000h 64 KB, 2 = B0000h 32 KB, 3 = B8000h 32 KB.
  int MemoryMap() const { return (gc[6] >> 2) & 0x03; }
  std::uint8_t ColorDontCare() const { return gc[7] & 0x0F; }
  std::uint8_t BitMask() const { return gc[8]; }

  // CRTC horizontal: total in character clocks (CR00 + 5), displayed characters (CR01 + 1).
  int HorizontalTotalChars() const { return crtc[0x00] + 5; }
  int HorizontalDisplayChars() const { return crtc[0x01] + 1; }
  // CRTC vertical fields with their overflow bits (CR07, CR09).
  int VerticalTotal() const {
    return (crtc[0x06] | ((crtc[0x07] & 0x01) << 8) | ((crtc[0x07] & 0x20) << 4)) + 2;
  }
  int VerticalDisplayEnd() const {
    return (crtc[0x12] | ((crtc[0x07] & 0x02) << 7) | ((crtc[0x07] & 0x40) << 3)) + 1;
  }
  int VerticalRetraceStart() const {
    return crtc[0x10] | ((crtc[0x07] & 0x04) << 6) | ((crtc[0x07] & 0x80) << 2);
  }
  int VerticalRetraceEndNibble() const { return crtc[0x11] & 0x0F; }
  int LineCompare() const {
    return crtc[0x18] | ((crtc[0x07] & 0x10) << 4) | ((crtc[0x09] & 0x40) << 3);
  }
  int PresetRowScan() const { return crtc[0x08] & 0x1F; }
  int BytePan() const { return (crtc[0x08] >> 5) & 0x03; }
  int MaxScanLine() const { return crtc[0x09] & 0x1F; }
  bool DoubleScan() const { return (crtc[0x09] & 0x80) != 0; }
  int CursorStart() const { return crtc[0x0A] & 0x1F; }
  bool CursorDisabled() const { return (crtc[0x0A] & 0x20) != 0; }
  int CursorEnd() const { return crtc[0x0B] & 0x1F; }
  std::uint16_t StartAddress() const {
    return static_cast<std::uint16_t>((crtc[0x0C] << 8) | crtc[0x0D]);
  }
  std::uint16_t CursorLocation() const {
    return static_cast<std::uint16_t>((crtc[0x0E] << 8) | crtc[0x0F]);
  }
  // CR11 bit 7: CR00-CR07 are write-protected (CR07 bit 4 excepted).
  bool CrtcProtected() const { return (crtc[0x11] & 0x80) != 0; }
  int Offset() const { return crtc[0x13]; }
  bool DoublewordMode() const { return (crtc[0x14] & 0x40) != 0; }
  bool ByteMode() const { return (crtc[0x17] & 0x40) != 0; }
  // CR17 bit 5 in word mode: address bit 15 (set) or 13 (clear) becomes bit 0.
  bool WrapBit15() const { return (crtc[0x17] & 0x20) != 0; }

  // AC index bit 5 (PAS): 0 while the palette is being written, the screen then blank.
  bool PaletteAddressSource() const { return (ac_index & 0x20) != 0; }
  // AC 10h mode control.
  bool GraphicsMode() const { return (ac[0x10] & 0x01) != 0; }
  bool LineGraphics() const { return (ac[0x10] & 0x04) != 0; }
  bool BlinkEnabled() const { return (ac[0x10] & 0x08) != 0; }
  bool PanningResetAtSplit() const { return (ac[0x10] & 0x20) != 0; }
  bool PaletteBits54Select() const { return (ac[0x10] & 0x80) != 0; }
  std::uint8_t ColorPlaneEnable() const { return ac[0x12] & 0x0F; }
  std::uint8_t PelPanning() const { return ac[0x13]; }
  std::uint8_t ColorSelect() const { return ac[0x14] & 0x0F; }
};

}  // namespace machine
