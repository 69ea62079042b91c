// The SDL2 functions the front ends call, each forwarding to the shared library, which is
// opened at the first call. SDL brings in the sound servers' and display servers' client
// libraries; a process that never opens a window or a sound device is spared them.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kLibrary = "libSDL2-2.0.so.0";

void* Library() {
  static void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  return handle;
}

const char* LoadError() {
  static const char* why = [] {
    const char* error = dlerror();
    return error != nullptr ? error : "cannot open libSDL2-2.0.so.0";
  }();
  return why;
}

// The library's function `name`. Only the calls that start SDL (whose failures callers
// handle) run without it; any other call comes after one of those succeeded.
template <typename Fn>
Fn Resolve(const char* name) {
  void* symbol = Library() != nullptr ? dlsym(Library(), name) : nullptr;
  if (symbol == nullptr) {
    std::fprintf(stderr, "plonderijk: SDL2 has no %s: %s\n", name,
                 Library() != nullptr ? "an older library?" : LoadError());
    std::abort();
  }
  return reinterpret_cast<Fn>(symbol);
}

}  // namespace

#define PLONDERIJK_SDL_FORWARD(ret, name, params, args)               \
  extern "C" ret SDLCALL name params {                                \
    static const auto forward = Resolve<ret(SDLCALL*) params>(#name); \
    return forward args;                                              \
  }

// Without the library, starting SDL fails as SDL itself reports failures.
extern "C" int SDLCALL SDL_InitSubSystem(Uint32 flags) {
  if (Library() == nullptr) return -1;
  static const auto forward = Resolve<int(SDLCALL*)(Uint32)>("SDL_InitSubSystem");
  return forward(flags);
}
extern "C" const char* SDLCALL SDL_GetError(void) {
  if (Library() == nullptr) return LoadError();
  static const auto forward = Resolve<const char*(SDLCALL*)(void)>("SDL_GetError");
  return forward();
}
extern "C" SDL_bool SDLCALL SDL_SetHintWithPriority(const char* name, const char* value,
                                                    SDL_HintPriority priority) {
  if (Library() == nullptr) return SDL_FALSE;
  static const auto forward =
      Resolve<SDL_bool(SDLCALL*)(const char*, const char*, SDL_HintPriority)>(
          "SDL_SetHintWithPriority");
  return forward(name, value, priority);
}

PLONDERIJK_SDL_FORWARD(void, SDL_QuitSubSystem, (Uint32 flags), (flags))
PLONDERIJK_SDL_FORWARD(void, SDL_Delay, (Uint32 ms), (ms))
PLONDERIJK_SDL_FORWARD(int, SDL_PollEvent, (SDL_Event * event), (event))
PLONDERIJK_SDL_FORWARD(int, SDL_ShowCursor, (int toggle), (toggle))
PLONDERIJK_SDL_FORWARD(const char*, SDL_GetCurrentVideoDriver, (void), ())
PLONDERIJK_SDL_FORWARD(int, SDL_GetDisplayUsableBounds, (int display, SDL_Rect* rect),
                       (display, rect))

PLONDERIJK_SDL_FORWARD(const char*, SDL_GetScancodeName, (SDL_Scancode scancode), (scancode))

// Sound.
PLONDERIJK_SDL_FORWARD(SDL_AudioDeviceID, SDL_OpenAudioDevice,
                       (const char* device, int iscapture, const SDL_AudioSpec* desired,
                        SDL_AudioSpec* obtained, int allowed_changes),
                       (device, iscapture, desired, obtained, allowed_changes))
PLONDERIJK_SDL_FORWARD(void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev))
PLONDERIJK_SDL_FORWARD(void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on),
                       (dev, pause_on))
PLONDERIJK_SDL_FORWARD(int, SDL_QueueAudio, (SDL_AudioDeviceID dev, const void* data, Uint32 len),
                       (dev, data, len))
PLONDERIJK_SDL_FORWARD(Uint32, SDL_GetQueuedAudioSize, (SDL_AudioDeviceID dev), (dev))

// The window.
PLONDERIJK_SDL_FORWARD(SDL_Window*, SDL_CreateWindow,
                       (const char* title, int x, int y, int w, int h, Uint32 flags),
                       (title, x, y, w, h, flags))
PLONDERIJK_SDL_FORWARD(void, SDL_DestroyWindow, (SDL_Window * window), (window))
PLONDERIJK_SDL_FORWARD(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h),
                       (window, w, h))
PLONDERIJK_SDL_FORWARD(void, SDL_GetWindowSizeInPixels, (SDL_Window * window, int* w, int* h),
                       (window, w, h))
PLONDERIJK_SDL_FORWARD(void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))
PLONDERIJK_SDL_FORWARD(void, SDL_SetWindowTitle, (SDL_Window * window, const char* title),
                       (window, title))
PLONDERIJK_SDL_FORWARD(int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags),
                       (window, flags))
PLONDERIJK_SDL_FORWARD(SDL_Surface*, SDL_GetWindowSurface, (SDL_Window * window), (window))
PLONDERIJK_SDL_FORWARD(int, SDL_UpdateWindowSurface, (SDL_Window * window), (window))
PLONDERIJK_SDL_FORWARD(int, SDL_UpdateWindowSurfaceRects,
                       (SDL_Window * window, const SDL_Rect* rects, int numrects),
                       (window, rects, numrects))

// Surfaces and pixels.
PLONDERIJK_SDL_FORWARD(int, SDL_LockSurface, (SDL_Surface * surface), (surface))
PLONDERIJK_SDL_FORWARD(void, SDL_UnlockSurface, (SDL_Surface * surface), (surface))
PLONDERIJK_SDL_FORWARD(int, SDL_FillRect, (SDL_Surface * dst, const SDL_Rect* rect, Uint32 color),
                       (dst, rect, color))
PLONDERIJK_SDL_FORWARD(Uint32, SDL_MapRGB,
                       (const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b),
                       (format, r, g, b))
PLONDERIJK_SDL_FORWARD(int, SDL_ConvertPixels,
                       (int width, int height, Uint32 src_format, const void* src, int src_pitch,
                        Uint32 dst_format, void* dst, int dst_pitch),
                       (width, height, src_format, src, src_pitch, dst_format, dst, dst_pitch))
