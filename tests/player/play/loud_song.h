#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/module/mod_builder.h"

namespace test_support {

// Eight channels of a full-scale sine at different pitches and volumes (so that the player's
// volume table rounds them differently), speed 1: 1.3 s whose sound the card clips a little
// where the waves meet, at the show's master volume 64.
inline ModBuilder LoudSong() {
  std::vector<std::uint8_t> sine(64);
  for (int i = 0; i < 64; ++i) {
    auto point = static_cast<std::int8_t>(std::lround(127 * std::sin(i * 3.14159265 / 32)));
    sine[i] = static_cast<std::uint8_t>(point);
  }
  ModBuilder mod("8CHN", 8);
  mod.SetSample(1, {32, 0, 64, 0, 32, sine});
  const int periods[] = {428, 214, 320, 285, 428, 360, 254, 170};
  const int volumes[] = {24, 23, 20, 18, 16, 15, 13, 12};
  mod.Orders({0});
  for (int c = 0; c < 8; ++c) mod.Cell(0, 0, c, 1, periods[c], 0xC, volumes[c]);
  mod.Cell(0, 1, 0, 0, 0, 0xF, 0x01);
  return mod;
}

}  // namespace test_support
