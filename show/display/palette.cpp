#include "show/display/palette.h"

#include <cassert>

#include "show/display/vga_recipes.h"

namespace show {

void UploadPalette(machine::Cpu& cpu, std::uint8_t first, std::span<const std::uint8_t> rgb) {
  cpu.Out8(kDacWriteIndexPort, first);
  for (std::uint8_t value : rgb) cpu.Out8(kDacDataPort, value);
}

void FillDac(machine::Cpu& cpu, std::uint8_t v, std::uint16_t count) {
  cpu.Out8(kDacWriteIndexPort, 0);
  for (unsigned i = 0; i < 3u * count; ++i) cpu.Out8(kDacDataPort, v);
}

void ComputeFadeStep(FadeStep step, std::span<const std::uint8_t> source,
                     std::span<std::uint8_t> work, unsigned k) {
  assert(work.size() >= source.size());
  for (std::size_t i = 0; i < source.size(); ++i) work[i] = step(source[i], k);
}

void FadeRun(machine::Cpu& cpu, FadeStep step, std::span<const std::uint8_t> source,
             std::span<std::uint8_t> work, std::uint8_t first, unsigned k_start, unsigned k_end) {
  assert(k_start >= k_end);
  for (unsigned k = k_start;; --k) {
    ComputeFadeStep(step, source, work, k);
    WaitRetrace(cpu);
    UploadPalette(cpu, first, work.first(source.size()));
    if (k == k_end) break;
  }
}

void FadeOutCurrentPalette(machine::Cpu& cpu, std::span<std::uint8_t, kDacBytes> read_back,
                           std::span<std::uint8_t, kDacBytes> work) {
  cpu.Out8(kDacReadIndexPort, 0);
  for (std::uint8_t& value : read_back) value = cpu.In8(kDacDataPort);
  FadeRun(cpu, ScaleBy64, read_back, work, 0, 63, 1);
}

}  // namespace show
