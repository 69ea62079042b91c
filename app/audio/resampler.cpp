#include "app/audio/resampler.h"

#include <emmintrin.h>
#include <soxr.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace app {

namespace {

// What libsoxr's own 16-bit output does with a value (on x86, where it rounds in the FPU):
// round to the nearest whole number, ties to even, and saturate. Adding and taking away
// 1.5 * 2^23 rounds a float of magnitude below 2^22 that way.
std::int16_t ToSample(float value) {
  float bounded = value > 40000.0f ? 40000.0f : (value >= -40000.0f ? value : -40000.0f);
  float rounded = (bounded + 12582912.0f) - 12582912.0f;
  return static_cast<std::int16_t>(
      rounded > 32767.0f ? 32767.0f : (rounded >= -32768.0f ? rounded : -32768.0f));
}

// ToSample for four stereo frames at a time; returns the frames done. The bounds take a NaN to
// the lower one (the maximum gives its second operand then), and the saturating pack to 16
// bits is the clamp.
std::size_t ToSamples(const float* frames, std::size_t count, machine::StereoSample* out) {
  static_assert(sizeof(machine::StereoSample) == 2 * sizeof(std::int16_t));
  const __m128 low = _mm_set1_ps(-40000.0f);
  const __m128 high = _mm_set1_ps(40000.0f);
  const __m128 magic = _mm_set1_ps(12582912.0f);
  auto whole = [&](const float* four) {
    __m128 bounded = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(four), low), high);
    return _mm_cvttps_epi32(_mm_sub_ps(_mm_add_ps(bounded, magic), magic));
  };
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    __m128i samples = _mm_packs_epi32(whole(frames + 2 * i), whole(frames + 2 * i + 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), samples);
  }
  return i;
}

}  // namespace

struct Resampler::Filter {
  Filter(double input_rate_hz, std::uint32_t output_rate_hz) : input_rate(input_rate_hz) {
    soxr_error_t error = nullptr;
    // 16-bit in, floats out: libsoxr scales floats to +-1, and a scale of 32768 undoes that,
    // so the floats are the values its 16-bit output would round; ToSample rounds them, much
    // faster than libsoxr's clipping conversion on loud sound. No dither: the same sound in
    // gives the same samples out on every run.
    soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_FLOAT32_I);
    io.scale = 32768;
    soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    handle = soxr_create(input_rate_hz, output_rate_hz, 2, &error, &io, &quality, nullptr);
    if (error != nullptr) throw std::runtime_error(std::string("resampler: ") + error);
  }
  ~Filter() { soxr_delete(handle); }
  Filter(const Filter&) = delete;
  Filter& operator=(const Filter&) = delete;

  // Runs `count` input frames (none: drain) through the filter, appending the output.
  void Process(const machine::StereoSample* in, std::size_t count,
               std::vector<machine::StereoSample>& out, double ratio) {
    std::size_t room = static_cast<std::size_t>(static_cast<double>(count) * ratio) + 256;
    float* frames = Room(room);
    for (;;) {
      std::size_t used = 0, made = 0;
      soxr_process(handle, in, count, in != nullptr ? &used : nullptr, frames, room, &made);
      Append(frames, made, out);
      if (in != nullptr) {
        in += used;
        count -= used;
        if (count == 0 && made < room) return;
      } else if (made == 0) {
        return;
      }
    }
  }

  // Space for `frames` stereo frames of floats; nothing in it is read before it is written.
  float* Room(std::size_t frames) {
    if (frames > capacity) {
      buffer = std::make_unique_for_overwrite<float[]>(2 * frames);
      capacity = frames;
    }
    return buffer.get();
  }

  static void Append(const float* frames, std::size_t count,
                     std::vector<machine::StereoSample>& out) {
    std::array<machine::StereoSample, 1024> piece;
    while (count > 0) {
      std::size_t n = std::min(count, piece.size());
      std::size_t i = ToSamples(frames, n, piece.data());
      for (; i < n; ++i) piece[i] = {ToSample(frames[2 * i]), ToSample(frames[2 * i + 1])};
      out.insert(out.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(n));
      frames += 2 * n;
      count -= n;
    }
  }

  double input_rate;
  soxr_t handle = nullptr;
  std::unique_ptr<float[]> buffer;
  std::size_t capacity = 0;
};

Resampler::Resampler(std::uint32_t output_rate_hz) : output_rate_hz_(output_rate_hz) {}
Resampler::~Resampler() = default;

void Resampler::Convert(std::span<const machine::AudioBlock> blocks,
                        std::vector<machine::StereoSample>& out) {
  for (const machine::AudioBlock& block : blocks) {
    if (block.samples.empty()) continue;
    if (PassesThrough(block)) {
      Flush(out);
      out.insert(out.end(), block.samples.begin(), block.samples.end());
    } else {
      Resample(block, out);
    }
  }
}

void Resampler::Resample(const machine::AudioBlock& block,
                         std::vector<machine::StereoSample>& out) {
  // The card's exact rate (617400 / n), not its rounded value.
  double input_rate_hz = block.ExactRateHz();
  if (filter_ && filter_->input_rate != input_rate_hz) Flush(out);
  if (!filter_) filter_ = std::make_unique<Filter>(input_rate_hz, output_rate_hz_);
  double ratio = output_rate_hz_ / input_rate_hz;
  filter_->Process(block.samples.data(), block.samples.size(), out, ratio);
}

void Resampler::Flush(std::vector<machine::StereoSample>& out) {
  if (!filter_) return;
  filter_->Process(nullptr, 0, out, 1.0);
  filter_.reset();
}

}  // namespace app
