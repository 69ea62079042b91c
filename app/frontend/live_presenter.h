#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "machine/audio.h"
#include "machine/vga/frame.h"

namespace app {

// What the person did while a frame was on its way.
struct LiveInput {
  std::vector<std::uint8_t> scan_codes;  // key events for the keyboard controller, in order
  bool quit = false;                     // the window was closed, or quit asked for
};

// Brings the show to a person in real time. Each call hands over one frame and the card's
// sound since the previous one, and returns only when the machine may go on: this is where
// the virtual clock is paced against the sound device's clock.
class LivePresenter {
 public:
  virtual ~LivePresenter() = default;
  virtual LiveInput OnFrame(const machine::Frame& frame,
                            std::span<const machine::AudioBlock> sound) = 0;
  // The run is over: let the last sound play out. `program_ended`: the program ended by
  // itself (not halted by the host), so its last picture may stay in view a moment.
  virtual void Finish(bool program_ended) = 0;
  // A flag that, once set (by a signal handler), ends any waiting of the presenter's own
  // (a pause) so that the run can stop at the next frame.
  virtual void SetStopFlag(const std::atomic<bool>* /*flag*/) {}
};

}  // namespace app
