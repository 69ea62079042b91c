#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace app {

// What `plonderijk play` was asked to do.
struct PlayOptions {
  std::filesystem::path module_file;
  std::optional<std::filesystem::path> wav_file;
  std::optional<std::filesystem::path> flac_file;
  std::optional<std::filesystem::path> rows_file;
  std::optional<double> seconds;  // stop after this much sound
  std::uint32_t file_rate_hz = 44100;
  bool quiet = false;
};

}  // namespace app
