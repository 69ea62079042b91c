#include "app/frontend/host_sound.h"

namespace app {

std::unique_ptr<HostSound> HostSound::Open(std::string& error) {
  error = "sound output not built yet";
  return nullptr;
}

}  // namespace app
