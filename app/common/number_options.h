#pragma once

#include <initializer_list>
#include <string>

#include <CLI/CLI.hpp>

namespace app {

// Checks of numeric options, given to CLI11's transform(): each takes the text as typed, in
// decimal only (no hexadecimal or octal, no "nan" or "inf"), says in one line what the option
// takes when the text is not that, and otherwise passes the number on in a form CLI11 reads
// back exactly. CLI11 names the option in front of the message ("--rate: ...").

// A whole number from `min` to `max`.
CLI::Validator WholeNumber(long min, long max);
// One of `values`.
CLI::Validator OneOf(std::initializer_list<long> values);
// A finite number from `min` to `max`; above `min` rather than from it when `above_min`.
// `unit` names what is counted ("seconds", "frames per second").
CLI::Validator Number(double min, double max, bool above_min, const std::string& unit);

}  // namespace app
