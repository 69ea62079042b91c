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

// ToSample for four frames at a time from the two sides' floats, interleaved; returns the
// frames done. The bounds take a NaN to the lower one (the maximum gives its second operand
// then), and the saturating pack to 16 bits is the clamp.
std::size_t ToSamples(const float* left, const float* right, std::size_t count,
                      machine::StereoSample* out) {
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
    __m128i l = whole(left + i);
    __m128i r = whole(right + i);
    __m128i samples = _mm_packs_epi32(_mm_unpacklo_epi32(l, r), _mm_unpackhi_epi32(l, r));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), samples);
  }
  return i;
}

// The two sides of interleaved 16-bit frames as floats of the same values, four frames at a
// time; returns the frames done.
std::size_t ToFloats(const machine::StereoSample* frames, std::size_t count, float* left,
                     float* right) {
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    __m128i pairs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(frames + i));
    _mm_storeu_ps(left + i, _mm_cvtepi32_ps(_mm_srai_epi32(_mm_slli_epi32(pairs, 16), 16)));
    _mm_storeu_ps(right + i, _mm_cvtepi32_ps(_mm_srai_epi32(pairs, 16)));
  }
  return i;
}

}  // namespace

struct Resampler::Filter {
  Filter(double input_rate_hz, std::uint32_t output_rate_hz) : input_rate(input_rate_hz) {
    soxr_error_t error = nullptr;
    // Each side's floats apart, in and out: libsoxr then neither converts nor interleaves.
    // The floats in are the 16-bit values themselves (libsoxr's 16-bit input would scale them
    // to +-1 and its 16-bit output scale them back by 32768, exactly, being powers of two), so
    // the floats out are the values its 16-bit output would round; ToSample rounds them the
    // same way, much faster than libsoxr's clipping conversion on loud sound. No dither: the
    // same sound in gives the same samples out on every run.
    soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_S, SOXR_FLOAT32_S);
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
    if (in != nullptr) Split(in, count);
    std::size_t room = static_cast<std::size_t>(static_cast<double>(count) * ratio) + 256;
    Room(output, room);
    std::size_t done = 0;
    for (;;) {
      const float* const sides_in[2] = {input.left.get() + done, input.right.get() + done};
      float* sides_out[2] = {output.left.get(), output.right.get()};
      std::size_t used = 0, made = 0;
      soxr_process(handle, in != nullptr ? sides_in : nullptr, count - done,
                   in != nullptr ? &used : nullptr, sides_out, room, &made);
      Append(made, out);
      if (in != nullptr) {
        done += used;
        if (done == count && made < room) return;
      } else if (made == 0) {
        return;
      }
    }
  }

  // Two sides' floats, with room for `frames`; nothing in them is read before it is written.
  struct Sides {
    std::unique_ptr<float[]> left;
    std::unique_ptr<float[]> right;
    std::size_t capacity = 0;
  };
  static void Room(Sides& sides, std::size_t frames) {
    if (frames <= sides.capacity) return;
    sides.left = std::make_unique_for_overwrite<float[]>(frames);
    sides.right = std::make_unique_for_overwrite<float[]>(frames);
    sides.capacity = frames;
  }

  void Split(const machine::StereoSample* in, std::size_t count) {
    Room(input, count);
    float* left = input.left.get();
    float* right = input.right.get();
    for (std::size_t i = ToFloats(in, count, left, right); i < count; ++i) {
      left[i] = in[i].left;
      right[i] = in[i].right;
    }
  }

  // Through a piece on the stack: growing `out` by its new samples alone would first fill
  // them with zeros, one at a time.
  void Append(std::size_t count, std::vector<machine::StereoSample>& out) const {
    std::array<machine::StereoSample, 1024> piece;
    const float* left = output.left.get();
    const float* right = output.right.get();
    for (std::size_t done = 0; done < count;) {
      std::size_t n = std::min(count - done, piece.size());
      std::size_t i = ToSamples(left + done, right + done, n, piece.data());
      for (; i < n; ++i) piece[i] = {ToSample(left[done + i]), ToSample(right[done + i])};
      out.insert(out.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(n));
      done += n;
    }
  }

  double input_rate;
  soxr_t handle = nullptr;
  Sides input;
  Sides output;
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
