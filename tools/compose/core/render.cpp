#include "tools/compose/core/render.h"

#include <algorithm>

#include "tools/compose/core/preview_player.h"

namespace compose {

Soundtrack Finish(const Composition& composition, const std::string& name) {
  Soundtrack t;
  t.song_ticks = composition.row_ticks.back();
  double scale = 1.0;
  for (int attempt = 0; attempt < 40; ++attempt) {
    Module m = composition.song.Assemble(name, scale);
    PreviewPlayer player(m);
    player.RunUntil(t.song_ticks, nullptr);
    if (player.worst_sum() <= kHeadroomLimit) {
      t.module = std::move(m);
      t.scale = scale;
      t.worst_sum = player.worst_sum();
      t.worst_sum_at = player.worst_sum_at();
      t.worst_sum_parts = player.worst_sum_parts();
      t.image = WriteMod(t.module);
      return t;
    }
    // Volumes are whole numbers, so aim a little below the limit.
    scale *= std::min(0.99, 0.995 * kHeadroomLimit / player.worst_sum());
  }
  return t;  // empty: the caller reports failure
}

std::vector<std::uint8_t> WavImage(const std::vector<StereoFrame>& frames, int rate_hz) {
  std::vector<std::uint8_t> out;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto text = [&](const char* s) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(s[i]));
  };
  const auto data_bytes = static_cast<std::uint32_t>(frames.size() * 4);
  out.reserve(44 + data_bytes);
  text("RIFF");
  u32(36 + data_bytes);
  text("WAVE");
  text("fmt ");
  u32(16);
  u16(1);
  u16(2);
  u32(static_cast<std::uint32_t>(rate_hz));
  u32(static_cast<std::uint32_t>(rate_hz) * 4);
  u16(4);
  u16(16);
  text("data");
  u32(data_bytes);
  for (const StereoFrame& f : frames) {
    u16(static_cast<std::uint16_t>(f.left));
    u16(static_cast<std::uint16_t>(f.right));
  }
  return out;
}

}  // namespace compose
