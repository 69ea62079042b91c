#pragma once

#include <cstdint>

#include "machine/gus/mix_run.h"
#include "machine/gus/voice.h"

namespace machine::gus {

// Where a voice's updates go: the card's whole 1 MB to fetch from, and one left and one right
// sum per output sample (gains.h fixed point, whole numbers held exactly in doubles).
struct MixBuffers {
  const std::uint8_t* memory = nullptr;
  double* left = nullptr;
  double* right = nullptr;
  MixTarget target = MixTarget::kScalar;
};

// Adds `count` updates of one voice to the sums and advances the voice: position,
// end-of-sample rule, volume ramp. A stopped voice adds nothing.
void MixVoice(Voice& voice, const MixBuffers& out, int count);

}  // namespace machine::gus
