#pragma once

#include <atomic>
#include <optional>
#include <vector>

#include "app/audio/resampler.h"
#include "app/frontend/live_presenter.h"
#include "app/frontend/media_output.h"
#include "app/frontend/progress_display.h"
#include "app/frontend/timeline_writer.h"
#include "machine/machine.h"

namespace app {

// Show time that bounds a run, and the Escape key pressed at a moment.
struct RunBounds {
  machine::Picoseconds from = 0;
  std::optional<machine::Picoseconds> to;
  std::optional<machine::Picoseconds> escape_at;
};

// The one run loop, live and offline alike: the machine runs the program and drives
// everything; each frame the VGA delivers decides what happens next (outputs, pacing, keys,
// the end of a bounded run).
class ShowRunner : public machine::FrameSink {
 public:
  ShowRunner(machine::Machine& machine, RunBounds bounds);
  ~ShowRunner() override;

  void AddOutput(MediaOutput& output) { outputs_.push_back(&output); }
  void SetLive(LivePresenter* live) { live_ = live; }
  void SetProgress(ProgressDisplay* progress) { progress_ = progress; }
  // Where SyncTicks is read for ShowMoment (the player's data); none before it exists.
  void SetSyncTicksSource(std::function<std::uint32_t()> source) {
    sync_ticks_ = std::move(source);
  }

  // Runs the program to its end (or to the end of the bounds, or until stopped) and completes
  // the outputs. Throws OutputError when an output fails.
  machine::Machine::RunResult Run(const machine::Machine::Program& program);

  // A flag that, once set (by a signal handler), ends the run at the next frame.
  void SetStopFlag(const std::atomic<bool>* flag) { stop_flag_ = flag; }

  // The frame on screen, the virtual time and SyncTicks now.
  ShowMoment Now() const;
  // Whether a frame at or after `from` has reached the outputs.
  bool Started() const { return started_; }

  void OnFrame(const machine::Frame& frame) override;
  // Pixels only for a frame OnFrame hands to the window or to an output that takes them.
  bool WantsPixels(std::uint64_t number, machine::Picoseconds time) override;

 private:
  void TakeSound();
  void SendSound(bool to_outputs);
  void Halt();

  machine::Machine& machine_;
  RunBounds bounds_;
  std::vector<MediaOutput*> outputs_;
  LivePresenter* live_ = nullptr;
  ProgressDisplay* progress_ = nullptr;
  std::function<std::uint32_t()> sync_ticks_;
  Resampler converter_;

  std::vector<machine::AudioBlock> sound_;
  std::vector<machine::StereoSample> converted_;
  std::uint64_t frame_number_ = 0;
  bool started_ = false;  // the first frame at or after `from` has arrived
  bool halted_by_us_ = false;
  int escape_state_ = 0;  // 0: not yet, 1: pressed, 2: released
  const std::atomic<bool>* stop_flag_ = nullptr;
};

}  // namespace app
