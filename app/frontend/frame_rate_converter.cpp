#include "app/frontend/frame_rate_converter.h"

#include <algorithm>
#include <cmath>

namespace app {

FrameRateConverter::FrameRateConverter(std::optional<double> rate, FpsConvert how, Emit emit)
    : rate_(rate),
      how_(how),
      emit_(std::move(emit)),
      period_ps_(1e12 / rate.value_or(kVgaFramesPerSecond)) {}

machine::Picoseconds FrameRateConverter::Boundary(std::uint64_t k) const {
  return *start_ +
         static_cast<machine::Picoseconds>(std::llround(static_cast<double>(k) * period_ps_));
}

void FrameRateConverter::EmitNext(const machine::Frame& picture) {
  emit_(picture);
  ++frames_;
}

void FrameRateConverter::Push(const machine::Frame& picture) {
  if (!start_) {
    start_ = picture.time;
    current_ = picture;
    if (!rate_) EmitNext(current_);
    return;
  }
  if (!rate_) {
    current_ = picture;
    return EmitNext(current_);
  }
  if (how_ == FpsConvert::kBlend) {
    Blend(current_.time, picture.time);
  } else {
    while (Boundary(frames_) < picture.time) EmitNext(current_);
  }
  current_ = picture;
}

void FrameRateConverter::Finish(machine::Picoseconds end) {
  if (!start_) return;
  if (how_ == FpsConvert::kBlend && rate_) {
    // The last picture runs on to the end of the frame in which `end` falls.
    machine::Picoseconds from = current_.time;
    while (Boundary(frames_) < end) {
      machine::Picoseconds to = Boundary(frames_ + 1);
      Blend(from, to);
      from = to;
    }
    return;
  }
  while (Boundary(frames_) < end) EmitNext(current_);
}

void FrameRateConverter::Blend(machine::Picoseconds from, machine::Picoseconds to) {
  while (from < to) {
    const machine::Picoseconds begin = Boundary(frames_);
    const machine::Picoseconds end = Boundary(frames_ + 1);
    const machine::Picoseconds until = std::min(to, end);
    // The part of the frame's span up to `until`, in 256ths, rounded: the weights of the
    // pictures of one frame add up to 256 exactly.
    const machine::Picoseconds span = end - begin;
    const auto reached =
        static_cast<std::uint32_t>(((std::max(until, begin) - begin) * 256 + span / 2) / span);
    const std::uint32_t weight = reached - filled_;
    if (weight == 256) {
      EmitNext(current_);
      whole_sent_ = true;
    } else if (weight > 0) {
      Accumulate(current_, weight);
    }
    filled_ = reached;
    if (until == end) {
      if (!whole_sent_) EmitAccumulated();
      filled_ = 0;
      whole_sent_ = false;
    }
    from = until;
  }
}

void FrameRateConverter::Accumulate(const machine::Frame& picture, std::uint32_t weight) {
  const std::size_t count = picture.pixels.size();
  if (filled_ == 0) sum_.assign(count * 3, 0);
  // 255 × 256 fits in 16 bits.
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t pixel = picture.pixels[i];
    std::uint16_t* at = sum_.data() + i * 3;
    at[0] = static_cast<std::uint16_t>(at[0] + ((pixel >> 16) & 0xFF) * weight);
    at[1] = static_cast<std::uint16_t>(at[1] + ((pixel >> 8) & 0xFF) * weight);
    at[2] = static_cast<std::uint16_t>(at[2] + (pixel & 0xFF) * weight);
  }
  blended_.width = picture.width;
  blended_.height = picture.height;
}

void FrameRateConverter::EmitAccumulated() {
  const std::size_t count = sum_.size() / 3;
  blended_.pixels.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint16_t* at = sum_.data() + i * 3;
    auto channel = [](std::uint32_t sum) { return (sum + 128) >> 8; };
    blended_.pixels[i] = channel(at[0]) << 16 | channel(at[1]) << 8 | channel(at[2]);
  }
  blended_.number = current_.number;
  blended_.time = Boundary(frames_);
  EmitNext(blended_);
}

}  // namespace app
