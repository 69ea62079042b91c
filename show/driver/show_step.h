#pragma once

#include <string_view>

namespace show {

struct ShowParts;

// One step of the show's fixed sequence: its number in the order of the show, its name, and
// the call it makes. A part's entry returns when the part is over, which its own timing
// decides; `expected_seconds` is about how long that is, for progress displays only.
struct ShowStep {
  int number = 0;
  std::string_view name;
  void (*run)(ShowParts& parts) = nullptr;
  double expected_seconds = 0;
};

// Told when each step begins and ends (a timeline, a progress display). Never changes what
// the show does.
class StepObserver {
 public:
  virtual ~StepObserver() = default;
  virtual void OnStepBegin(const ShowStep& step) = 0;
  virtual void OnStepEnd(const ShowStep& step) = 0;
};

}  // namespace show
