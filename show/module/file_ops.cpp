#include "show/module/file_ops.h"

#include "machine/registers.h"

namespace show {

namespace {
constexpr std::uint8_t kDosInt = 0x21;
constexpr std::uint16_t kPieceBytes = 0x8000;
constexpr std::uint16_t kPieceParagraphs = kPieceBytes / 16;
}  // namespace

std::expected<std::uint16_t, DosError> FileOps::FileOpen(machine::FarPtr name) {
  machine::Registers regs;
  regs.ax = 0x3D02;  // open, access mode 2 (read and write)
  regs.ds = name.segment;
  regs.dx = name.offset;
  cpu_.Int(kDosInt, regs);
  if (regs.carry) return std::unexpected(DosError{regs.ax});
  return regs.ax;
}

std::expected<std::uint32_t, DosError> FileOps::FileSeek(std::uint16_t handle,
                                                         std::uint32_t offset) {
  machine::Registers regs;
  regs.ax = 0x4200;  // seek from the start of the file
  regs.bx = handle;
  regs.cx = static_cast<std::uint16_t>(offset >> 16);
  regs.dx = static_cast<std::uint16_t>(offset);
  cpu_.Int(kDosInt, regs);
  if (regs.carry) return std::unexpected(DosError{regs.ax});
  return (std::uint32_t{regs.dx} << 16) | regs.ax;
}

std::expected<std::uint32_t, DosError> FileOps::FileRead(std::uint16_t handle,
                                                         machine::FarPtr destination,
                                                         std::uint32_t count) {
  machine::FarPtr at = destination.Normalized();
  auto read = [&](std::uint16_t bytes) -> std::expected<std::uint16_t, DosError> {
    machine::Registers regs;
    regs.ax = 0x3F00;
    regs.bx = handle;
    regs.cx = bytes;
    regs.ds = at.segment;
    regs.dx = at.offset;
    cpu_.Int(kDosInt, regs);
    if (regs.carry) return std::unexpected(DosError{regs.ax});
    return regs.ax;
  };
  // The number of full pieces is held in 8 bits, as the original kept it.
  auto full_pieces = static_cast<std::uint8_t>(count / kPieceBytes);
  auto remainder = static_cast<std::uint16_t>(count % kPieceBytes);
  for (int piece = 0; piece < full_pieces; ++piece) {
    auto arrived = read(kPieceBytes);
    if (!arrived) return std::unexpected(arrived.error());
    count -= *arrived;
    if (*arrived < kPieceBytes) return count;
    at.segment = static_cast<std::uint16_t>(at.segment + kPieceParagraphs);
  }
  if (remainder != 0) {
    auto arrived = read(remainder);
    if (!arrived) return std::unexpected(arrived.error());
    count -= *arrived;
  }
  return count;
}

std::expected<void, DosError> FileOps::FileClose(std::uint16_t handle) {
  machine::Registers regs;
  regs.ax = 0x3E00;
  regs.bx = handle;
  cpu_.Int(kDosInt, regs);
  if (regs.carry) return std::unexpected(DosError{regs.ax});
  return {};
}

}  // namespace show
