#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "tests/dos/dos_test_support.h"

namespace machine {
namespace {

using testing_support::Dos;
using testing_support::Function;
using testing_support::McbOf;

struct Environment {
  std::vector<std::string> strings;
  std::uint16_t count_word = 0;
  std::string program_path;
};

Environment ReadEnvironment(Memory& memory, std::uint16_t segment) {
  Environment environment;
  std::uint32_t at = std::uint32_t{segment} << 4;
  auto read_string = [&] {
    std::string text;
    while (std::uint8_t c = memory.Read8(at++)) text.push_back(static_cast<char>(c));
    return text;
  };
  while (memory.Read8(at) != 0) environment.strings.push_back(read_string());
  ++at;
  environment.count_word = memory.Read16(at);
  at += 2;
  environment.program_path = read_string();
  return environment;
}

TEST(DosProgram, EnvironmentCarriesUltrasndOnlyWhenConfigured) {
  const std::pair<std::optional<std::string>, std::vector<std::string>> cases[] = {
      {"240,3,3,11,7", {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\", "ULTRASND=240,3,3,11,7"}},
      {std::nullopt, {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\"}},
      {"", {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\", "ULTRASND="}},
      // A NUL cannot smuggle a second variable in.
      {std::string("220\0PATH=D:\\", 12), {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\", "ULTRASND=220"}},
  };
  for (const auto& [variable, strings] : cases) {
    MachineConfig config;
    config.ultrasnd_variable = variable;
    Machine pc(config);
    std::uint16_t psp = pc.dos().StartProgram().ds;
    std::uint16_t segment = pc.memory().Read16((std::uint32_t{psp} << 4) + 0x2C);
    Environment environment = ReadEnvironment(pc.memory(), segment);
    EXPECT_EQ(environment.strings, strings);
    EXPECT_EQ(environment.count_word, 1);
    EXPECT_EQ(environment.program_path, "C:\\PLONDRJK.EXE");
    EXPECT_EQ(McbOf(pc.memory(), segment).owner, psp) << "the program owns its environment";
  }
}

TEST(DosProgram, PspAndStartRegistersDescribeTheLoadedImage) {
  MachineConfig config;
  config.program_image_bytes = 0x1234;  // 124h paragraphs, rounded up
  config.program_stack_bytes = 0x800;
  Machine pc(config);
  Registers start = pc.dos().StartProgram();
  Memory& memory = pc.memory();
  std::uint16_t psp = start.ds;
  std::uint32_t base = std::uint32_t{psp} << 4;
  EXPECT_EQ(start.es, psp);
  EXPECT_EQ(start.ss, psp + 0x10 + 0x124);
  EXPECT_EQ(start.sp, 0x800);
  EXPECT_EQ(memory.Read16(base), 0x20CD);   // int 20h
  EXPECT_EQ(memory.Read8(base + 0x80), 0);  // empty command tail
  EXPECT_EQ(memory.Read8(base + 0x81), 0x0D);
  EXPECT_EQ(memory.Read8(base + 0x18 + 1), 1);  // standard output in the job file table
  EXPECT_TRUE(pc.cpu().InterruptsEnabled());
}

TEST(DosProgram, ExitUnwindsWithItsCodeAndGivesBackFilesAndMemory) {
  std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "dos_program_exit";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "data.bin") << "x";
  MachineConfig config;
  config.ultrasound.reset();
  config.data_dir = folder;
  Machine pc(config);
  auto open = [](Cpu& cpu, const Registers& start) {
    testing_support::Poke(cpu.memory(), start.ds, 0x100, std::string("DATA.BIN") + '\0');
    Registers regs = Function(0x3D, 0);
    regs.ds = start.ds;
    regs.dx = 0x100;
    return Dos(cpu, regs).ax;
  };

  bool after_exit = false;
  std::uint16_t first_handle = 0;
  Machine::RunResult result = pc.Run([&](Cpu& cpu, Registers& start) {
    Registers regs = Function(0x4A);
    regs.es = start.ds;
    regs.bx = static_cast<std::uint16_t>((start.ss - start.ds) + start.sp / 16 + 1);
    Dos(cpu, regs);
    regs = Function(0x48);
    regs.bx = 0x1000;
    EXPECT_FALSE(Dos(cpu, regs).carry);
    first_handle = open(cpu, start);
    cpu.Cli();  // leaves from inside an int, with interrupts off
    Dos(cpu, Function(0x4C, 7));
    after_exit = true;
  });
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exit_code, 7);
  EXPECT_FALSE(after_exit);
  // Every block the program owned is free and joined again.
  testing_support::Mcb first = McbOf(pc.memory(), Dos::kFirstMcbSegment + 1);
  EXPECT_EQ(first.signature, 'Z');
  EXPECT_EQ(first.owner, 0);
  EXPECT_EQ(Dos::kFirstMcbSegment + 1 + first.paragraphs, 0xA000);

  // The next program gets the same handle (the first was closed) and a running timer.
  std::uint32_t ticks_before = pc.bios().TickCount();
  std::uint16_t second_handle = 0;
  result = pc.Run([&](Cpu& cpu, Registers& start) {
    second_handle = open(cpu, start);
    cpu.Wait(kPicosecondsPerSecond);
  });
  EXPECT_FALSE(result.exited);
  EXPECT_EQ(first_handle, 5);
  EXPECT_EQ(second_handle, 5);
  EXPECT_NEAR(pc.bios().TickCount() - ticks_before, 18.2, 1.0);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace machine
