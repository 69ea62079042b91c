#pragma once

#include <memory>
#include <span>
#include <string>

#include "machine/audio.h"

namespace app {

// The host's sound device as the live show uses it: the card's sound goes in as it is made,
// and what is still waiting to be heard tells where the listener is.
class HostSound {
 public:
  virtual ~HostSound() = default;
  virtual void Queue(std::span<const machine::AudioBlock> blocks) = 0;
  // Seconds of sound queued and not yet heard.
  virtual double QueuedSeconds() const = 0;

  // The default sound device, or nullptr with `error` set when there is none.
  static std::unique_ptr<HostSound> Open(std::string& error);
};

}  // namespace app
