#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace picture_pack {

// Packs `data` (1 to 65,535 bytes) into a PackedPicture record: the 16-bit little-endian
// length, then LZW codes as the show's decoder reads them. The codes start 9 bits wide; a
// widen escape (all ones) comes right before the first code that needs the wider width and
// not earlier; entry numbers are given out the decoder's way (skipping 2^w - 1, none after
// 4094); one extra code follows the last string. Throws std::invalid_argument on an empty or
// too long input.
std::vector<std::uint8_t> PackPicture(std::span<const std::uint8_t> data);

}  // namespace picture_pack
