#include <array>
#include <cstring>

#include "machine/vga/row_walker.h"
#include "machine/vga/scan_out_modes.h"

namespace machine::scan_out {

namespace {

// Widest line the CRTC can describe: 256 characters of 9 dots.
constexpr int kMaxDots = 256 * 9;

// Walks the displayed lines of a graphics frame. A graphics line depends only on its row
// address and the panning, so a line that repeats the one above (most lines: every pixel
// row is shown on two or more scan lines) is copied; the others are drawn by
// draw(row_address, pan, out).
template <typename DrawLine>
void ForEachGraphicsLine(const VgaRegisters& regs, const DisplayLatches& latches, int pan,
                         Frame& frame, DrawLine draw) {
  const auto width = static_cast<std::size_t>(frame.width);
  RowWalker walker(regs, latches.start_address + static_cast<std::uint32_t>(latches.byte_pan));
  std::uint32_t previous_row = 0;
  int previous_pan = -1;
  for (int line = 0; line < frame.height; ++line) {
    if (walker.EnterLine(line) && regs.PanningResetAtSplit()) pan = 0;
    std::uint32_t row = walker.row_address();
    std::uint32_t* out = frame.pixels.data() + static_cast<std::size_t>(line) * width;
    if (line > 0 && row == previous_row && pan == previous_pan) {
      std::memcpy(out, out - width, width * sizeof(std::uint32_t));
    } else {
      draw(row, pan, out);
      previous_row = row;
      previous_pan = pan;
    }
    walker.NextLine();
  }
}

}  // namespace

void Graphics256(const VgaRegisters& regs, const VideoMemory& memory, const Dac& dac,
                 const DisplayLatches& latches, Frame& frame) {
  // Pixels go through the pel mask to the DAC; the attribute palette is bypassed.
  std::array<std::uint32_t, 256> colours;
  const auto& rgb = dac.Rgb();
  for (int i = 0; i < 256; ++i) colours[i] = rgb[i & dac.PelMask()];

  const int width = frame.width;
  const int pixels = width / 2;
  const std::uint32_t* words = memory.Words();
  CrtcAddressing address(regs);
  std::array<std::uint8_t, kMaxDots / 2 + 8> indices;
  // Pel panning moves the picture left by whole pixels: (value & 7) / 2.
  int pan = (latches.pel_panning & 7) / 2;

  ForEachGraphicsLine(regs, latches, pan, frame,
                      [&](std::uint32_t row, int line_pan, std::uint32_t* out) {
                        // Planes 0..3 at one plane offset are four consecutive pixels, plane 0
                        // leftmost.
                        int units = (pixels + line_pan + 3) / 4;
                        for (int u = 0; u < units; ++u) {
                          std::uint32_t word = words[address(row + static_cast<std::uint32_t>(u))];
                          indices[4 * u] = static_cast<std::uint8_t>(word);
                          indices[4 * u + 1] = static_cast<std::uint8_t>(word >> 8);
                          indices[4 * u + 2] = static_cast<std::uint8_t>(word >> 16);
                          indices[4 * u + 3] = static_cast<std::uint8_t>(word >> 24);
                        }
                        const std::uint8_t* source = indices.data() + line_pan;
                        for (int x = 0; x < pixels; ++x) {
                          std::uint32_t colour = colours[source[x]];
                          out[2 * x] = colour;
                          out[2 * x + 1] = colour;
                        }
                        if (width & 1) out[width - 1] = out[width - 2];
                      });
}

void GraphicsPlanar(const VgaRegisters& regs, const VideoMemory& memory, const Dac& dac,
                    const DisplayLatches& latches, Frame& frame) {
  std::array<std::uint32_t, 16> colours = AttributeColours(regs, dac);
  const int width = frame.width;
  const std::uint32_t* words = memory.Words();
  CrtcAddressing address(regs);
  std::array<std::uint8_t, kMaxDots + 16> indices;

  ForEachGraphicsLine(regs, latches, latches.pel_panning & 7, frame,
                      [&](std::uint32_t row, int pan, std::uint32_t* out) {
                        // Bit 7 - i of each plane's byte makes bit p of pixel i.
                        int units = (width + pan + 7) / 8;
                        for (int u = 0; u < units; ++u) {
                          std::uint32_t word = words[address(row + static_cast<std::uint32_t>(u))];
                          for (int i = 0; i < 8; ++i) {
                            int bit = 7 - i;
                            indices[8 * u + i] = static_cast<std::uint8_t>(
                                ((word >> bit) & 1) | ((word >> (bit + 7)) & 2) |
                                ((word >> (bit + 14)) & 4) | ((word >> (bit + 21)) & 8));
                          }
                        }
                        for (int x = 0; x < width; ++x) out[x] = colours[indices[x + pan]];
                      });
}

}  // namespace machine::scan_out
