#pragma once

#include <cstdint>
#include <vector>

#include "machine/time.h"
#include "machine/vga/vga_registers.h"

namespace machine {

// The raster's shape in dots and lines as the CRT controller, the sequencer and the misc
// output register define it, with the dot clock as an exact fraction of picoseconds.
struct FrameGeometry {
  std::uint64_t period_num = kDot25PeriodNum;  // one dot lasts period_num / period_den ps
  std::uint64_t period_den = kDot25PeriodDen;
  std::uint32_t dots_per_line = 800;
  std::uint32_t display_dots = 640;   // dots of a line before horizontal non-display
  std::uint32_t lines = 449;          // vertical total
  std::uint32_t display_lines = 400;  // lines 0 .. display_lines-1 are shown
  std::uint32_t retrace_start = 412;  // first line of vertical sync (3DAh bit 3)
  std::uint32_t retrace_end = 414;    // first line after it

  static FrameGeometry FromRegisters(const VgaRegisters& regs);
  std::uint64_t DotsPerFrame() const { return std::uint64_t{dots_per_line} * lines; }
  friend bool operator==(const FrameGeometry&, const FrameGeometry&) = default;
};

// The times of the current frame's events, from an epoch (a mode switch) so that frame n
// begins exactly at epoch + n x frame period, rounded down to the picosecond, and never drifts.
class FrameTiming {
 public:
  // Frame 0 of a new epoch begins at `now`.
  void Restart(Picoseconds now, const FrameGeometry& geometry);
  // Steps to the frame that begins at NextFrameStart(). A changed geometry starts a new
  // epoch there.
  void Advance(const FrameGeometry& geometry);

  const FrameGeometry& geometry() const { return geometry_; }
  Picoseconds FrameStart() const { return frame_start_; }
  Picoseconds DisplayEnd() const { return display_end_; }
  Picoseconds RetraceStart() const { return retrace_start_; }
  Picoseconds RetraceEnd() const { return retrace_end_; }
  Picoseconds NextFrameStart() const { return next_frame_start_; }

  // Input status 1 bits at time t: bit 3 vertical retrace, bit 0 display disabled
  // (horizontal or vertical non-display).
  // Answered from the interval of the last answer while it holds: a polling loop reads
  // this about thirty times per scan line.
  std::uint8_t Status(Picoseconds t) const {
    if (t >= status_from_ && t < status_until_) return status_;
    return StatusAndInterval(t);
  }
  // The status at t, and in `until` the first time after t at which it may change (t itself
  // when that is not known).
  std::uint8_t SteadyStatus(Picoseconds t, Picoseconds& until) const {
    std::uint8_t status = Status(t);
    until = t >= status_from_ && t < status_until_ ? status_until_ : t;
    return status;
  }
  // The first time after t at which bit 3 (vertical retrace) may change, when the retrace
  // lies outside the display (t itself otherwise, or when t is outside the current frame).
  Picoseconds RetraceBitUntil(Picoseconds t) const {
    if (t < frame_start_ || t >= next_frame_start_ || retrace_start_ < display_end_) return t;
    if (t < retrace_start_) return retrace_start_;
    return t < retrace_end_ ? retrace_end_ : next_frame_start_;
  }

 private:
  Picoseconds AtDot(std::uint64_t dot_in_frame) const;
  void ComputeFrameTimes();
  std::uint8_t StatusFromEpoch(Picoseconds t) const;
  std::uint8_t StatusAndInterval(Picoseconds t) const;
  // Time from the frame start to the first moment whose dot number (as Status counts)
  // reaches `dot`.
  Picoseconds DotOffset(std::uint64_t dot) const;
  // The edges of the displayed lines, as offsets from a frame's start: line L begins at
  // entry 2L and blanks at 2L + 1; the last entry ends the display. The same every frame of
  // a geometry.
  void ComputeLineEdges();
  // The last edge at or before `offset` (within the display).
  std::size_t EdgeBefore(Picoseconds offset) const;

  FrameGeometry geometry_;
  Picoseconds epoch_ = 0;
  std::uint64_t frame_index_ = 0;  // frames since the epoch
  Picoseconds frame_start_ = 0;
  Picoseconds display_end_ = 0;
  Picoseconds retrace_start_ = 0;
  Picoseconds retrace_end_ = 0;
  Picoseconds next_frame_start_ = 0;
  std::vector<Picoseconds> line_edges_;
  mutable std::size_t edge_hint_ = 0;
  // The last status answered and the interval over which it holds.
  mutable std::uint8_t status_ = 0;
  mutable Picoseconds status_from_ = 0;
  mutable Picoseconds status_until_ = 0;
};

}  // namespace machine
