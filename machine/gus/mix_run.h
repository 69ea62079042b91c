#pragma once

#include <cstdint>

namespace machine::gus {

// The instruction sets a run of the mixer can be computed with. Every one gives the same
// bits: the card's results are fixed by its model, not by the host.
enum class MixTarget {
  kScalar,  // one update at a time: the reference
  kSse2,    // groups of updates in vector registers, the x86-64 baseline
  kAvx2,    // the same groups in 256-bit registers, where the CPU has AVX2
};

bool MixTargetAvailable(MixTarget target);
// The fastest target this CPU runs.
MixTarget FastestMixTarget();

// One run of a voice: updates at constant gains with no boundary in between.
struct MixRun {
  const std::uint8_t* memory = nullptr;  // the card's whole 1 MB
  std::int64_t position = 0;             // the 29-bit form; may leave that range while rolling over
  std::int32_t step = 0;       // signed: 1/512 points per update, negative going backwards
  std::int32_t gain_left = 0;  // gains.h fixed point
  std::int32_t gain_right = 0;
  bool wide = false;  // 16-bit sample data
};

// Adds `count` updates of the run to the accumulators and returns the position after them.
// Each update fetches the point at the position and the point physically after it in card
// memory, interpolates linearly with the 9-bit fraction, and adds point * gain to the left
// and right sums. The sums are whole numbers below 2^53, which a double holds exactly.
std::int64_t MixRunOn(MixTarget target, const MixRun& run, double* left, double* right, int count);

}  // namespace machine::gus
