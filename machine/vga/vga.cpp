#include "machine/vga/vga.h"

#include <algorithm>

namespace machine {

Vga::Vga(Scheduler& scheduler, IoBus& bus, Memory& memory) : scheduler_(scheduler) {
  bus.Claim(0x3C0, 0x3CF, this);
  bus.Claim(0x3D4, 0x3D5, this);
  bus.Claim(0x3DA, 0x3DA, this);
  memory.MapVideo(this);
  display_start_timer_ = scheduler_.CreateTimer("VGA display start", [this] { OnDisplayStart(); });
  retrace_start_timer_ =
      scheduler_.CreateTimer("VGA vertical retrace start", [this] { LatchStartAddress(); });
  retrace_end_timer_ =
      scheduler_.CreateTimer("VGA vertical retrace end", [this] { LatchPelPanning(); });
  memory_.Configure(regs_);
}

std::uint8_t Vga::In8(std::uint16_t port) {
  switch (port) {
    case 0x3DA:
      return ReadStatus();
    case 0x3C0:
      return regs_.ac_index;
    case 0x3C1: {
      std::uint8_t index = regs_.ac_index & 0x1F;
      return index <= 0x14 ? regs_.ac[index] : 0;
    }
    case 0x3C4:
      return seq_index_;
    case 0x3C5:
      return seq_index_ <= 4 ? regs_.seq[seq_index_] : 0;
    case 0x3C6:
      return dac_.PelMask();
    case 0x3C7:
      return dac_.State();
    case 0x3C8:
      return dac_.WriteIndex();
    case 0x3C9:
      return dac_.ReadData();
    case 0x3CA:
      return 0;  // feature control
    case 0x3CC:
      return regs_.misc;
    case 0x3CE:
      return gc_index_;
    case 0x3CF:
      return gc_index_ <= 8 ? regs_.gc[gc_index_] : 0;
    case 0x3D4:
      return crtc_index_;
    case 0x3D5:
      return crtc_index_ <= 0x18 ? regs_.crtc[crtc_index_] : 0;
    default:
      return 0xFF;
  }
}

void Vga::Out8(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case 0x3C0:
      WriteAttribute(value);
      break;
    case 0x3C2:
      regs_.misc = value;
      break;
    case 0x3C4:
      seq_index_ = value & 0x07;
      break;
    case 0x3C5:
      regs_.seq[seq_index_] = value;
      memory_.Configure(regs_);
      break;
    case 0x3C6:
      dac_.SetPelMask(value);
      break;
    case 0x3C7:
      dac_.SetReadIndex(value);
      break;
    case 0x3C8:
      dac_.SetWriteIndex(value);
      break;
    case 0x3C9:
      dac_.WriteData(value);
      break;
    case 0x3CE:
      gc_index_ = value & 0x0F;
      break;
    case 0x3CF:
      regs_.gc[gc_index_] = value;
      memory_.Configure(regs_);
      break;
    case 0x3D4:
      crtc_index_ = value & 0x1F;
      break;
    case 0x3D5:
      WriteCrtc(crtc_index_, value);
      break;
    default:
      break;  // 3DAh feature control and the rest: nothing the model uses
  }
}

std::optional<SteadyAnswer> Vga::SteadyIn8(std::uint16_t port, Picoseconds now, std::uint8_t mask) {
  if (port != 0x3DA) return std::nullopt;
  SteadyAnswer answer;
  answer.value = timing_.SteadyStatus(now, answer.until);
  if ((mask & ~0x08) == 0) answer.until = std::max(answer.until, timing_.RetraceBitUntil(now));
  return answer;
}

std::uint8_t Vga::ReadStatus() {
  // Reading input status 1 puts the attribute controller back into index state.
  ac_data_next_ = false;
  return timing_.Status(scheduler_.Now());
}

void Vga::WriteAttribute(std::uint8_t value) {
  if (!ac_data_next_) {
    regs_.ac_index = value & 0x3F;
  } else {
    std::uint8_t index = regs_.ac_index & 0x1F;
    if (index <= 0x14) regs_.ac[index] = index < 0x10 ? value & 0x3F : value;
  }
  ac_data_next_ = !ac_data_next_;
}

void Vga::WriteCrtc(std::uint8_t index, std::uint8_t value) {
  if (index < 0x08 && regs_.CrtcProtected()) {
    // CR11 bit 7 protects CR00-CR07; only the line compare bit 8 in CR07 stays writable.
    if (index == 0x07)
      regs_.crtc[7] = static_cast<std::uint8_t>((regs_.crtc[7] & ~0x10) | (value & 0x10));
    return;
  }
  regs_.crtc[index] = value;
}

void Vga::LatchStartAddress() {
  latches_.start_address = regs_.StartAddress();
  latches_.byte_pan = regs_.BytePan();
}

void Vga::RestartFrameTiming() {
  LatchStartAddress();
  LatchPelPanning();
  timing_.Restart(scheduler_.Now(), FrameGeometry::FromRegisters(regs_));
  BeginFrame();
}

void Vga::OnDisplayStart() {
  timing_.Advance(FrameGeometry::FromRegisters(regs_));
  BeginFrame();
}

void Vga::BeginFrame() {
  scheduler_.Arm(retrace_start_timer_, timing_.RetraceStart());
  scheduler_.Arm(retrace_end_timer_, timing_.RetraceEnd());
  scheduler_.Arm(display_start_timer_, timing_.NextFrameStart());
  if (sink_ != nullptr) {
    frame_.number = frame_count_;
    frame_.time = timing_.FrameStart();
    if (sink_->WantsPixels(frame_.number, frame_.time)) {
      ScanOut(frame_);
    } else {
      frame_.width = 0;
      frame_.height = 0;
      frame_.pixels.clear();
    }
    sink_->OnFrame(frame_);
  }
  ++frame_count_;
  ++blink_count_;
}

BlinkPhase Vga::Blink() const {
  return BlinkPhase{((blink_count_ >> 3) & 1) == 0, ((blink_count_ >> 4) & 1) == 0};
}

void Vga::ScanOut(Frame& frame) const {
  ScanOutFrame(regs_, memory_, dac_, timing_.geometry(), latches_, Blink(), frame);
}

}  // namespace machine
