#include "app/audio/sdl_audio_output.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace app {

namespace {
constexpr std::uint32_t kFrameBytes = 2 * sizeof(std::int16_t);

// Standard error led to /dev/null while it lives. Without a sound device the sound libraries
// under SDL (ALSA above all) print lines of their own while SDL tries them; SDL's error says
// what matters, and the caller says what to do.
class QuietStandardError {
 public:
  QuietStandardError() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(std::string& error) {
  QuietStandardError quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no sound: ") + SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  SDL_AudioSpec have{};
  SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device == 0) {
    error = std::string("no sound device: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(device, 0);
  return std::unique_ptr<SdlAudioOutput>(
      new SdlAudioOutput(device, static_cast<std::uint32_t>(have.freq)));
}

SdlAudioOutput::~SdlAudioOutput() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Queue(std::span<const machine::StereoSample> samples) {
  // StereoSample is two int16 in the device's order, left first.
  SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * kFrameBytes));
}

double SdlAudioOutput::QueuedSeconds() const {
  return static_cast<double>(SDL_GetQueuedAudioSize(device_)) / kFrameBytes / rate_hz_;
}

void SdlAudioOutput::SetPaused(bool paused) {
  SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudioOutput::Drain() const {
  while (SDL_GetQueuedAudioSize(device_) > 0) SDL_Delay(10);
}

}  // namespace app
