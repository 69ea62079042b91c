#include "show/driver/show_driver.h"

#include "machine/far_pointer.h"
#include "show/display/palette.h"
#include "show/driver/show_parts.h"
#include "show/player/player.h"

namespace show {

ShowDriver::ShowDriver(machine::Cpu& cpu, Player& player, ShowParts& parts,
                       std::span<const ShowStep> sequence)
    : cpu_(cpu), player_(player), parts_(parts), sequence_(sequence) {}

void ShowDriver::Main(const machine::Registers& start) {
  data_.PspSegment = start.ds;
  PlaceInitialisedData(start);
  ShrinkProgramBlock(start);
  MaskKeyboard();

  if (player_.PlayerInit(kPlayerInitFlags, 0, data_.PspSegment).carry) {
    Print(DriverData::kNoCardBoxOffset);
    UnmaskKeyboard();
    return Exit();
  }
  Print(DriverData::kBannerOffset);
  machine::FarPtr file_name{DriverData::kModuleFileNameOffset, data_segment_};
  if (player_.PlayerLoad(kPlayerLoadFlags, file_name, 0).carry) {
    Print(DriverData::kMemoryBoxOffset);
    UnmaskKeyboard();
    return Exit();
  }
  player_.PlayerSetMasterVolume(kStartVolume);
  FadeOutCurrentPalette(cpu_, data_.DacReadBack, data_.DacWork);

  RunSequence();

  Print(DriverData::kFarewellOffset);
  UnmaskKeyboard();
  Exit();
}

// The load image begins right after the 256-byte PSP; the driver's initialised data sits at
// its start, where DOS copied it from the program file.
void ShowDriver::PlaceInitialisedData(const machine::Registers& start) {
  data_segment_ = static_cast<std::uint16_t>(start.ds + 0x10);
  static constexpr auto kBytes = DriverData::Initialised();
  cpu_.memory().WriteBlock(machine::FarPtr{0, data_segment_}.Linear(), kBytes);
}

// The block ends just above the top of the stack; everything above is free for the module
// and the parts. The result is not looked at: the show goes on either way.
void ShowDriver::ShrinkProgramBlock(const machine::Registers& start) {
  machine::Registers regs;
  regs.ax = 0x4A00;
  regs.es = data_.PspSegment;
  regs.bx = static_cast<std::uint16_t>((start.ss - data_.PspSegment) + (start.sp / 16) + 1);
  cpu_.Int(0x21, regs);
}

void ShowDriver::MaskKeyboard() {
  cpu_.Out8(kPicMaskPort, static_cast<std::uint8_t>(cpu_.In8(kPicMaskPort) | kKeyboardIrqBit));
}

void ShowDriver::UnmaskKeyboard() {
  cpu_.Out8(kPicMaskPort, static_cast<std::uint8_t>(cpu_.In8(kPicMaskPort) & ~kKeyboardIrqBit));
}

void ShowDriver::Print(std::uint16_t offset) {
  machine::Registers regs;
  regs.ax = 0x0900;
  regs.ds = data_segment_;
  regs.dx = offset;
  cpu_.Int(0x21, regs);
}

void ShowDriver::RunSequence() {
  for (const ShowStep& step : sequence_) {
    if (observer_ != nullptr) observer_->OnStepBegin(step);
    step.run(parts_);
    if (observer_ != nullptr) observer_->OnStepEnd(step);
  }
}

void ShowDriver::Exit() {
  machine::Registers regs;
  regs.ax = 0x4C00;
  cpu_.Int(0x21, regs);
}

}  // namespace show
