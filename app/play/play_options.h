#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace app {

// What `plonderijk play` was asked to do.
struct PlayOptions {
  std::filesystem::path module_file;
  std::optional<std::filesystem::path> wav_file;  // "-": standard output
  std::optional<std::filesystem::path> flac_file;
  std::optional<std::filesystem::path> rows_file;
  std::optional<double> seconds;  // stop after this much sound
  std::uint32_t file_rate_hz = 44100;
  int volume = 64;      // the player's master level, 0..64, as the show sets it
  int loops = 1;        // the song's end is let pass this many times less one
  int start_order = 0;  // the order position at which the sound begins
  bool quiet = false;

  bool WavToStandardOutput() const { return wav_file && *wav_file == "-"; }
};

}  // namespace app
