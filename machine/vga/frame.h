#pragma once

#include <cstdint>
#include <vector>

#include "machine/time.h"

namespace machine {

// One picture as a monitor shows it: the 400 scan lines of a frame, in RGB.
// 640 wide in 256-colour modes (each pixel two dots), 720 wide in text mode; a monitor shows
// either at 4:3. A frame whose picture no one wanted is 0 x 0, without pixels.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row after row
  std::uint64_t number = 0;           // frames since the machine started
  Picoseconds time = 0;               // virtual time at which its display began
};

// Receives every frame as the VGA starts to display it. Runs inside the machine, on the
// machine's thread, at that virtual moment.
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  virtual void OnFrame(const Frame& frame) = 0;
  // Whether the frame that begins at `time` is to be scanned out into pixels; when not, it
  // arrives as its moment only. Scanning out is most of the cost of a frame.
  virtual bool WantsPixels(std::uint64_t /*number*/, Picoseconds /*time*/) { return true; }
};

}  // namespace machine
