#include "machine/dos/environment.h"

#include <string>

namespace machine {

namespace {
void AppendString(std::vector<std::uint8_t>& block, std::string_view text) {
  text = text.substr(0, text.find('\0'));
  block.insert(block.end(), text.begin(), text.end());
  block.push_back(0);
}
}  // namespace

std::vector<std::uint8_t> BuildEnvironment(const MachineConfig& config,
                                           std::string_view program_path) {
  std::vector<std::uint8_t> block;
  AppendString(block, "COMSPEC=C:\\COMMAND.COM");
  AppendString(block, "PATH=C:\\");
  if (config.ultrasnd_variable) {
    AppendString(block, "ULTRASND=" + *config.ultrasnd_variable);
  }
  block.push_back(0);
  block.push_back(0x01);  // one string follows: the program's path
  block.push_back(0x00);
  AppendString(block, program_path);
  return block;
}

}  // namespace machine
