// The card's output: voices mixed into exact sums, saturated to 16-bit stereo, with a count of
// the samples saturated.
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "machine/gus/gains.h"
#include "machine/gus/gus.h"
#include "machine/gus/mixer.h"

namespace machine {

namespace {
constexpr int kChunk = 256;
constexpr std::uint8_t kRun = 0x01;
constexpr std::uint8_t kDacEnable = 0x02;
constexpr std::uint8_t kLineOutDisabled = 0x02;

// The sums are whole numbers (below 2^53 in magnitude), so the conversion is exact.
std::int16_t Saturate(double sum) {
  std::int64_t value = static_cast<std::int64_t>(sum) >> gus::kGainFractionBits;
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, -32768, 32767));
}

// Sums at or beyond these do not fit the 16-bit output: after the shift they would lie
// outside -32768..32767.
constexpr double kClipAbove = 0x1p15 * 0x1p24;
constexpr double kClipBelow = -0x1p15 * 0x1p24;

// Saturate for the sums from `first` to `count`, one at a time; returns the largest |sum|, at
// least `largest`.
[[gnu::always_inline]] inline double SaturateRest(const double* left, const double* right,
                                                  int first, int count, StereoSample* out,
                                                  double largest) {
  for (int i = first; i < count; ++i) {
    out[i] = StereoSample{Saturate(left[i]), Saturate(right[i])};
    largest = std::max({largest, std::abs(left[i]), std::abs(right[i])});
  }
  return largest;
}

// The same for a run of sums, two output samples at a time; returns the largest |sum|. A sum
// is below 2^45 in magnitude, so sum * 2^-24 + 2^22 is exact and positive, and truncating it
// rounds down.
double SaturateSums(const double* left, const double* right, int count, StereoSample* out) {
  static_assert(sizeof(StereoSample) == 2 * sizeof(std::int16_t));
  const __m128d scale = _mm_set1_pd(0x1p-24);
  const __m128d bias = _mm_set1_pd(0x1p22);
  const __m128i unbias = _mm_set1_epi32(1 << 22);
  const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFF'FFFF'FFFF'FFFF));
  __m128d peak = _mm_setzero_pd();
  int i = 0;
  for (; i + 2 <= count; i += 2) {
    const __m128d l_sums = _mm_loadu_pd(left + i);
    const __m128d r_sums = _mm_loadu_pd(right + i);
    peak =
        _mm_max_pd(peak, _mm_max_pd(_mm_and_pd(l_sums, magnitude), _mm_and_pd(r_sums, magnitude)));
    __m128i l = _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(l_sums, scale), bias));
    __m128i r = _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(r_sums, scale), bias));
    __m128i values = _mm_sub_epi32(_mm_unpacklo_epi32(l, r), unbias);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(values, values));
  }
  alignas(16) std::array<double, 2> lanes;
  _mm_store_pd(lanes.data(), peak);
  return SaturateRest(left, right, i, count, out, std::max(lanes[0], lanes[1]));
}

// SaturateSums with AVX2, four output samples at a time: the same arithmetic in wider lanes.
[[gnu::target("avx2")]] double SaturateSumsAvx2(const double* left, const double* right, int count,
                                                StereoSample* out) {
  const __m256d scale = _mm256_set1_pd(0x1p-24);
  const __m256d bias = _mm256_set1_pd(0x1p22);
  const __m128i unbias = _mm_set1_epi32(1 << 22);
  const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFF'FFFF'FFFF'FFFF));
  __m256d peak = _mm256_setzero_pd();
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m256d l_sums = _mm256_loadu_pd(left + i);
    const __m256d r_sums = _mm256_loadu_pd(right + i);
    peak = _mm256_max_pd(
        peak, _mm256_max_pd(_mm256_and_pd(l_sums, magnitude), _mm256_and_pd(r_sums, magnitude)));
    __m128i l = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(l_sums, scale), bias));
    __m128i r = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(r_sums, scale), bias));
    __m128i first = _mm_sub_epi32(_mm_unpacklo_epi32(l, r), unbias);
    __m128i second = _mm_sub_epi32(_mm_unpackhi_epi32(l, r), unbias);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(first, second));
  }
  alignas(32) std::array<double, 4> lanes;
  _mm256_store_pd(lanes.data(), peak);
  // The rest inlined here too: a call into SSE2 code would pay for leaving the wide registers.
  return SaturateRest(left, right, i, count, out,
                      std::max({lanes[0], lanes[1], lanes[2], lanes[3]}));
}

// Samples of a run with a side whose sum the output saturated, two at a time.
std::uint64_t ClippedSamples(const double* left, const double* right, int count) {
  auto clips = [](double sum) { return sum >= kClipAbove || sum < kClipBelow; };
  const __m128d above = _mm_set1_pd(kClipAbove);
  const __m128d below = _mm_set1_pd(kClipBelow);
  std::uint64_t clipped = 0;
  int i = 0;
  for (; i + 2 <= count; i += 2) {
    const __m128d l = _mm_loadu_pd(left + i);
    const __m128d r = _mm_loadu_pd(right + i);
    const __m128d outside = _mm_or_pd(_mm_or_pd(_mm_cmpge_pd(l, above), _mm_cmplt_pd(l, below)),
                                      _mm_or_pd(_mm_cmpge_pd(r, above), _mm_cmplt_pd(r, below)));
    const int lanes = _mm_movemask_pd(outside);
    clipped += static_cast<std::uint64_t>((lanes & 1) + (lanes >> 1));
  }
  for (; i < count; ++i) clipped += (clips(left[i]) || clips(right[i])) ? 1 : 0;
  return clipped;
}
}  // namespace

void Gus::TakeOutput(std::vector<AudioBlock>& out) {
  RenderToNow();
  // The next block is likely as long as this one: room for it at once saves growing it.
  std::size_t likely = pending_.back().samples.size();
  for (AudioBlock& block : pending_) {
    if (!block.samples.empty()) out.push_back(std::move(block));
  }
  pending_.clear();
  AudioBlock& next = pending_.emplace_back();
  clock_.DescribeRate(next);
  next.samples.reserve(likely);
}

bool Gus::Audible() const {
  // Nothing is heard unless the synthesizer runs, its DAC is on and line out is enabled.
  return (reset_ & (kRun | kDacEnable)) == (kRun | kDacEnable) &&
         !(mix_control_ & kLineOutDisabled);
}

void Gus::RenderToNow() {
  std::uint64_t due = clock_.SamplesBefore(scheduler_.Now());
  if (due > clock_.Produced()) Render(due - clock_.Produced());
}

void Gus::Render(std::uint64_t count) {
  std::vector<StereoSample>& samples = pending_.back().samples;
  clock_.AddProduced(count);
  if (!(reset_ & kRun)) {
    samples.resize(samples.size() + count);  // halted: voices stand still, the output is silent
    return;
  }

  bool audible = Audible();
  int active = clock_.Voices();
  alignas(32) std::array<double, kChunk> left;
  alignas(32) std::array<double, kChunk> right;
  std::array<StereoSample, kChunk> out;
  const gus::MixBuffers sums{memory_.Data(), left.data(), right.data(), mix_target_};
  while (count > 0) {
    int chunk = static_cast<int>(std::min<std::uint64_t>(count, kChunk));
    std::fill_n(left.begin(), chunk, 0.0);
    std::fill_n(right.begin(), chunk, 0.0);
    for (int v = 0; v < active; ++v) {
      // A stopped voice whose volume does not ramp adds nothing and does not change.
      if (!voices_[v].Running() && !voices_[v].Ramping()) continue;
      gus::MixVoice(voices_[v], sums, chunk);
    }
    if (audible) {
      double largest = mix_target_ == gus::MixTarget::kAvx2
                           ? SaturateSumsAvx2(left.data(), right.data(), chunk, out.data())
                           : SaturateSums(left.data(), right.data(), chunk, out.data());
      // Clipping is rare: only a chunk that reaches full scale is looked at sample by sample.
      if (largest >= -kClipBelow) {
        levels_.clipped += ClippedSamples(left.data(), right.data(), chunk);
      }
      levels_.peak = std::max(levels_.peak, largest * 0x1p-24);
      levels_.samples += static_cast<std::uint64_t>(chunk);
      samples.insert(samples.end(), out.begin(), out.begin() + chunk);
    } else {
      samples.resize(samples.size() + static_cast<std::size_t>(chunk));
    }
    count -= static_cast<std::uint64_t>(chunk);
  }
}

}  // namespace machine
