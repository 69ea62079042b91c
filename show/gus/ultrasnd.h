#pragma once

#include <cstdint>
#include <optional>

#include "machine/memory.h"

namespace show {

// The numbers of an ULTRASND value: base port, two DMA channels, two interrupt lines. The
// digits of each are taken as hexadecimal digits, so "240" is port 240h.
struct UltrasndValue {
  std::optional<std::uint16_t> port;
  std::optional<std::uint8_t> irq;  // interrupt line 1, converted to its decimal value
};

// Looks for ULTRASND in the environment block at `environment_segment` (0 = none): the first
// string whose first eight characters are "ULTRASND" (upper case; what follows them is not
// looked at). nullopt when the block has no such string. The value is read up to the end of
// its own string: numbers it lacks stay empty, and nothing past the block is read.
std::optional<UltrasndValue> FindUltrasnd(machine::Memory& memory,
                                          std::uint16_t environment_segment);

}  // namespace show
