#pragma once

#include <span>

#include "show/driver/show_step.h"

namespace show {

// The show's fixed order: the visual parts and the driver's own steps between and after them.
// Each step leaves the screen state the next one relies on, so the order never changes.
std::span<const ShowStep> ShowSequence();

}  // namespace show
