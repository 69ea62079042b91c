#include "machine/memory.h"

namespace machine {

Memory::Memory() : bytes_(kSize) {}

void Memory::ReadBlock(std::uint32_t linear, std::span<std::uint8_t> out) {
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = Read8(linear + static_cast<std::uint32_t>(i));
}

void Memory::WriteBlock(std::uint32_t linear, std::span<const std::uint8_t> in) {
  for (std::size_t i = 0; i < in.size(); ++i) Write8(linear + static_cast<std::uint32_t>(i), in[i]);
}

void Memory::Fill(std::uint32_t linear, std::uint32_t count, std::uint8_t value) {
  for (std::uint32_t i = 0; i < count; ++i) Write8(linear + i, value);
}

}  // namespace machine
