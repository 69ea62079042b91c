#pragma once

#include <cstdint>

#include "machine/gus/voice.h"

namespace machine::gus {

// Adds `count` updates of one voice to a stereo accumulator (left and right interleaved,
// gains.h fixed point) and advances the voice: position, end-of-sample rule, volume ramp.
// A stopped voice adds nothing. `memory` is the card's whole 1 MB.
void MixVoice(Voice& voice, const std::uint8_t* memory, std::int64_t* accumulator, int count);

}  // namespace machine::gus
