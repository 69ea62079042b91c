#include "tools/compose/core/det_math.h"

#include <cstdint>

namespace compose {

namespace {

// Floor as an integer without calling the library.
std::int64_t FloorToInt(double x) {
  auto i = static_cast<std::int64_t>(x);
  if (static_cast<double>(i) > x) --i;
  return i;
}

// sin(x) for |x| <= π/4, Taylor series to x^15 (error below 1e-16 on that range).
double SinKernel(double x) {
  const double x2 = x * x;
  double term = x;
  double sum = x;
  for (int n = 1; n <= 7; ++n) {
    term = -term * x2 / static_cast<double>((2 * n) * (2 * n + 1));
    sum += term;
  }
  return sum;
}

// cos(x) for |x| <= π/4.
double CosKernel(double x) {
  const double x2 = x * x;
  double term = 1.0;
  double sum = 1.0;
  for (int n = 1; n <= 8; ++n) {
    term = -term * x2 / static_cast<double>((2 * n - 1) * (2 * n));
    sum += term;
  }
  return sum;
}

}  // namespace

double SineCycles(double cycles) {
  // Reduce to eighths of a cycle: r in [-1/16, 1/16] around octant k.
  const double eighths = cycles * 8.0;
  const std::int64_t k = FloorToInt(eighths + 0.5);
  const double r = (eighths - static_cast<double>(k)) * (kPi / 4.0);
  switch (((k % 8) + 8) % 8) {
    case 0:
      return SinKernel(r);
    case 1:
      return (SinKernel(r) + CosKernel(r)) * 0.70710678118654752440;
    case 2:
      return CosKernel(r);
    case 3:
      return (CosKernel(r) - SinKernel(r)) * 0.70710678118654752440;
    case 4:
      return -SinKernel(r);
    case 5:
      return -(SinKernel(r) + CosKernel(r)) * 0.70710678118654752440;
    case 6:
      return -CosKernel(r);
    default:
      return (SinKernel(r) - CosKernel(r)) * 0.70710678118654752440;
  }
}

double Exp2(double x) {
  if (x < -1000.0) return 0.0;
  const std::int64_t whole = FloorToInt(x);
  const double frac = x - static_cast<double>(whole);  // [0, 1)
  // e^(frac·ln2) by its series; 20 terms are exact to double precision on [0, ln 2).
  const double y = frac * 0.69314718055994530942;
  double term = 1.0;
  double sum = 1.0;
  for (int n = 1; n <= 20; ++n) {
    term = term * y / static_cast<double>(n);
    sum += term;
  }
  double scale = 1.0;
  if (whole >= 0) {
    for (std::int64_t i = 0; i < whole; ++i) scale *= 2.0;
  } else {
    for (std::int64_t i = 0; i < -whole; ++i) scale *= 0.5;
  }
  return sum * scale;
}

double Exp(double x) {
  return Exp2(x * 1.44269504088896340736);
}

double NoteHz(double midi) {
  return 440.0 * Exp2((midi - 69.0) / 12.0);
}

}  // namespace compose
