#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/compose/core/module.h"

// A quick stand-in for the show's player and card, for previewing and measuring the song
// while composing it: the same clock (500.076 interrupts per second, 16-bit tempo
// accumulator), the same row sequencer and effect commands, the same period-to-rate and
// volume tables, voices mixed at 44100 Hz with linear interpolation and the fixed pans.
// It also measures the worst case of the card's sum: for every tick, the largest sample
// magnitudes each voice reads, times its gain and pan, added up.
namespace compose {

struct StereoFrame {
  std::int16_t left = 0;
  std::int16_t right = 0;
};

struct RowEvent {
  std::uint32_t sync_ticks = 0;  // the interrupt that decoded the row
  int order = 0;
  int row = 0;
};

// The card's gain for channel volume 0..64 at master level 64 (1.0 at 64).
double VolumeGain(int volume);

class PreviewPlayer {
 public:
  static constexpr int kOutputRateHz = 44100;

  explicit PreviewPlayer(const Module& module);

  // Runs the clock until `sync_ticks` interrupts have passed, appending the sound to `out`
  // (nullptr: the sequencer and the measurement run, nothing is kept).
  void RunUntil(std::uint32_t sync_ticks, std::vector<StereoFrame>* out);

  // Every row decoded so far.
  const std::vector<RowEvent>& rows() const { return rows_; }
  // The largest per-tick bound seen on either side, in 16-bit output units (32767 = full).
  double worst_sum() const { return worst_sum_; }
  std::uint32_t worst_sum_at() const { return worst_sum_at_; }
  // Each channel's share of that worst sum (peak magnitude times gain, 16-bit units).
  const std::vector<double>& worst_sum_parts() const { return worst_sum_parts_; }
  // Output samples that had to be limited to the 16-bit range.
  std::uint64_t clipped() const { return clipped_; }

 private:
  enum class Routine { kNone, kPeriodDown, kPeriodUp, kSlideToNote, kVolumeSlide, kNoteCut };
  struct Channel {
    int sample = -1;
    int period = 0;
    int volume = 0;
    Routine routine = Routine::kNone;
    int slide_down = 0, slide_up = 0, porta_speed = 0, porta_target = 0, volume_step = 0,
        cut_countdown = 0;
    int loop_state = 0, loop_order = 0, loop_row = 0;
  };
  struct VoiceState {
    bool playing = false;
    int sample = -1;
    double position = 0.0;
    double step = 0.0;  // sample points per output sample
    double gain = 0.0;
    double peak = 0.0;  // largest magnitude read since the last tick
  };

  void Interrupt(std::vector<StereoFrame>* out);
  void Tick();
  void RowStep();
  void Decode(int ch);
  void RunRoutine(int ch);
  void WriteFrequency(int ch);
  void Mix(std::uint64_t until_sample, std::vector<StereoFrame>* out);
  void MeasureTick();

  const Module& module_;
  std::array<Channel, 32> channels_{};
  std::array<VoiceState, 32> voices_{};
  int speed_ = 6, counter_ = 6, order_ = 0xFF, row_ = 63, pattern_ = 0;
  std::uint16_t accumulator_ = 64009, increment_ = 6400;
  std::uint32_t sync_ticks_ = 0;
  std::uint64_t mixed_samples_ = 0;
  std::vector<RowEvent> rows_;
  double worst_sum_ = 0.0;
  std::uint32_t worst_sum_at_ = 0;
  std::vector<double> worst_sum_parts_;
  std::uint64_t clipped_ = 0;
};

}  // namespace compose
