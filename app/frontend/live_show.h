#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <string>

#include "app/audio/resampler.h"
#include "app/audio/sdl_audio_output.h"
#include "app/frontend/live_presenter.h"
#include "app/frontend/live_window.h"

namespace app {

// The real-time show: frames in the window, sound on the device, the machine held back so
// that it runs a little ahead of what the listener hears, and each frame shown when its sound
// is heard. Without a sound device the wall clock takes the device's place.
class LiveShow : public LivePresenter {
 public:
  // Opens the window (nullptr with `error` set when there is no display) and the sound device
  // (silent, with a warning on standard error, when there is none).
  static std::unique_ptr<LiveShow> Open(std::string& error);

  LiveInput OnFrame(const machine::Frame& frame,
                    std::span<const machine::AudioBlock> sound) override;
  void Finish(bool program_ended) override;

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

  std::unique_ptr<LiveWindow> window_;
  std::unique_ptr<SdlAudioOutput> sound_;
  std::unique_ptr<Resampler> resampler_;  // the card's rate to the device's
  std::vector<machine::StereoSample> converted_;
  std::deque<machine::Frame> waiting_;
  std::vector<machine::Frame> spare_;
  // Wall-clock pacing without a sound device: virtual time `origin_seconds_` at `origin_`.
  bool closed_ = false;  // the window was closed: end without waiting
  bool anchored_ = false;
  double origin_seconds_ = 0;
  Clock::time_point origin_;
};

}  // namespace app
