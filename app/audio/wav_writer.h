#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "machine/audio.h"

namespace app {

// A 16-bit stereo PCM WAV file at one rate. The header's sizes are filled in by Close where
// the output can seek (a file, also standard output redirected to one). A pipe cannot: its
// header says "as long as the stream lasts" as streaming tools write it, RIFF and data sizes
// both FFFFFFFFh, and readers take the data up to the end of the stream.
class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // False with `error` set to why when the file cannot be created.
  bool Open(const std::filesystem::path& path, std::uint32_t rate_hz, std::string& error);
  // Writes to standard output, which stays open.
  void OpenStandardOutput(std::uint32_t rate_hz);
  // False once a write has failed (a full disk, a failing device, a closed pipe); Close then
  // says why. Samples are buffered, so a failure may show only at a later write or at Close.
  bool Write(std::span<const machine::StereoSample> samples);
  // Completes the header; false with `error` set to why when the file could not be written.
  bool Close(std::string& error);

  std::uint64_t SamplesWritten() const { return samples_; }

  static constexpr std::size_t kHeaderBytes = 44;

 private:
  void Start(std::uint32_t rate_hz);
  std::array<char, kHeaderBytes> Header(std::uint32_t riff_bytes, std::uint32_t data_bytes) const;
  // Writes all of `bytes` at the current position (or from `offset` on); notes the first
  // failure.
  void WriteAll(const char* bytes, std::size_t count);
  void WriteAt(const char* bytes, std::size_t count, std::optional<off_t> offset);
  void Flush();

  // Samples reach the file in large writes.
  static constexpr std::size_t kBufferBytes = 64 * 1024;
  std::unique_ptr<char[]> buffer_ = std::make_unique_for_overwrite<char[]>(kBufferBytes);
  std::size_t buffered_ = 0;
  static constexpr std::size_t kWritebackBytes = 1 << 20;
  std::size_t not_started_ = 0;  // bytes written since the disk's writing was last started
  int fd_ = -1;
  bool owns_fd_ = false;
  bool seekable_ = false;
  off_t header_at_ = 0;  // where the header starts (standard output may be at an offset)
  std::uint32_t rate_hz_ = 0;
  std::uint64_t samples_ = 0;
  int failure_ = 0;  // errno of the first failed write
};

}  // namespace app
