#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <string>

#include "app/audio/resampler.h"
#include "app/audio/sdl_audio_output.h"
#include "app/frontend/live_presenter.h"
#include "app/frontend/live_window.h"
#include "app/frontend/output_volume.h"
#include "app/frontend/screenshot_writer.h"

namespace app {

// The real-time show: frames in the window, sound on the device, the machine held back so
// that it runs a little ahead of what the listener hears, and each frame shown when its sound
// is heard. Without a sound device the wall clock takes the device's place.
//
// The window's commands act here: paused, the machine, the picture and the sound all hold
// (the machine inside OnFrame) until resumed, and a frame step shows the next VGA frame,
// running the machine for it when none is waiting. Screenshots are written into the current
// directory.
class LiveShow : public LivePresenter {
 public:
  // Opens the window (nullptr with `error` set when there is no display) and the sound device
  // (silent, with a warning on standard error, when there is none).
  static std::unique_ptr<LiveShow> Open(std::string& error);

  LiveInput OnFrame(const machine::Frame& frame,
                    std::span<const machine::AudioBlock> sound) override;
  void Finish(bool program_ended) override;
  void SetStopFlag(const std::atomic<bool>* flag) override { stop_flag_ = flag; }

  // How far the machine runs ahead of what is heard, in seconds.
  static constexpr double kLeadSeconds = 0.08;
  // How long the last picture stays after the program has ended.
  static constexpr int kFarewellHoldMilliseconds = 2000;

 private:
  using Clock = std::chrono::steady_clock;
  LiveShow(std::unique_ptr<LiveWindow> window, std::unique_ptr<SdlAudioOutput> sound);
  // The virtual time being heard now.
  double HeardSeconds(double newest_seconds);
  // Shows the newest waiting frame whose moment has been heard.
  void PresentDue(double heard_seconds);
  // Shows the first waiting frame.
  void PresentNext();
  // Takes the window's events: keys for the PC onto `scan_codes`, commands acted on.
  void TakeWindowInput(std::vector<std::uint8_t>& scan_codes);
  void Command(WindowCommand command);
  void SetPaused(bool paused);
  void ShowPausedTitle();
  void Screenshot(bool at_window_size);
  // The window was closed or the run is being stopped: nothing may wait any longer.
  bool Stopped() const;

  std::unique_ptr<LiveWindow> window_;
  std::unique_ptr<SdlAudioOutput> sound_;
  std::unique_ptr<Resampler> resampler_;  // the card's rate to the device's
  std::vector<machine::StereoSample> converted_;
  OutputVolume volume_;
  ScreenshotWriter screenshots_;
  std::deque<machine::Frame> waiting_;  // every frame made and not yet due, in order
  std::vector<machine::Frame> spare_;
  bool closed_ = false;  // the window was closed or Q pressed: end without waiting
  const std::atomic<bool>* stop_flag_ = nullptr;
  bool paused_ = false;
  int steps_ = 0;  // frame steps asked for and not yet taken
  Clock::time_point paused_at_;
  // The clock that says what is heard: virtual time `origin_seconds_` at `origin_`.
  bool anchored_ = false;
  double origin_seconds_ = 0;
  Clock::time_point origin_;
};

}  // namespace app
