#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace machine {

// The Ultrasound card fitted in the machine.
struct UltrasoundConfig {
  std::uint16_t base_port = 0x240;  // 210h..260h
  int irq = 11;                     // the card's interrupt line
  std::uint32_t memory_kb = 1024;   // 256, 512, 768 or 1024
};

// Everything about the PC that is not the program: what is fitted, what DOS offers.
struct MachineConfig {
  // Conventional memory DOS manages (top of memory), in KB.
  std::uint32_t dos_memory_kb = 640;
  // The card, or none (its ports then read FFh).
  std::optional<UltrasoundConfig> ultrasound = UltrasoundConfig{};
  // The ULTRASND environment variable's value, or no such variable.
  std::optional<std::string> ultrasnd_variable = "240,3,3,11,7";
  // The host folder the program sees as its current directory.
  std::filesystem::path data_dir = ".";
  // Receives DOS text output (function 09h) as UTF-8; nullptr discards it.
  std::function<void(std::string_view)> text_output;
  // Size of the program's image (code, compiled-in data) and its stack, which fix how large
  // its memory block is before it shrinks it.
  std::uint32_t program_image_bytes = 96 * 1024;
  std::uint16_t program_stack_bytes = 4096;
};

}  // namespace machine
