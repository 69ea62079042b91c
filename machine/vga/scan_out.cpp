#include "machine/vga/scan_out.h"

#include <algorithm>

#include "machine/vga/scan_out_modes.h"

namespace machine {

namespace scan_out {

std::array<std::uint32_t, 16> AttributeColours(const VgaRegisters& regs, const Dac& dac) {
  std::array<std::uint32_t, 16> colours{};
  std::uint8_t select = regs.ColorSelect();
  for (std::uint8_t i = 0; i < 16; ++i) {
    std::uint8_t index = regs.ac[i & regs.ColorPlaneEnable()] & 0x3F;
    if (regs.PaletteBits54Select())
      index = static_cast<std::uint8_t>((index & 0x0F) | ((select & 3) << 4));
    index = static_cast<std::uint8_t>(index | ((select >> 2) << 6));
    colours[i] = dac.Rgb()[index & dac.PelMask()];
  }
  return colours;
}

}  // namespace scan_out

void ScanOutFrame(const VgaRegisters& regs, const VideoMemory& memory, const Dac& dac,
                  const FrameGeometry& geometry, const DisplayLatches& latches, BlinkPhase blink,
                  Frame& frame) {
  frame.width = static_cast<int>(geometry.display_dots);
  frame.height = static_cast<int>(geometry.display_lines);
  frame.pixels.resize(static_cast<std::size_t>(frame.width) *
                      static_cast<std::size_t>(frame.height));

  // The attribute controller drives the screen only while its index has PAS (bit 5) set;
  // SEQ 01h bit 5 turns the screen off.
  if (regs.ScreenOff() || !regs.PaletteAddressSource()) {
    std::fill(frame.pixels.begin(), frame.pixels.end(), 0u);
    return;
  }
  if (regs.Shift256()) {
    scan_out::Graphics256(regs, memory, dac, latches, frame);
  } else if (regs.GraphicsMode()) {
    scan_out::GraphicsPlanar(regs, memory, dac, latches, frame);
  } else {
    scan_out::Text(regs, memory, dac, latches, blink, frame);
  }
}

}  // namespace machine
