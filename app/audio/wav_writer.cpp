#include "app/audio/wav_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>

namespace app {

namespace {

constexpr std::uint16_t kChannels = 2;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint32_t kBytesPerFrame = kChannels * kBitsPerSample / 8;
constexpr std::uint32_t kHeaderBytes = 44;
static_assert(sizeof(machine::StereoSample) == kBytesPerFrame);

void Put16(std::array<char, kHeaderBytes>& h, std::size_t at, std::uint16_t v) {
  h[at] = static_cast<char>(v & 0xFF);
  h[at + 1] = static_cast<char>(v >> 8);
}
void Put32(std::array<char, kHeaderBytes>& h, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) h[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

WavWriter::~WavWriter() {
  std::string ignored;
  if (out_.is_open()) Close(ignored);
}

bool WavWriter::Open(const std::filesystem::path& path, std::uint32_t rate_hz, std::string& error) {
  path_ = path;
  rate_hz_ = rate_hz;
  samples_ = 0;
  buffered_ = 0;
  failure_ = 0;
  out_.open(path, std::ios::binary | std::ios::trunc);
  if (!out_) {
    error = std::strerror(errno);
    return false;
  }
  WriteHeader(0);
  Check();  // notes a failure's errno now, before other calls can change it
  return true;
}

bool WavWriter::Check() {
  if (out_.good()) return true;
  if (failure_ == 0) failure_ = errno != 0 ? errno : EIO;
  return false;
}

bool WavWriter::Write(std::span<const machine::StereoSample> samples) {
  samples_ += samples.size();
  while (!samples.empty()) {
    if (buffered_ == kBufferBytes) Flush();
    std::size_t count = std::min(samples.size(), (kBufferBytes - buffered_) / kBytesPerFrame);
    char* p = buffer_.get() + buffered_;
    if constexpr (std::endian::native == std::endian::little) {
      // The file's layout is the host's: left then right, little-endian 16-bit.
      std::memcpy(p, samples.data(), count * kBytesPerFrame);
    } else {
      for (const machine::StereoSample& s : samples.first(count)) {
        for (std::int16_t v : {s.left, s.right}) {
          auto u = static_cast<std::uint16_t>(v);
          *p++ = static_cast<char>(u & 0xFF);
          *p++ = static_cast<char>(u >> 8);
        }
      }
    }
    buffered_ += count * kBytesPerFrame;
    samples = samples.subspan(count);
  }
  return Check();
}

void WavWriter::Flush() {
  out_.write(buffer_.get(), static_cast<std::streamsize>(buffered_));
  buffered_ = 0;
  Check();
}

bool WavWriter::Close(std::string& error) {
  Flush();
  // A RIFF file cannot describe more than 4 GB of data; longer sound keeps the largest size.
  std::uint64_t data_bytes = samples_ * kBytesPerFrame;
  auto limit = std::numeric_limits<std::uint32_t>::max() - kHeaderBytes;
  WriteHeader(static_cast<std::uint32_t>(std::min<std::uint64_t>(data_bytes, limit)));
  Check();
  out_.close();
  if (!Check()) {
    error = std::strerror(failure_);
    return false;
  }
  return true;
}

void WavWriter::WriteHeader(std::uint32_t data_bytes) {
  std::array<char, kHeaderBytes> h{};
  std::memcpy(h.data(), "RIFF", 4);
  Put32(h, 4, 36 + data_bytes);
  std::memcpy(h.data() + 8, "WAVEfmt ", 8);
  Put32(h, 16, 16);  // PCM format chunk
  Put16(h, 20, 1);
  Put16(h, 22, kChannels);
  Put32(h, 24, rate_hz_);
  Put32(h, 28, rate_hz_ * kBytesPerFrame);
  Put16(h, 32, static_cast<std::uint16_t>(kBytesPerFrame));
  Put16(h, 34, kBitsPerSample);
  std::memcpy(h.data() + 36, "data", 4);
  Put32(h, 40, data_bytes);
  out_.seekp(0);
  out_.write(h.data(), h.size());
  out_.seekp(0, std::ios::end);
}

}  // namespace app
