#pragma once

#include <cstdint>

namespace show {

// How large the program is as DOS loads it: code and compiled-in data. Fixes the size of the
// program's memory block before the driver shrinks it to the top of its stack, and so how
// much conventional memory is left for the module and the parts' blocks.
inline constexpr std::uint32_t kProgramImageBytes = 96 * 1024;

}  // namespace show
