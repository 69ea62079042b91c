// The mixer's inner loop in three forms that give the same bits: the reference, one update at
// a time, and a blocked form in vector registers, for the x86-64 baseline (SSE2) and for AVX2,
// chosen at run time.
#include "machine/gus/mix_run.h"

#include <immintrin.h>

#include <algorithm>

#include "machine/gus/card_memory.h"
#include "machine/gus/voice.h"

namespace machine::gus {

namespace {

constexpr std::uint32_t kAddressMask = CardMemory::kAddressMask;
constexpr std::int32_t kFractionMask = (1 << kFractionBits) - 1;

// 8-bit points are signed bytes, scaled to the 16-bit range.
inline std::int32_t Point8(const std::uint8_t* memory, std::uint32_t address) {
  return static_cast<std::int8_t>(memory[address & kAddressMask]) * 256;
}

// 16-bit voices address words: bits 19-18 keep the bank, bits 16-0 count words inside it
// (bit 17 is not used), so a 16-bit sample never crosses a 256 KB bank.
inline std::uint32_t WordAddress(std::uint32_t address) {
  address &= kAddressMask;
  return (address & 0xC0000) | ((address & 0x1FFFF) << 1);
}
inline std::int32_t Point16(const std::uint8_t* memory, std::uint32_t address) {
  std::uint32_t physical = WordAddress(address);
  return static_cast<std::int16_t>(memory[physical] | (memory[physical + 1] << 8));
}

std::int64_t MixRunScalar(const MixRun& run, double* left, double* right, int count) {
  std::int64_t pos = run.position;
  for (int i = 0; i < count; ++i) {
    auto address = static_cast<std::uint32_t>(pos >> kFractionBits);
    auto fraction = static_cast<std::int32_t>(pos & kFractionMask);
    std::int32_t s0 = run.wide ? Point16(run.memory, address) : Point8(run.memory, address);
    std::int32_t s1 = run.wide ? Point16(run.memory, address + 1) : Point8(run.memory, address + 1);
    std::int64_t point = s0 + (((s1 - s0) * fraction) >> kFractionBits);
    left[i] += static_cast<double>(point * run.gain_left);
    right[i] += static_cast<double>(point * run.gain_right);
    pos += run.step;
  }
  return pos;
}

// The blocked form. A block is a stretch of updates whose points all lie in a window of card
// memory. The window is fetched once, as pairs: entry k holds point k in its low half and
// point k + 1 in its high half (address wrapping and the 16-bit layout dealt with there),
// so each update takes both its points with one load; updates go in groups of eight.
constexpr int kLanes = 8;
constexpr int kBlockUpdates = 256;
constexpr int kWindowPairs = 2048;
// Entries a group may load from the lowest it reaches (two neighbouring runs of eight).
constexpr int kGroupReach = 2 * kLanes;

// Entries fetched for `count` pairs: enough for any group's loads, in whole groups.
constexpr int PaddedPairs(int count) {
  return (count + kGroupReach - 1 + kLanes - 1) / kLanes * kLanes;
}

// A pair from two points at the 16-bit scale.
[[gnu::always_inline]] inline std::uint32_t Pair(std::int32_t low, std::int32_t high) {
  return static_cast<std::uint16_t>(low) | (std::uint32_t{static_cast<std::uint16_t>(high)} << 16);
}

// Eight pairs from side-by-side points: signed bytes (at the 16-bit scale, the byte in the
// upper half of a 16-bit lane) or little-endian words. Entry k interleaves point k with
// point k + 1 from the same eight lanes loaded one point further on.
[[gnu::always_inline]] inline void StorePairs(__m128i points, __m128i next, std::uint32_t* out) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(points, next));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi16(points, next));
}
[[gnu::always_inline]] inline void BytePairs(const std::uint8_t* bytes, int count,
                                             std::uint32_t* out) {
  const __m128i zero = _mm_setzero_si128();
  for (int k = 0; k < count; k += kLanes) {
    __m128i points = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + k));
    __m128i next = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + k + 1));
    StorePairs(_mm_unpacklo_epi8(zero, points), _mm_unpacklo_epi8(zero, next), out + k);
  }
}
[[gnu::always_inline]] inline void WordPairs(const std::uint8_t* bytes, int count,
                                             std::uint32_t* out) {
  for (int k = 0; k < count; k += kLanes) {
    __m128i points = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 2 * k));
    __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 2 * k + 2));
    StorePairs(points, next, out + k);
  }
}

// PaddedPairs(count) pairs for card addresses first, first + 1, ... (modulo 1 MB).
template <bool kWide>
[[gnu::always_inline]] inline void FetchWindow(const std::uint8_t* memory, std::uint32_t first,
                                               int count, std::uint32_t* out) {
  first &= kAddressMask;
  const int padded = PaddedPairs(count);
  const auto reach = static_cast<std::uint32_t>(padded + 1);
  if constexpr (kWide) {
    // Consecutive words lie side by side until bits 16-0 of the address wrap.
    if ((first & 0x1FFFF) + reach <= 0x20000) {
      return WordPairs(memory + WordAddress(first), padded, out);
    }
  } else {
    if (first + reach <= CardMemory::kSize) return BytePairs(memory + first, padded, out);
  }
  for (int k = 0; k < padded; ++k) {
    std::uint32_t address = first + static_cast<std::uint32_t>(k);
    out[k] = kWide ? Pair(Point16(memory, address), Point16(memory, address + 1))
                   : Pair(Point8(memory, address), Point8(memory, address + 1));
  }
}

// The point at `offset` (in 1/512 points) from the window's origin.
[[gnu::always_inline]] inline std::int32_t Interpolate(const std::uint32_t* origin,
                                                       std::int32_t offset) {
  std::uint32_t pair = origin[offset >> kFractionBits];
  std::int32_t fraction = offset & kFractionMask;
  std::int32_t s0 = static_cast<std::int16_t>(pair);
  std::int32_t s1 = static_cast<std::int32_t>(pair) >> 16;
  return s0 + (((s1 - s0) * fraction) >> kFractionBits);
}

// The same in vector lanes: s0 + ((s1 - s0) * f >> 9) is (s0 * (512 - f) + s1 * f) >> 9, one
// multiply-add of the pair's two 16-bit halves with the weights (512 - f, f).
[[gnu::always_inline]] inline __m128i InterpolatePairs(__m128i pairs, __m128i offsets) {
  const __m128i fraction = _mm_and_si128(offsets, _mm_set1_epi32(kFractionMask));
  const __m128i weights = _mm_add_epi32(_mm_sub_epi32(_mm_slli_epi32(fraction, 16), fraction),
                                        _mm_set1_epi32(1 << kFractionBits));
  return _mm_srai_epi32(_mm_madd_epi16(pairs, weights), kFractionBits);
}
[[gnu::target("avx2")]] inline __m256i InterpolatePairs(__m256i pairs, __m256i offsets) {
  const __m256i fraction = _mm256_and_si256(offsets, _mm256_set1_epi32(kFractionMask));
  const __m256i weights =
      _mm256_add_epi32(_mm256_sub_epi32(_mm256_slli_epi32(fraction, 16), fraction),
                       _mm256_set1_epi32(1 << kFractionBits));
  return _mm256_srai_epi32(_mm256_madd_epi16(pairs, weights), kFractionBits);
}

// sums[k] += points[k] * gain for two (SSE2) or four (AVX2) sums.
[[gnu::always_inline]] inline void Accumulate(double* sums, __m128d points, __m128d gain) {
  _mm_storeu_pd(sums, _mm_add_pd(_mm_loadu_pd(sums), _mm_mul_pd(points, gain)));
}
[[gnu::target("avx2")]] inline void Accumulate(double* sums, __m256d points, __m256d gain) {
  _mm256_storeu_pd(sums, _mm256_add_pd(_mm256_loadu_pd(sums), _mm256_mul_pd(points, gain)));
}

// Whole groups of updates with SSE2, four lanes at a time; returns the updates done.
[[gnu::always_inline]] inline int MixGroupsSse2(const std::uint32_t* origin, std::int32_t fraction,
                                                std::int32_t step, int count, double* left,
                                                double* right, double gain_left,
                                                double gain_right) {
  const __m128d left_gain = _mm_set1_pd(gain_left);
  const __m128d right_gain = _mm_set1_pd(gain_right);
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const std::int32_t o = fraction + i * step;
    const __m128i offsets = _mm_setr_epi32(o, o + step, o + 2 * step, o + 3 * step);
    const __m128i pairs = _mm_setr_epi32(static_cast<int>(origin[o >> kFractionBits]),
                                         static_cast<int>(origin[(o + step) >> kFractionBits]),
                                         static_cast<int>(origin[(o + 2 * step) >> kFractionBits]),
                                         static_cast<int>(origin[(o + 3 * step) >> kFractionBits]));
    const __m128i points = InterpolatePairs(pairs, offsets);
    const __m128d low = _mm_cvtepi32_pd(points);
    const __m128d high = _mm_cvtepi32_pd(_mm_unpackhi_epi64(points, points));
    Accumulate(left + i, low, left_gain);
    Accumulate(left + i + 2, high, left_gain);
    Accumulate(right + i, low, right_gain);
    Accumulate(right + i + 2, high, right_gain);
  }
  return i;
}

// The same with AVX2, eight lanes. Eight updates that move at most about a point each reach
// at most sixteen neighbouring entries: one or two loads and lane permutations fetch them;
// faster voices gather.
[[gnu::target("avx2")]] inline __m256i GroupPairsAvx2(const std::uint32_t* origin, __m256i index,
                                                      std::int32_t lowest, std::int32_t span) {
  if (span >= kGroupReach) {
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(origin), index, 4);
  }
  const __m256i lane = _mm256_sub_epi32(index, _mm256_set1_epi32(lowest));
  const __m256i* near = reinterpret_cast<const __m256i*>(origin + lowest);
  const __m256i pairs = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(near), lane);
  if (span < kLanes) return pairs;
  // Lanes 8-15 of the reach come from the second load (the permutation takes lane mod 8).
  const __m256i far = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(near + 1), lane);
  return _mm256_blendv_epi8(pairs, far, _mm256_cmpgt_epi32(lane, _mm256_set1_epi32(kLanes - 1)));
}

[[gnu::target("avx2")]] inline int MixGroupsAvx2(const std::uint32_t* origin, std::int32_t fraction,
                                                 std::int32_t step, int count, double* left,
                                                 double* right, double gain_left,
                                                 double gain_right) {
  const __m256d left_gain = _mm256_set1_pd(gain_left);
  const __m256d right_gain = _mm256_set1_pd(gain_right);
  const __m256i group_step = _mm256_set1_epi32(kLanes * step);
  __m256i offsets = _mm256_add_epi32(
      _mm256_set1_epi32(fraction),
      _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(step)));
  int i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    const std::int32_t first = (fraction + i * step) >> kFractionBits;
    const std::int32_t last = (fraction + (i + kLanes - 1) * step) >> kFractionBits;
    const std::int32_t lowest = std::min(first, last);
    const __m256i pairs = GroupPairsAvx2(origin, _mm256_srai_epi32(offsets, kFractionBits), lowest,
                                         std::max(first, last) - lowest);
    const __m256i points = InterpolatePairs(pairs, offsets);
    const __m256d low = _mm256_cvtepi32_pd(_mm256_castsi256_si128(points));
    const __m256d high = _mm256_cvtepi32_pd(_mm256_extracti128_si256(points, 1));
    Accumulate(left + i, low, left_gain);
    Accumulate(left + i + 4, high, left_gain);
    Accumulate(right + i, low, right_gain);
    Accumulate(right + i + 4, high, right_gain);
    offsets = _mm256_add_epi32(offsets, group_step);
  }
  return i;
}

template <bool kWide, bool kAvx2>
[[gnu::always_inline]] inline std::int64_t MixRunBlocked(const MixRun& run, double* left,
                                                         double* right, int count) {
  alignas(32) std::uint32_t window[kWindowPairs];
  const std::int32_t step = run.step;
  const double gain_left = run.gain_left;
  const double gain_right = run.gain_right;
  // A block reaches (n - 1) * |step| + 511 fraction units past its first point.
  const std::int32_t speed = step < 0 ? -step : step;
  const int longest =
      speed == 0 ? kBlockUpdates : 1 + (kWindowPairs - kGroupReach - kLanes) * 512 / speed;
  std::int64_t pos = run.position;
  while (count > 0) {
    const int n = std::min({count, kBlockUpdates, longest});
    const auto base = static_cast<std::uint32_t>(pos >> kFractionBits);
    const auto fraction = static_cast<std::int32_t>(pos & kFractionMask);
    // Offsets of the first points of the updates, relative to `base`: low .. high.
    const std::int32_t last = (fraction + (n - 1) * step) >> kFractionBits;
    const std::int32_t low = std::min(0, last);
    const std::int32_t high = std::max(0, last);
    FetchWindow<kWide>(run.memory, base + static_cast<std::uint32_t>(low), high - low + 1, window);
    const std::uint32_t* origin = window - low;

    int i;
    if constexpr (kAvx2) {
      i = MixGroupsAvx2(origin, fraction, step, n, left, right, gain_left, gain_right);
    } else {
      i = MixGroupsSse2(origin, fraction, step, n, left, right, gain_left, gain_right);
    }
    for (; i < n; ++i) {
      std::int32_t point = Interpolate(origin, fraction + i * step);
      left[i] += point * gain_left;
      right[i] += point * gain_right;
    }
    pos += std::int64_t{n} * step;
    left += n;
    right += n;
    count -= n;
  }
  return pos;
}

std::int64_t MixRunSse2(const MixRun& run, double* left, double* right, int count) {
  return run.wide ? MixRunBlocked<true, false>(run, left, right, count)
                  : MixRunBlocked<false, false>(run, left, right, count);
}

[[gnu::target("avx2")]] std::int64_t MixRunAvx2(const MixRun& run, double* left, double* right,
                                                int count) {
  return run.wide ? MixRunBlocked<true, true>(run, left, right, count)
                  : MixRunBlocked<false, true>(run, left, right, count);
}

}  // namespace

bool MixTargetAvailable(MixTarget target) {
  return target != MixTarget::kAvx2 || __builtin_cpu_supports("avx2");
}

MixTarget FastestMixTarget() {
  return MixTargetAvailable(MixTarget::kAvx2) ? MixTarget::kAvx2 : MixTarget::kSse2;
}

std::int64_t MixRunOn(MixTarget target, const MixRun& run, double* left, double* right, int count) {
  // Fewer updates than a group cost less one at a time than a window fetched for them.
  if (count < kLanes) target = MixTarget::kScalar;
  switch (target) {
    case MixTarget::kAvx2:
      return MixRunAvx2(run, left, right, count);
    case MixTarget::kSse2:
      return MixRunSse2(run, left, right, count);
    default:
      return MixRunScalar(run, left, right, count);
  }
}

}  // namespace machine::gus
