#pragma once

#include <cstdint>

#include "machine/vga/dac.h"
#include "machine/vga/frame.h"
#include "machine/vga/frame_timing.h"
#include "machine/vga/vga_registers.h"
#include "machine/vga/video_memory.h"

namespace machine {

// What the CRT controller and the attribute controller latched for the frame being shown:
// the start address and byte pan at the start of vertical retrace, the pel panning at its end.
struct DisplayLatches {
  std::uint16_t start_address = 0;
  int byte_pan = 0;
  std::uint8_t pel_panning = 0;
};

// Text-mode blinking: the cursor toggles every 8 frames, blinking characters every 16.
struct BlinkPhase {
  bool cursor_visible = true;
  bool characters_visible = true;
};

// Turns the VGA's state into the displayed raster: geometry.display_dots wide (640 in the
// 256-colour modes, each pixel two dots; 720 in 9-dot text) and geometry.display_lines high.
// Fills frame.width, frame.height and frame.pixels; leaves number and time alone.
void ScanOutFrame(const VgaRegisters& regs, const VideoMemory& memory, const Dac& dac,
                  const FrameGeometry& geometry, const DisplayLatches& latches, BlinkPhase blink,
                  Frame& frame);

}  // namespace machine
