#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "machine/audio.h"

namespace app {

// The default sound device through SDL2, 16-bit stereo at the device's preferred rate. Sound
// is queued from the caller's thread; SDL plays it from its own.
class SdlAudioOutput {
 public:
  ~SdlAudioOutput();
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  // The default device, or nullptr with `error` set when there is none. What the sound libraries
  // print on standard error while the device is opened is kept from the terminal.
  static std::unique_ptr<SdlAudioOutput> Open(std::string& error);

  std::uint32_t rate_hz() const { return rate_hz_; }
  void Queue(std::span<const machine::StereoSample> samples);
  // Seconds of sound queued and not yet played.
  double QueuedSeconds() const;
  // Paused, the device plays silence and keeps what is queued for when it goes on.
  void SetPaused(bool paused);
  // Waits until everything queued has been played.
  void Drain() const;

 private:
  SdlAudioOutput(std::uint32_t device, std::uint32_t rate_hz)
      : device_(device), rate_hz_(rate_hz) {}

  std::uint32_t device_;
  std::uint32_t rate_hz_;
};

}  // namespace app
