#pragma once

#include <cstdint>
#include <span>

#include "machine/memory.h"

// PlasmaMap: a 128 x 128 texture mirrored outwards from the centre lines of a 64 KB segment.
namespace show {

inline constexpr int kPlasmaTextureSize = 128;

// map[y][x] = T[f(y)][f(x)] + a at map_segment:(y * 256 + x), with f(v) = 127 - v below 128
// and v - 128 from there: the texture's first row and column lie on the map's centre lines,
// so the map has no seams when the layers move over it.
void BuildPlasmaMap(machine::Memory& memory, std::uint16_t map_segment,
                    std::span<const std::uint8_t> texture, std::uint8_t added);

// Every one of the 65,536 map bytes lowered by 1.
void LowerPlasmaMap(machine::Memory& memory, std::uint16_t map_segment);

}  // namespace show
