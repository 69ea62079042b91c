#pragma once

#include <cstdint>
#include <span>

#include "machine/audio.h"
#include "machine/vga/frame.h"

namespace app {

// Sample rate of the sound every offline output receives (the card's own rate varies with its
// active voices; it is resampled to this one).
inline constexpr std::uint32_t kOutputRateHz = 44100;

// Where an offline render sends what the machine produces, in show order: each frame as the
// VGA begins to display it, and the sound that plays while it is shown.
class MediaOutput {
 public:
  virtual ~MediaOutput() = default;
  virtual void OnFrame(const machine::Frame& frame) = 0;
  // Whether OnFrame needs the frame's pixels (a frame no output needs is not scanned out).
  virtual bool TakesPixels() const { return true; }
  // Stereo samples at kOutputRateHz, following on from the previous call.
  virtual void OnSound(std::span<const machine::StereoSample> samples) = 0;
  // The program ended by itself (not cut short by --to or a signal): the last frame is what it
  // left on the screen, which stays there. Comes before Finish.
  virtual void OnProgramEnd() {}
  // The run is over (completed, bounded by --to, or interrupted): complete the file under its
  // temporary name. Throws OutputError when it cannot.
  virtual void Finish() = 0;
  // Every output of the run has finished: put the file in place of the one it replaces.
  // Without it the temporary is removed with the output. Throws OutputError.
  virtual void Commit() {}
};

}  // namespace app
