#pragma once

#include <cstdint>

// The fractal's arithmetic: signed 32-bit values in 4.12 fixed point (4096 = 1.0).
namespace show::julia {

inline constexpr std::int32_t kOne = 4096;
inline constexpr std::int32_t kEscape = 0x4000;  // |z|^2 = 4.0
inline constexpr std::uint8_t kMaxColour = 15;

// The low 32 bits of a product, as a 32-bit register multiply leaves them.
constexpr std::int32_t Product(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// A square: the 32-bit product shifted right arithmetically by 12.
constexpr std::int32_t Square(std::int32_t v) {
  return Product(v, v) >> 12;
}

// Iterates z -> z^2 + c from z = (x, y): colour 15 when the first iterate escapes, down to 1
// on the fifteenth; 0 when none of the fifteen does. Escaping includes |z|^2 = 4.0 exactly.
constexpr std::uint8_t Colour(std::int32_t x, std::int32_t y, std::int32_t cr, std::int32_t ci) {
  std::int32_t x2 = Square(x);
  std::int32_t y2 = Square(y);
  std::uint8_t n = kMaxColour;
  for (;;) {
    y = (Product(x, y) >> 11) + ci;  // 2xy
    x = x2 - y2 + cr;
    x2 = Square(x);
    y2 = Square(y);
    if (x2 + y2 >= kEscape) return n;
    if (--n == 0) return 0;
  }
}

}  // namespace show::julia
