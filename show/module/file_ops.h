#pragma once

#include <cstdint>
#include <expected>

#include "machine/cpu.h"
#include "machine/far_pointer.h"

namespace show {

// A DOS error code, returned where DOS set the carry flag.
struct DosError {
  std::uint16_t code = 0;
  friend bool operator==(DosError, DosError) = default;
};

// The four file operations of the format reader and the load, through int 21h.
class FileOps {
 public:
  explicit FileOps(machine::Cpu& cpu) : cpu_(cpu) {}

  // Opens a file for reading and writing (function 3Dh, access mode 2); returns its handle.
  std::expected<std::uint16_t, DosError> FileOpen(machine::FarPtr name);
  // Moves to `offset` bytes from the start of the file (function 42h, method 0).
  std::expected<std::uint32_t, DosError> FileSeek(std::uint16_t handle, std::uint32_t offset);
  // Reads `count` bytes in pieces of 32 KB (function 3Fh); returns the number of bytes that
  // did not arrive (0 when all did).
  std::expected<std::uint32_t, DosError> FileRead(std::uint16_t handle, machine::FarPtr destination,
                                                  std::uint32_t count);
  std::expected<void, DosError> FileClose(std::uint16_t handle);

 private:
  machine::Cpu& cpu_;
};

}  // namespace show
