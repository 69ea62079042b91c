#pragma once

#include <cstdint>

namespace show {

// One instrument of the loaded module: filled from the module's sample header by the format
// reader, completed with its card addresses and pitch constant by the load.
struct SampleRecord {
  // File mode: byte offset of the data from the module's first byte. Memory mode: the far
  // address of the data (offset in the low word, 0..15; segment in the high word).
  std::uint32_t DataPos = 0;
  std::uint32_t Length = 0;     // bytes
  std::uint32_t LoopStart = 0;  // bytes from the start of the sample
  std::uint32_t LoopEnd = 0;    // one past the last byte of the loop; 0 = not looped
  std::int8_t Finetune = 0;     // -8..7; the pitch model ignores it
  std::uint8_t Volume = 0;      // 0..64
  std::uint8_t SampleBits = 0;  // 8 = 8-bit data, anything else 16-bit
  std::uint16_t BaseRate = 0;   // Hz
  std::uint32_t PitchConstant = 0;
  std::uint32_t CardStart = 0;
  std::uint32_t CardLoopStart = 0;
  std::uint32_t CardEnd = 0;
  std::uint8_t VoiceMode = 0;  // voice control bits 3 (loop) and 2 (16-bit data)

  friend bool operator==(const SampleRecord&, const SampleRecord&) = default;
};

inline constexpr int kSampleRecordCount = 64;

}  // namespace show
