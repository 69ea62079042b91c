#pragma once

#include <cstdint>

#include "machine/cpu.h"

// The VGA register recipes every part uses. They keep no state of their own: a part depends
// only on the registers it finds and on its own variables.
namespace show {

inline constexpr std::uint16_t kVideoSegment = 0xA000;

// VGA ports the recipes write.
inline constexpr std::uint16_t kAttributePort = 0x3C0;
inline constexpr std::uint16_t kSequencerPort = 0x3C4;
inline constexpr std::uint16_t kDacReadIndexPort = 0x3C7;
inline constexpr std::uint16_t kDacWriteIndexPort = 0x3C8;
inline constexpr std::uint16_t kDacDataPort = 0x3C9;
inline constexpr std::uint16_t kGraphicsPort = 0x3CE;
inline constexpr std::uint16_t kCrtcPort = 0x3D4;
inline constexpr std::uint16_t kCrtcDataPort = 0x3D5;
inline constexpr std::uint16_t kInputStatusPort = 0x3DA;

// Page flips: a PageSegment XORed with these swaps between two pages of that size.
inline constexpr std::uint16_t kFlip8000 = 0x01F4;
inline constexpr std::uint16_t kFlip16000 = 0x03E8;
inline constexpr std::uint16_t kFlip32000 = 0x07D0;

// One word write to an index port: the index in the low byte, the value in the high byte.
inline void OutIndexed(machine::Cpu& cpu, std::uint16_t port, std::uint8_t index,
                       std::uint8_t value) {
  cpu.Out16(port, static_cast<std::uint16_t>(index | (value << 8)));
}

// Sequencer map mask: the planes a CPU write reaches.
inline void SetMapMask(machine::Cpu& cpu, std::uint8_t planes) {
  OutIndexed(cpu, kSequencerPort, 0x02, planes);
}

// Mode 13h through the BIOS, every colour black, then the unchained layout with 80-byte rows
// and all 64 KB of every plane cleared.
void SetUnchainedMode(machine::Cpu& cpu);

// Returns at the start of the next vertical retrace (a full frame later if called during one).
void WaitRetrace(machine::Cpu& cpu);

// Display start from a PageSegment: (segment * 16) mod 65536.
void ShowPage(machine::Cpu& cpu, std::uint16_t page_segment);

// Display start as a byte address in the planes.
void SetDisplayStart(machine::Cpu& cpu, std::uint16_t address);

// Starts the display at pixel column x (0..1023) of the first row: start byte x / 4, then at
// the retrace the pixel panning (x mod 4) * 2 with the attribute writes under cli.
void PanToPixel(machine::Cpu& cpu, std::uint16_t x);

// Each pixel row on n + 1 scan lines; bits 7-5 of CRTC index 09h are kept.
void SetRowRepeat(machine::Cpu& cpu, std::uint8_t n);

// Row offset (CRTC 13h): 28h for 80-byte rows, 50h for 160-byte rows.
void SetRowPitch(machine::Cpu& cpu, std::uint8_t row_offset);

// Preset row scan (CRTC 08h): 1 starts the display one scan line into the first row.
void SetPresetRowScan(machine::Cpu& cpu, std::uint8_t scan_line);

// Enables planes 3, 2, 1, 0 in turn and calls copy_plane(plane) for each: a plane-ordered
// picture is stored plane 3 first, and the caller takes its source in one continuous run.
template <typename CopyPlane>
void ForEachPlane(machine::Cpu& cpu, CopyPlane&& copy_plane) {
  // The mask is rotated right after each plane; the loop ends when it has become 80h.
  std::uint8_t mask = 0x08;
  int plane = 3;
  while (mask != 0x80) {
    SetMapMask(cpu, mask);
    copy_plane(plane);
    mask = static_cast<std::uint8_t>((mask >> 1) | (mask << 7));
    --plane;
  }
}

// Double-width pixels: planes 0 and 1 together, draw_pass(0); then planes 2 and 3, draw_pass(1).
template <typename DrawPass>
void PlanePairs(machine::Cpu& cpu, DrawPass&& draw_pass) {
  SetMapMask(cpu, 0x03);
  draw_pass(0);
  SetMapMask(cpu, 0x0C);
  draw_pass(1);
}

}  // namespace show
