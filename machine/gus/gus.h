#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "machine/audio.h"
#include "machine/gus/card_memory.h"
#include "machine/gus/mix_run.h"
#include "machine/gus/output_clock.h"
#include "machine/gus/output_levels.h"
#include "machine/gus/timers.h"
#include "machine/gus/voice.h"
#include "machine/io_bus.h"
#include "machine/machine_config.h"
#include "machine/pic.h"
#include "machine/scheduler.h"

namespace machine {

// The Gravis Ultrasound's GF1 at its base port B: card memory, 32 voices, two timers.
//
// Ports: B+0 mix control, B+6 IRQ status, B+8/B+9 AdLib-style timer control, B+0Bh IRQ/DMA
// latch, B+102h voice select, B+103h register select, B+104h/B+105h register data, B+107h
// card memory at the address in registers 43h/44h. A word written to B+104h is one register
// access; bytes to B+104h then B+105h commit at the B+105h write; 8-bit registers take the
// byte at B+105h.
//
// Every change that affects the sound renders the output up to the current virtual time
// first, so a register write lands on the exact output sample that follows it.
class Gus : public IoDevice {
 public:
  static constexpr int kVoices = 32;
  static constexpr int kMinActiveVoices = 14;

  Gus(Scheduler& scheduler, IoBus& bus, Pic& pic, const UltrasoundConfig& config);
  ~Gus() override;
  Gus(const Gus&) = delete;
  Gus& operator=(const Gus&) = delete;

  // Everything the card produced since the last call, rendered up to now first, one block
  // per output rate (the rate changes with the active voices).
  void TakeOutput(std::vector<AudioBlock>& out);
  // Current output rate: 617400 / max(14, active voices).
  std::uint32_t OutputRateHz() const { return clock_.RateHz(); }
  // Loudness of everything rendered since power-on or the last ResetOutputLevels.
  const gus::OutputLevels& OutputLevels() const { return levels_; }
  void ResetOutputLevels() { levels_ = {}; }

  std::uint16_t BasePort() const { return base_; }
  int ActiveVoices() const { return clock_.Voices(); }
  const gus::Voice& VoiceState(int voice) const { return voices_[voice]; }
  const gus::Timers& TimerState() const { return timers_; }
  const gus::CardMemory& CardMemoryState() const { return memory_; }
  std::uint8_t MixControl() const { return mix_control_; }

  // The instruction set the mixer uses (the fastest the CPU has, unless a test chooses);
  // every one gives the same sound.
  void SetMixTarget(gus::MixTarget target) { mix_target_ = target; }

  // Which 256 KB banks are fitted (bit k = bank k). The configuration's memory size fits the
  // first banks; this can leave a gap, as a card with a faulty bank would have.
  void SetFittedBanks(std::uint8_t mask) { memory_.SetFittedBanks(mask); }

  std::uint8_t In8(std::uint16_t port) override;
  void Out8(std::uint16_t port, std::uint8_t value) override;
  std::uint16_t In16(std::uint16_t port) override;
  void Out16(std::uint16_t port, std::uint16_t value) override;

 private:
  // Register access (registers.cpp). Values of 8-bit registers are in the low byte.
  static bool IsWordRegister(std::uint8_t reg);
  void WriteRegister(std::uint8_t reg, std::uint16_t value);
  std::uint16_t ReadRegister(std::uint8_t reg);
  void WriteReset(std::uint8_t value);
  void SetActiveVoices(int voices);

  // Output (output.cpp).
  void RenderToNow();
  void Render(std::uint64_t count);
  bool Audible() const;

  void WriteMixControl(std::uint8_t value);
  void WriteLatch(std::uint8_t value);
  void UpdateIrqLine();

  Scheduler& scheduler_;
  IoBus& bus_;
  Pic& pic_;
  std::uint16_t base_;
  int irq_;

  gus::CardMemory memory_;
  std::array<gus::Voice, kVoices> voices_{};
  gus::Timers timers_;
  gus::OutputClock clock_;
  std::vector<AudioBlock> pending_;
  gus::OutputLevels levels_;
  gus::MixTarget mix_target_ = gus::FastestMixTarget();

  std::uint8_t mix_control_ = 0x0B;  // line out off, latches on, as after power-on
  bool latch_armed_ = false;         // B+0Bh is taken only right after a B+0 write
  std::uint8_t irq_latch_ = 0;
  std::uint8_t dma_latch_ = 0;
  bool irq_level_ = false;

  std::uint8_t voice_select_ = 0;
  std::uint8_t register_select_ = 0;
  std::uint8_t data_low_ = 0;
  std::uint32_t dram_address_ = 0;
  std::uint8_t reset_ = 0;  // 4Ch: bit 0 run, bit 1 DAC, bit 2 voice IRQs
  std::uint8_t dma_control_ = 0;
  std::uint16_t dma_address_ = 0;
  std::uint8_t sampling_control_ = 0;
};

}  // namespace machine
