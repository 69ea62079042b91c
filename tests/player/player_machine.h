#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "machine/machine.h"
#include "show/module/dos_memory.h"
#include "show/player/player.h"
#include "tests/module/mod_builder.h"
#include "tests/support/program_start.h"

namespace test_support {

// A machine with the card, a program started by DOS that has shrunk its block, and the player
// initialised on the card: what the show has before it loads its module.
class PlayerMachine {
 public:
  explicit PlayerMachine(machine::MachineConfig config = {}) : pc_(std::move(config)) {
    const StartedProgram program = StartProgramShrunk(pc_);
    start_ = program.start;
    EXPECT_TRUE(program.shrunk);
    show::PlayerInitResult init = player_.PlayerInit(7, 0, start_.ds);
    EXPECT_FALSE(init.carry);
  }

  // Puts the module image into a DOS block of its own and loads it from there.
  show::PlayerLoadResult LoadFromMemory(const ModBuilder& mod) { return LoadImage(mod.Build()); }
  show::PlayerLoadResult LoadImage(const std::vector<std::uint8_t>& image) {
    auto block = show::DosAllocate(pc_.cpu(), static_cast<std::uint16_t>(image.size() / 16 + 1));
    EXPECT_TRUE(block.has_value());
    machine::FarPtr at{0, block.value_or(0)};
    pc_.memory().WriteBlock(at.Linear(), image);
    return player_.PlayerLoad(show::kLoadFromMemory, at);
  }

  machine::Machine& pc() { return pc_; }
  machine::Cpu& cpu() { return pc_.cpu(); }
  show::Player& player() { return player_; }
  const show::PlayerData& data() const { return player_.data(); }
  std::uint16_t psp() const { return start_.ds; }

 private:
  machine::Machine pc_;
  machine::Registers start_;
  show::Player player_{pc_.cpu()};
};

// A folder of its own for one test's files, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("plonderijk-" + std::string(test->test_suite_name()) + "-" + test->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::filesystem::path path_;
};

}  // namespace test_support
