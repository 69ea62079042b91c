#include "machine/gus/mixer.h"

#include <algorithm>

namespace machine::gus {

namespace {

// Updates until the position reaches the boundary it moves towards, at most `limit`. At
// least 1 when it is already there: the point is fetched before the boundary test.
int UpdatesToBoundary(const Voice& voice, std::int64_t pos, int limit) {
  std::int64_t distance =
      voice.Backward() ? pos - std::int64_t{voice.loop_start} : std::int64_t{voice.end} - pos;
  if (distance <= 0) {
    bool rolls_over = !(voice.control & kLoop) && (voice.ramp_control & kRollover);
    return rolls_over ? limit : 1;
  }
  std::int32_t step = voice.Step();
  if (step == 0) return limit;
  return static_cast<int>(std::min<std::int64_t>((distance + step - 1) / step, limit));
}

// The wave at constant volume: `count` updates, looping or stopping at its boundaries.
void MixWave(Voice& voice, const MixBuffers& out, int count) {
  if (!voice.Running()) return;
  MixRun run{.memory = out.memory,
             .position = voice.position,
             .gain_left = voice.gain_left,
             .gain_right = voice.gain_right,
             .wide = (voice.control & kSixteenBit) != 0};
  bool silent = voice.gain_left == 0 && voice.gain_right == 0;
  double* left = out.left;
  double* right = out.right;
  std::int64_t& pos = run.position;
  while (count > 0) {
    run.step = voice.Backward() ? -voice.Step() : voice.Step();
    int updates = UpdatesToBoundary(voice, pos, count);
    if (silent) {
      pos += std::int64_t{run.step} * updates;
    } else {
      pos = MixRunOn(out.target, run, left, right, updates);
    }
    left += updates;
    right += updates;
    count -= updates;
    bool reached =
        voice.Backward() ? pos <= std::int64_t{voice.loop_start} : pos >= std::int64_t{voice.end};
    pos = reached ? voice.WaveBoundary(pos) : (pos & kPositionMask);
    if (!voice.Running()) break;
  }
  voice.position = static_cast<std::uint32_t>(pos);
}

}  // namespace

void MixVoice(Voice& voice, const MixBuffers& buffers, int count) {
  MixBuffers out = buffers;
  while (count > 0) {
    if (!voice.Ramping()) {
      MixWave(voice, out, count);
      return;
    }
    // The volume is constant between two ramp steps.
    std::uint32_t per_step = voice.UpdatesPerRampStep();
    int run = static_cast<int>(std::min<std::uint32_t>(
        static_cast<std::uint32_t>(count), per_step - std::min(voice.ramp_updates, per_step - 1)));
    MixWave(voice, out, run);
    out.left += run;
    out.right += run;
    count -= run;
    voice.ramp_updates += static_cast<std::uint32_t>(run);
    if (voice.ramp_updates >= per_step) {
      voice.ramp_updates = 0;
      voice.RampStep();
    }
  }
}

}  // namespace machine::gus
