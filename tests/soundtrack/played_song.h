#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "machine/time.h"
#include "tests/soundtrack/show_machine.h"

namespace soundtrack_test {

struct PlayedRow {
  std::uint32_t sync_ticks = 0;  // SyncTicks when the row was decoded
  int order = 0;
  int row = 0;
};

// One pass through the song and a little more, as the show plays it: loaded from the file,
// master volume 64, the clock started in PC-timer mode with chaining.
struct PlayedSong {
  bool loaded = false;
  std::vector<PlayedRow> rows;
  std::vector<machine::StereoSample> first_minute;
  std::uint32_t rate_hz = 0;
  std::vector<double> block_power;  // mean square (full scale 1) of every 1/8 s, from the start
  int peak = 0;                     // largest magnitude of any output sample
  std::uint64_t full_scale = 0;     // samples at +32767 or -32768
};

inline constexpr std::uint32_t kPlayedTicks = 100'000;  // 200 s: past the end of one pass

inline const PlayedSong& PlayTheSong() {
  static const PlayedSong song = [] {
    PlayedSong s;
    ShowMachine m;
    if (!m.init_ok() || m.player().PlayerLoad(0, "zmr-plon.dat").carry) return s;
    s.loaded = true;
    show::Player& player = m.player();
    player.PlayerSetMasterVolume(64);
    player.SetRowObserver([&](const show::RowEvent& e) {
      s.rows.push_back({player.data().SyncTicks, e.OrderPosition, e.Row});
    });
    m.TakeSound();
    player.PlayerStartClock(2);
    s.rate_hz = m.pc().gus()->OutputRateHz();
    const std::size_t block = s.rate_hz / 8;
    double power = 0.0;
    std::size_t in_block = 0;
    while (player.data().SyncTicks < kPlayedTicks) {
      m.pc().cpu().Wait(machine::kPicosecondsPerSecond / 4);
      for (const machine::StereoSample& x : m.TakeSound()) {
        for (int v : {int{x.left}, int{x.right}}) {
          s.peak = std::max(s.peak, std::abs(v));
          s.full_scale += v == 32767 || v == -32768;
        }
        const double mono = (x.left + x.right) / 65536.0;
        power += mono * mono;
        if (++in_block == block) {
          s.block_power.push_back(power / static_cast<double>(block));
          power = 0.0;
          in_block = 0;
        }
        if (s.first_minute.size() < 60u * s.rate_hz) s.first_minute.push_back(x);
      }
    }
    player.PlayerStopClock();
    return s;
  }();
  return song;
}

}  // namespace soundtrack_test
