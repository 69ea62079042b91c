#include "app/frontend/wav_output.h"

#include "app/frontend/output_error.h"

namespace app {

WavOutput::WavOutput(const std::filesystem::path& path) {
  std::string error;
  if (!writer_.Open(path, kOutputRateHz, error)) throw OutputError(error);
}

void WavOutput::Finish() {
  std::string error;
  if (!writer_.Close(error)) throw OutputError(error);
}

}  // namespace app
