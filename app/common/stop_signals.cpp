#include "app/common/stop_signals.h"

#include <unistd.h>

#include <array>
#include <csignal>

namespace app {
namespace {

constexpr std::array<int, 3> kStopSignals = {SIGINT, SIGTERM, SIGHUP};
static_assert(kStopSignals.size() == StopSignals::kSignalCount);

// The handler's state: the one piece of global state the program has, lock-free atomics that
// a signal handler may touch.
std::atomic<bool> stop_requested{false};
std::atomic<int> signals_received{0};
std::atomic<int> first_signal{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

extern "C" void OnStopSignal(int signal) {
  int count = signals_received.fetch_add(1) + 1;
  if (count == 1) first_signal.store(signal);
  stop_requested.store(true);
  if (count >= 3) _exit(128 + signal);
}

}  // namespace

StopSignals::StopSignals() {
  stop_requested = false;
  signals_received = 0;
  first_signal = 0;
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    // One handler at a time, so that the count and the first signal agree.
    sigemptyset(&action.sa_mask);
    for (int other : kStopSignals) sigaddset(&action.sa_mask, other);
    // Interrupted system calls go on: the run notices the flag at its next step.
    action.sa_flags = SA_RESTART;
    sigaction(kStopSignals[i], nullptr, &previous_[i]);
    if (previous_[i].sa_handler != SIG_IGN) sigaction(kStopSignals[i], &action, nullptr);
  }
}

StopSignals::~StopSignals() {
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
    sigaction(kStopSignals[i], &previous_[i], nullptr);
  }
}

bool StopSignals::StopRequested() const {
  return stop_requested.load();
}

bool StopSignals::GiveUpRequested() const {
  return signals_received.load() >= 2;
}

int StopSignals::ExitCode() const {
  int signal = first_signal.load();
  return signal == 0 ? 0 : 128 + signal;
}

const std::atomic<bool>& StopSignals::StopFlag() const {
  return stop_requested;
}

}  // namespace app
