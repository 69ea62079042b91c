#pragma once

#include <array>
#include <atomic>
#include <csignal>

namespace app {

// Ctrl+C (SIGINT), SIGTERM and SIGHUP while a run is in progress. The first asks the run to
// stop at its next step and complete its outputs; the second to give them up (their
// temporaries removed, earlier files untouched) and end; a third ends the process at once.
// One instance at a time: it installs the handlers and puts the earlier ones back when it
// is destroyed. A signal that was ignored when it was made (under nohup) stays ignored.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  bool StopRequested() const;
  bool GiveUpRequested() const;
  // 128 + the first signal's number (130 for Ctrl+C), as a shell reports a program ended by
  // it; 0 when none came.
  int ExitCode() const;
  // Set by the first signal, for a run loop that polls a flag.
  const std::atomic<bool>& StopFlag() const;

  static constexpr std::size_t kSignalCount = 3;

 private:
  std::array<struct sigaction, kSignalCount> previous_{};
};

}  // namespace app
