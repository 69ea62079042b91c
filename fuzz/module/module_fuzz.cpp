// Feeds arbitrary bytes to the format reader and the load, from a file (at an offset) and
// from memory, on a machine with DOS and the card.
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "fuzz/module/fuzz_show.h"
#include "show/module/dos_memory.h"

namespace {

// The DOS folder of every input, removed when the process ends.
class ScratchFolder {
 public:
  ScratchFolder()
      : path_(std::filesystem::temp_directory_path() /
              ("plonderijk-fuzz-module-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

const std::filesystem::path& Folder() {
  static const ScratchFolder folder;
  return folder.path();
}

// Loads from the file (at an offset the first byte chooses), then from memory on the same
// machine, as a second PlayerLoad would: one machine per input keeps the runs fast.
void Load(FuzzShow& fuzz, const std::uint8_t* data, std::size_t size, bool from_memory) {
  machine::Machine& pc = fuzz.pc;
  show::Player& player = fuzz.player;
  show::PlayerLoadResult result;
  if (from_memory) {
    auto block = show::DosAllocate(pc.cpu(), static_cast<std::uint16_t>(size / 16 + 1));
    if (!block) return;
    pc.memory().WriteBlock(machine::FarPtr{0, *block}.Linear(), {data, size});
    result = player.PlayerLoad(show::kLoadFromMemory, machine::FarPtr{0, *block});
  } else {
    std::uint32_t offset = size > 0 ? data[0] % 8 : 0;
    result = player.PlayerLoad(offset != 0 ? show::kLoadAtOffset : 0, "FUZZ.MOD", offset);
  }
  if (!result.carry) player.PlayerFree();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  {
    std::ofstream out(Folder() / "FUZZ.MOD", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  machine::MachineConfig config;
  config.data_dir = Folder();
  FuzzShow fuzz(config);
  Load(fuzz, data, size, false);
  if (size <= 200000) Load(fuzz, data, size, true);
  return 0;
}
