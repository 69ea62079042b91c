#include "app/audio/wav_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>

namespace app {

namespace {

constexpr std::uint16_t kChannels = 2;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint32_t kBytesPerFrame = kChannels * kBitsPerSample / 8;
// The sizes of a header whose length is not known: as long as the stream lasts.
constexpr std::uint32_t kStreamingSize = 0xFFFFFFFF;
static_assert(sizeof(machine::StereoSample) == kBytesPerFrame);

void Put16(std::array<char, WavWriter::kHeaderBytes>& h, std::size_t at, std::uint16_t v) {
  h[at] = static_cast<char>(v & 0xFF);
  h[at + 1] = static_cast<char>(v >> 8);
}
void Put32(std::array<char, WavWriter::kHeaderBytes>& h, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) h[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

WavWriter::~WavWriter() {
  std::string ignored;
  if (fd_ >= 0) Close(ignored);
}

bool WavWriter::Open(const std::filesystem::path& path, std::uint32_t rate_hz, std::string& error) {
  // An empty file is not truncated: ext4 takes a truncated file for one being replaced, and
  // closing it then waits until all its data has a place on the disk.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  struct stat status {};
  if (fd >= 0 && (::fstat(fd, &status) != 0 || (status.st_size > 0 && ::ftruncate(fd, 0) != 0))) {
    int failure = errno;
    ::close(fd);
    fd = -1;
    errno = failure;
  }
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  fd_ = fd;
  owns_fd_ = true;
  Start(rate_hz);
  return true;
}

void WavWriter::OpenStandardOutput(std::uint32_t rate_hz) {
  fd_ = STDOUT_FILENO;
  owns_fd_ = false;
  Start(rate_hz);
}

void WavWriter::Start(std::uint32_t rate_hz) {
  rate_hz_ = rate_hz;
  samples_ = 0;
  buffered_ = 0;
  not_started_ = 0;
  failure_ = 0;
  struct stat status {};
  header_at_ = ::lseek(fd_, 0, SEEK_CUR);
  // Appending, writes at an offset would land at the end: such a file is written as a stream.
  int flags = ::fcntl(fd_, F_GETFL);
  seekable_ = ::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode) && header_at_ >= 0 &&
              flags >= 0 && (flags & O_APPEND) == 0;
  // A file gets its sizes at Close; a stream keeps these.
  std::array<char, kHeaderBytes> header =
      seekable_ ? Header(36, 0) : Header(kStreamingSize, kStreamingSize);
  WriteAll(header.data(), header.size());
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
  return failure_ == 0;
}

void WavWriter::WriteAll(const char* bytes, std::size_t count) {
  WriteAt(bytes, count, std::nullopt);
}

void WavWriter::WriteAt(const char* bytes, std::size_t count, std::optional<off_t> offset) {
  while (count > 0 && failure_ == 0) {
    ssize_t written = offset ? ::pwrite(fd_, bytes, count, *offset) : ::write(fd_, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      failure_ = written < 0 ? errno : EIO;
      return;
    }
    bytes += written;
    if (offset) *offset += written;
    count -= static_cast<std::size_t>(written);
  }
}

void WavWriter::Flush() {
  WriteAll(buffer_.get(), buffered_);
  not_started_ += buffered_;
  buffered_ = 0;
  // The disk's writing starts on each megabyte written rather than all of it at the end,
  // where closing the file would wait for it. Only a hint: a failure changes nothing.
  if (seekable_ && not_started_ >= kWritebackBytes) {
    ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
    not_started_ = 0;
  }
}

bool WavWriter::Close(std::string& error) {
  Flush();
  if (seekable_) {
    // A RIFF file cannot describe more than 4 GB of data; longer sound keeps the largest size.
    std::uint64_t data_bytes = samples_ * kBytesPerFrame;
    auto limit = std::numeric_limits<std::uint32_t>::max() - std::uint32_t{kHeaderBytes};
    auto described = static_cast<std::uint32_t>(std::min<std::uint64_t>(data_bytes, limit));
    std::array<char, kHeaderBytes> header = Header(36 + described, described);
    WriteAt(header.data(), header.size(), header_at_);
  }
  if (owns_fd_ && ::close(fd_) != 0 && failure_ == 0) failure_ = errno;
  fd_ = -1;
  if (failure_ != 0) {
    error = std::strerror(failure_);
    return false;
  }
  return true;
}

std::array<char, WavWriter::kHeaderBytes> WavWriter::Header(std::uint32_t riff_bytes,
                                                            std::uint32_t data_bytes) const {
  std::array<char, kHeaderBytes> h{};
  std::memcpy(h.data(), "RIFF", 4);
  Put32(h, 4, riff_bytes);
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
  return h;
}

}  // namespace app
