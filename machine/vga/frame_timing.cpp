#include "machine/vga/frame_timing.h"

#include <algorithm>

namespace machine {

FrameGeometry FrameGeometry::FromRegisters(const VgaRegisters& regs) {
  FrameGeometry g;
  if (regs.Dot28MHz()) {
    g.period_num = kDot28PeriodNum;
    g.period_den = kDot28PeriodDen;
  } else {
    g.period_num = kDot25PeriodNum;
    g.period_den = kDot25PeriodDen;
  }
  auto dots_per_char = static_cast<std::uint32_t>(regs.DotsPerChar());
  auto total_chars = static_cast<std::uint32_t>(regs.HorizontalTotalChars());
  auto display_chars = std::min<std::uint32_t>(
      static_cast<std::uint32_t>(regs.HorizontalDisplayChars()), total_chars);
  g.dots_per_line = dots_per_char * total_chars;
  g.display_dots = dots_per_char * display_chars;
  g.lines = static_cast<std::uint32_t>(regs.VerticalTotal());
  g.display_lines = std::min(static_cast<std::uint32_t>(regs.VerticalDisplayEnd()), g.lines);
  // Sync ends at the first line after its start whose low four bits equal CR11 bits 3-0.
  auto start = static_cast<std::uint32_t>(regs.VerticalRetraceStart());
  auto nibble = static_cast<std::uint32_t>(regs.VerticalRetraceEndNibble());
  std::uint32_t length = ((nibble - start - 1) & 0x0F) + 1;
  g.retrace_start = std::min(start, g.lines);
  g.retrace_end = std::min(start + length, g.lines);
  return g;
}

Picoseconds FrameTiming::AtDot(std::uint64_t dot_in_frame) const {
  return epoch_ + TicksToPicoseconds(frame_index_ * geometry_.DotsPerFrame() + dot_in_frame,
                                     geometry_.period_num, geometry_.period_den);
}

void FrameTiming::ComputeFrameTimes() {
  const std::uint64_t line = geometry_.dots_per_line;
  frame_start_ = AtDot(0);
  display_end_ = AtDot(line * geometry_.display_lines);
  retrace_start_ = AtDot(line * geometry_.retrace_start);
  retrace_end_ = AtDot(line * geometry_.retrace_end);
  next_frame_start_ = AtDot(geometry_.DotsPerFrame());
  status_until_ = 0;
}

Picoseconds FrameTiming::DotOffset(std::uint64_t dot) const {
  // Smallest d with d * den / num >= dot, i.e. d = ceil(dot * num / den).
  Uint128 scaled = static_cast<Uint128>(dot) * geometry_.period_num;
  return static_cast<Picoseconds>((scaled + geometry_.period_den - 1) / geometry_.period_den);
}

void FrameTiming::ComputeLineEdges() {
  line_edges_.resize(2 * std::size_t{geometry_.display_lines} + 1);
  for (std::uint32_t line = 0; line <= geometry_.display_lines; ++line) {
    std::uint64_t line_dot = std::uint64_t{line} * geometry_.dots_per_line;
    line_edges_[2 * line] = DotOffset(line_dot);
    if (line < geometry_.display_lines) {
      line_edges_[2 * line + 1] = DotOffset(line_dot + geometry_.display_dots);
    }
  }
  edge_hint_ = 0;
}

std::size_t FrameTiming::EdgeBefore(Picoseconds offset) const {
  // Polls move forward: the hint or the edge after it mostly holds.
  for (std::size_t e = edge_hint_; e < edge_hint_ + 2 && e + 1 < line_edges_.size(); ++e) {
    if (line_edges_[e] <= offset && offset < line_edges_[e + 1]) return edge_hint_ = e;
  }
  // Within one frame the product stays far below 2^64.
  std::uint64_t dot = offset * geometry_.period_den / geometry_.period_num;
  std::size_t line = dot / geometry_.dots_per_line;
  return edge_hint_ = 2 * line + (offset < line_edges_[2 * line + 1] ? 0 : 1);
}

std::uint8_t FrameTiming::StatusAndInterval(Picoseconds t) const {
  if (t < frame_start_ || t >= next_frame_start_) return StatusFromEpoch(t);
  Picoseconds from = frame_start_;
  Picoseconds until = next_frame_start_;
  std::uint8_t status = 0;
  if (t >= display_end_) {
    status = 0x01;
    if (t < retrace_start_) {
      from = display_end_;
      until = retrace_start_;
    } else if (t < retrace_end_) {
      status |= 0x08;
      from = retrace_start_;
      until = retrace_end_;
    } else {
      from = retrace_end_;
    }
  } else {
    // Even edges begin a line, odd ones its horizontal blanking.
    std::size_t edge = EdgeBefore(t - frame_start_);
    std::size_t line = edge / 2;
    if (line >= geometry_.retrace_start && line < geometry_.retrace_end) status |= 0x08;
    from = frame_start_ + line_edges_[edge];
    until = frame_start_ + line_edges_[edge + 1];
    if (edge % 2 == 1) {
      status |= 0x01;
      until = std::min(until, display_end_);
    }
  }
  status_ = status;
  status_from_ = from;
  status_until_ = until;
  return status;
}

void FrameTiming::Restart(Picoseconds now, const FrameGeometry& geometry) {
  geometry_ = geometry;
  epoch_ = now;
  frame_index_ = 0;
  ComputeLineEdges();
  ComputeFrameTimes();
}

void FrameTiming::Advance(const FrameGeometry& geometry) {
  if (geometry == geometry_) {
    ++frame_index_;
    ComputeFrameTimes();
  } else {
    Restart(next_frame_start_, geometry);
  }
}

std::uint8_t FrameTiming::StatusFromEpoch(Picoseconds t) const {
  // Only reached when the frame event is still pending at exactly its due time (another
  // device's event at the same picosecond ran first), or before the epoch.
  if (t < epoch_) return 0x01;
  std::uint64_t dot = PicosecondsToTicks(t - epoch_, geometry_.period_num, geometry_.period_den);
  std::uint64_t in_frame = dot % geometry_.DotsPerFrame();
  std::uint64_t line = in_frame / geometry_.dots_per_line;
  std::uint8_t status = 0;
  if (line >= geometry_.retrace_start && line < geometry_.retrace_end) status |= 0x08;
  if (line >= geometry_.display_lines ||
      in_frame % geometry_.dots_per_line >= geometry_.display_dots) {
    status |= 0x01;
  }
  return status;
}

}  // namespace machine
