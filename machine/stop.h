#pragma once

#include <cstdint>

namespace machine {

// Unwinds the running program out of the machine: DOS terminated it (function 4Ch), or the
// host asked the machine to halt at the current virtual moment (end of a recording, window
// closed). Thrown from inside a machine call; caught by whoever started the program.
struct Stop {
  enum class Reason { kProgramExit, kHalt };
  Reason reason;
  std::uint8_t exit_code = 0;
};

}  // namespace machine
