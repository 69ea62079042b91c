#pragma once

#include <cstdint>

namespace machine {

// DOS error codes, returned in AX with the carry flag set.
enum class DosError : std::uint16_t {
  kInvalidFunction = 0x01,
  kFileNotFound = 0x02,
  kPathNotFound = 0x03,
  kTooManyOpenFiles = 0x04,
  kAccessDenied = 0x05,
  kInvalidHandle = 0x06,
  kArenaTrashed = 0x07,
  kInsufficientMemory = 0x08,
  kInvalidBlock = 0x09,
  kInvalidAccessCode = 0x0C,
};

}  // namespace machine
