#pragma once

#include <cstdint>
#include <span>

#include "machine/cpu.h"
#include "machine/registers.h"
#include "show/driver/driver_data.h"
#include "show/driver/show_step.h"

namespace show {

class Player;
struct ShowParts;

// The program's entry: start-up checks, the fixed sequence of the show, shutdown and the
// messages. Owns no timing: each part decides when it is over.
class ShowDriver {
 public:
  // PlayerInit flags: use the caller's port, read ULTRASND, probe when it is absent.
  static constexpr std::uint16_t kPlayerInitFlags = 7;
  // PlayerLoad flags: the named file, from its first byte.
  static constexpr std::uint16_t kPlayerLoadFlags = 0;
  static constexpr std::uint8_t kStartVolume = 64;
  // Interrupt controller mask register; bit 1 is the keyboard's line.
  static constexpr std::uint16_t kPicMaskPort = 0x21;
  static constexpr std::uint8_t kKeyboardIrqBit = 0x02;

  ShowDriver(machine::Cpu& cpu, Player& player, ShowParts& parts,
             std::span<const ShowStep> sequence);

  // Runs the program from DOS's hand-over (DS = ES = PSP, SS:SP the stack) to its exit
  // through DOS function 4Ch, always with code 0.
  void Main(const machine::Registers& start);

  void SetStepObserver(StepObserver* observer) { observer_ = observer; }

  const DriverData& data() const { return data_; }
  // Paragraph of the driver's initialised data in the program's image.
  std::uint16_t DataSegment() const { return data_segment_; }

 private:
  void PlaceInitialisedData(const machine::Registers& start);
  void ShrinkProgramBlock(const machine::Registers& start);
  void MaskKeyboard();
  void UnmaskKeyboard();
  void Print(std::uint16_t offset);
  void RunSequence();
  void Exit();

  machine::Cpu& cpu_;
  Player& player_;
  ShowParts& parts_;
  std::span<const ShowStep> sequence_;
  StepObserver* observer_ = nullptr;

  DriverData data_;
  std::uint16_t data_segment_ = 0;
};

}  // namespace show
