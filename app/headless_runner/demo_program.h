#pragma once

#include <cstdint>

#include "machine/cpu.h"
#include "machine/registers.h"

namespace app {

// A small program for the software PC that shows what its VGA does, scene by scene (frame
// numbers as the VGA counts them, approximately):
//   frames    1-180  text mode: DOS output, a box in code page 437 line drawing, colours
//   frames  181-243  the text palette read back from the DAC and faded out
//   frames  244-343  mode 13h: the BIOS's 256-colour palette as a 16 x 16 grid
//   frames  344-456  mode 13h: a gradient faded in from white, held, faded out to black
//   frames  457-637  unchained 640-pixel-wide page scrolled by start address and pel panning,
//                    from about frame 547 with each pixel row on 4 scan lines
// and then waits for retrace forever, until the host halts the machine.
inline constexpr std::uint64_t kDemoFrames = 640;

void RunVgaDemo(machine::Cpu& cpu, machine::Registers& regs);

}  // namespace app
