#include "app/frontend/wav_output.h"

#include "app/common/output_error.h"

namespace app {

WavOutput::WavOutput(const std::filesystem::path& path) : file_(StagedFile::CreateOrThrow(path)) {
  std::string error;
  if (!writer_.Open(file_.path(), kOutputRateHz, error)) {
    throw OutputError(CannotWrite(file_.target(), error));
  }
}

void WavOutput::OnSound(std::span<const machine::StereoSample> samples) {
  if (writer_.Write(samples)) return;
  // A full disk or a failing device: stop the run here rather than render the rest for nothing.
  std::string error;
  writer_.Close(error);
  throw OutputError(CannotWrite(file_.target(), error));
}

void WavOutput::Finish() {
  std::string error;
  if (!writer_.Close(error)) throw OutputError(CannotWrite(file_.target(), error));
}

void WavOutput::Commit() {
  if (auto committed = file_.Commit(); !committed) throw OutputError(committed.error());
}

}  // namespace app
