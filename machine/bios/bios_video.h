#pragma once

#include "machine/cpu.h"
#include "machine/vga/vga.h"

namespace machine {

// BIOS video services (int 10h): function 00h sets mode 13h or 03h as the BIOS does.
class BiosVideo {
 public:
  BiosVideo(Cpu& cpu, Vga& vga);

  // int 10h, AH = 00h, AL = mode.
  void SetMode(std::uint8_t mode);

 private:
  void Service(Registers& regs);

  Cpu& cpu_;
  Vga& vga_;
};

}  // namespace machine
