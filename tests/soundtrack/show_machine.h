#pragma once

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "machine/audio.h"
#include "machine/machine.h"
#include "show/player/player.h"
#include "tests/support/program_start.h"

namespace soundtrack_test {

inline std::filesystem::path SoundtrackPath() {
  return PLONDERIJK_SOUNDTRACK;
}

// The PC as the show has it when it loads its music: DOS has started the program, which
// has shrunk its block, and the player has found the card. Its current directory is the
// folder the build writes the soundtrack to.
class ShowMachine {
 public:
  ShowMachine() : pc_(Config()) {
    start_ = test_support::StartProgramShrunk(pc_).start;
    init_ok_ = !player_.PlayerInit(7, 0, start_.ds).carry;
  }

  bool init_ok() const { return init_ok_; }
  machine::Machine& pc() { return pc_; }
  show::Player& player() { return player_; }

  // The card's output since the last call, as one run of samples (all at its one rate).
  std::vector<machine::StereoSample> TakeSound() {
    std::vector<machine::AudioBlock> blocks;
    pc_.gus()->TakeOutput(blocks);
    std::vector<machine::StereoSample> out;
    for (const machine::AudioBlock& b : blocks)
      out.insert(out.end(), b.samples.begin(), b.samples.end());
    return out;
  }

 private:
  static machine::MachineConfig Config() {
    machine::MachineConfig config;
    config.data_dir = SoundtrackPath().parent_path();
    return config;
  }

  machine::Machine pc_;
  machine::Registers start_;
  show::Player player_{pc_.cpu()};
  bool init_ok_ = false;
};

}  // namespace soundtrack_test
