#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/frontend/video_settings.h"
#include "machine/vga/frame.h"

namespace app {

// Turns the VGA's frames into the frames of a video. The video's frame k spans
// [start + k / rate, start + (k + 1) / rate), start being the first frame's moment.
// - Without a rate, every VGA frame is one video frame, at the VGA's 70.086 per second.
// - kDrop: video frame k shows the VGA frame on screen at the start of its span.
// - kBlend: video frame k is the mix of the VGA frames on screen during its span, each weighted
//   by the part of the span it was shown, in 256ths (rounded so that they add up to 256), as a
//   camera with its shutter open for the whole frame would see it. Integer arithmetic only, so
//   the result is the same everywhere.
// The pictures all have one size (one raster).
class FrameRateConverter {
 public:
  using Emit = std::function<void(const machine::Frame& picture)>;

  FrameRateConverter(std::optional<double> rate, FpsConvert how, Emit emit);

  // The next picture, on screen from its `time` on.
  void Push(const machine::Frame& picture);
  // The last picture stays on screen until `end`: the video's frames then reach to `end` or
  // just past it.
  void Finish(machine::Picoseconds end);

  std::uint64_t frames() const { return frames_; }
  // The moment of the first picture (none before one came).
  std::optional<machine::Picoseconds> start() const { return start_; }

  // The VGA's frame period in its 256-colour modes: 800 × 449 dots of 25.175 MHz.
  static constexpr double kVgaFramesPerSecond = 25175000.0 / 359200.0;

 private:
  // Where video frame k begins.
  machine::Picoseconds Boundary(std::uint64_t k) const;
  // The picture on screen from `from` to `to` goes into the frames of that span.
  void Blend(machine::Picoseconds from, machine::Picoseconds to);
  void Accumulate(const machine::Frame& picture, std::uint32_t weight);
  void EmitAccumulated();
  void EmitNext(const machine::Frame& picture);

  std::optional<double> rate_;
  FpsConvert how_;
  Emit emit_;
  double period_ps_;

  std::optional<machine::Picoseconds> start_;
  machine::Frame current_;  // the picture on screen
  std::uint64_t frames_ = 0;

  // Blending: the weighted sum of the frame under way, per channel, and how much of its 256 it
  // holds; whether the frame went out already, whole (one picture had all of it).
  std::vector<std::uint16_t> sum_;
  std::uint32_t filled_ = 0;
  bool whole_sent_ = false;
  machine::Frame blended_;
};

}  // namespace app
