/*
 * Builds CLI11 validators on std::from_chars, which takes no leading plus sign, spaces or base
 * prefix. Each rejects text that is not wholly a number in range with a one-line message. On
 * success it rewrites the text in plain decimal, so CLI11's own conversion reads the value that
 * was checked.
 */
#include "app/common/number_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include <fmt/format.h>

namespace app {
namespace {

// The whole text as a number, or nothing.
template <typename T>
std::optional<T> Parse(const std::string& text) {
  T value{};
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  // Trailing characters such as "12abc" leave stop short of the end; empty text and overflow set
  // error.
  if (error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

std::string List(const std::vector<long>& values) {
  std::string list;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // {44100, 48000, 96000} gives "44100, 48000 or 96000"; a single value is listed alone.
    if (i > 0) list += i + 1 == values.size() ? " or " : ", ";
    list += std::to_string(values[i]);
  }
  return list;
}

}  // namespace

CLI::Validator WholeNumber(long min, long max) {
  std::string wanted = fmt::format("a whole number from {} to {}", min, max);
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        std::optional<long> value = Parse<long>(text);
        if (!value || *value < min || *value > max)
          return fmt::format("{} is not {}", text, wanted);
        text = std::to_string(*value);  // no leading zeros, which CLI11 would read as octal
        return "";
      },
      "");
}

CLI::Validator OneOf(std::initializer_list<long> values) {
  std::vector<long> allowed(values);
  return CLI::Validator(
      [allowed](std::string& text) -> std::string {
        std::optional<long> value = Parse<long>(text);
        if (!value || std::find(allowed.begin(), allowed.end(), *value) == allowed.end()) {
          return fmt::format("{} is not {}", text, List(allowed));
        }
        text = std::to_string(*value);
        return "";
      },
      "");
}

CLI::Validator Number(double min, double max, bool above_min, const std::string& unit) {
  std::string wanted = above_min ? fmt::format("a number of {} above {} up to {}", unit, min, max)
                                 : fmt::format("a number of {} from {} to {}", unit, min, max);
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        std::optional<double> value = Parse<double>(text);
        // The isfinite test is needed because from_chars accepts "inf" and "nan", and NaN fails
        // every comparison, so it would otherwise get past the range tests.
        if (!value || !std::isfinite(*value) || *value < min || *value > max ||
            (above_min && *value == min)) {
          return fmt::format("{} is not {}", text, wanted);
        }
        text = fmt::format("{}", *value);  // the shortest text that reads back as the value
        return "";
      },
      "");
}

}  // namespace app
