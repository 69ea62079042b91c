#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "machine/machine_config.h"

namespace machine {

// The bytes of a program's environment block: ASCIZ "NAME=value" strings (COMSPEC, PATH,
// and ULTRASND when the machine is configured with it), an empty string, then the word 0001h
// and the program's full path.
//
// A value cannot hold a NUL (it would end its string and start a forged one): it is cut at
// the first NUL.
std::vector<std::uint8_t> BuildEnvironment(const MachineConfig& config,
                                           std::string_view program_path);

}  // namespace machine
