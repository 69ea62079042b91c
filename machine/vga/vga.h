#pragma once

#include <cstdint>

#include "machine/io_bus.h"
#include "machine/memory.h"
#include "machine/scheduler.h"
#include "machine/vga/dac.h"
#include "machine/vga/frame.h"
#include "machine/vga/frame_timing.h"
#include "machine/vga/scan_out.h"
#include "machine/vga/vga_registers.h"
#include "machine/vga/video_memory.h"

namespace machine {

// The VGA adapter: 256 KB in four planes behind A0000h, sequencer, graphics controller,
// CRT controller, attribute controller, DAC, input status, and the frame timing.
//
// Each frame has three events: display start (line 0), where the frame is scanned out and
// handed to the sink; start of vertical retrace, where the start address and byte pan are
// latched; end of vertical retrace, where the pel panning is latched. Input status 1 is
// computed from the virtual time, so polling it costs no event.
class Vga : public IoDevice, public MemoryDevice {
 public:
  Vga(Scheduler& scheduler, IoBus& bus, Memory& memory);

  // Frames are scanned out only while a sink is set and wants them; the timing runs
  // regardless.
  void SetFrameSink(FrameSink* sink) { sink_ = sink; }

  std::uint8_t In8(std::uint16_t port) override;
  void Out8(std::uint16_t port, std::uint8_t value) override;
  // Input status 1 follows the raster alone: steady between its changes within a line.
  std::optional<SteadyAnswer> SteadyIn8(std::uint16_t port, Picoseconds now,
                                        std::uint8_t mask = 0xFF) override;
  std::uint8_t ReadMemory(std::uint32_t linear) override { return memory_.Read(linear); }
  void WriteMemory(std::uint32_t linear, std::uint8_t value) override {
    memory_.Write(linear, value);
  }

  // After a mode set: latches the display registers and begins frame 0 of a new timing
  // epoch now, with the dot clock and totals the registers now describe.
  void RestartFrameTiming();

  // Renders what the display shows from the current memory and the latched registers.
  void ScanOut(Frame& frame) const;

  const VgaRegisters& registers() const { return regs_; }
  VideoMemory& video_memory() { return memory_; }
  const VideoMemory& video_memory() const { return memory_; }
  Dac& dac() { return dac_; }
  const Dac& dac() const { return dac_; }
  const FrameTiming& timing() const { return timing_; }
  const DisplayLatches& latches() const { return latches_; }
  // Frames begun since the machine started (the number the next frame will carry).
  std::uint64_t frame_count() const { return frame_count_; }

 private:
  void OnDisplayStart();
  void BeginFrame();
  void LatchStartAddress();
  void LatchPelPanning() { latches_.pel_panning = regs_.PelPanning(); }
  BlinkPhase Blink() const;

  void WriteAttribute(std::uint8_t value);
  void WriteCrtc(std::uint8_t index, std::uint8_t value);
  std::uint8_t ReadStatus();

  Scheduler& scheduler_;
  FrameSink* sink_ = nullptr;
  VgaRegisters regs_;
  VideoMemory memory_;
  Dac dac_;
  FrameTiming timing_;
  DisplayLatches latches_;
  Frame frame_;

  std::uint8_t seq_index_ = 0;
  std::uint8_t gc_index_ = 0;
  std::uint8_t crtc_index_ = 0;
  bool ac_data_next_ = false;  // attribute flip-flop: next 3C0h write is data

  std::uint64_t frame_count_ = 0;
  std::uint64_t blink_count_ = 0;
  Scheduler::TimerId display_start_timer_;
  Scheduler::TimerId retrace_start_timer_;
  Scheduler::TimerId retrace_end_timer_;
};

}  // namespace machine
