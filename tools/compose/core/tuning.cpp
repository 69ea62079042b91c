#include "tools/compose/core/tuning.h"
#include "tools/compose/core/require.h"

#include <algorithm>

#include "tools/compose/core/det_math.h"

namespace compose {

namespace {

// |cents| between two rates, from the ratio's distance to 1 (exact enough near unison).
double CentsApart(double a, double b) {
  const double r = a > b ? a / b : b / a;
  // 1200·log2(r) with log2(1 + x) ≈ x·(1 − x/2 + x²/3)/ln2 for the small x that occur.
  const double x = r - 1.0;
  return 1200.0 * x * (1.0 - x / 2.0 + x * x / 3.0) / 0.69314718055994530942;
}

}  // namespace

double PlaybackRateHz(std::uint16_t period) {
  Require(period > 0, "period 0 has no rate");
  return static_cast<double>(kPitchConstant / period) * kRatePerQuotient;
}

std::uint16_t PeriodForRate(double rate_hz) {
  const double quotient = rate_hz / kRatePerQuotient;
  const auto guess = static_cast<int>(static_cast<double>(kPitchConstant) / quotient);
  std::uint16_t best = 0;
  double best_error = 1e9;
  for (int p = std::max(1, guess - 2); p <= std::min(4095, guess + 2); ++p) {
    const auto period = static_cast<std::uint16_t>(p);
    const double error = CentsApart(PlaybackRateHz(period), rate_hz);
    if (error < best_error) {
      best_error = error;
      best = period;
    }
  }
  return best;
}

double WorstErrorCents(double low_rate_hz, int low_midi, int high_midi) {
  double worst = 0.0;
  for (int m = low_midi; m <= high_midi; ++m) {
    const double rate = low_rate_hz * Exp2((m - low_midi) / 12.0);
    worst = std::max(worst, CentsApart(PlaybackRateHz(PeriodForRate(rate)), rate));
  }
  return worst;
}

double BestLowNoteRate(int low_midi, int high_midi, double min_rate_hz, double max_rate_hz) {
  double best_rate = min_rate_hz;
  double best_error = 1e9;
  constexpr int kSteps = 4000;
  for (int i = 0; i <= kSteps; ++i) {
    const double rate = min_rate_hz + (max_rate_hz - min_rate_hz) * i / kSteps;
    const double error = WorstErrorCents(rate, low_midi, high_midi);
    if (error < best_error) {
      best_error = error;
      best_rate = rate;
    }
  }
  return best_rate;
}

}  // namespace compose
