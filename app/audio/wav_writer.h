#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>

#include "machine/audio.h"

namespace app {

// A 16-bit stereo PCM WAV file at one rate. The header's sizes are filled in by Close.
class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // False with `error` set to why when the file cannot be created.
  bool Open(const std::filesystem::path& path, std::uint32_t rate_hz, std::string& error);
  // False once a write has failed (a full disk, a failing device); Close then says why. Samples
  // are buffered, so a failure may show only at a later write or at Close.
  bool Write(std::span<const machine::StereoSample> samples);
  // Completes the header; false with `error` set to why when the file could not be written.
  bool Close(std::string& error);

  std::uint64_t SamplesWritten() const { return samples_; }

 private:
  void WriteHeader(std::uint32_t data_bytes);
  // Notes the first failure (its errno value) once the stream has failed.
  bool Check();
  void Flush();

  // Samples reach the file in large writes.
  static constexpr std::size_t kBufferBytes = 64 * 1024;
  std::unique_ptr<char[]> buffer_ = std::make_unique_for_overwrite<char[]>(kBufferBytes);
  std::size_t buffered_ = 0;
  std::ofstream out_;
  std::filesystem::path path_;
  std::uint32_t rate_hz_ = 0;
  std::uint64_t samples_ = 0;
  int failure_ = 0;  // errno of the first failed write
};

}  // namespace app
