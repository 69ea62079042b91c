#pragma once

#include <functional>
#include <string_view>

#include "app/frontend/options.h"
#include "machine/machine_config.h"

namespace app {

// Where the card sits, read from an ULTRASND value the way a user sets the variable to match
// the card's jumpers: base port (hex digits), two DMA channels, two interrupt lines. Fields
// that do not make sense leave the card at its defaults.
machine::UltrasoundConfig CardFromUltrasnd(std::string_view value, std::uint32_t memory_kb);

// The PC the options describe; DOS text goes to `text_output`.
machine::MachineConfig MakeMachineConfig(const AppOptions& options,
                                         std::function<void(std::string_view)> text_output);

}  // namespace app
