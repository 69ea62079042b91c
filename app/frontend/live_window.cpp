#include "app/frontend/live_window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <SDL2/SDL.h>

namespace app {

Rect43 Fit43(int area_width, int area_height) {
  // Rounded rather than cut down, so that 1066 × 800 keeps all 800 rows (a whole multiple
  // of the 400 scan lines) at an aspect off by less than a pixel.
  int height = std::min(area_height, (area_width * 3 + 2) / 4);
  int width = std::min(area_width, (height * 4 + 1) / 3);
  return {(area_width - width) / 2, (area_height - height) / 2, width, height};
}

Rect43 DefaultWindowSize(int desktop_width, int desktop_height) {
  int scale = 1;
  // Leave a tenth of the desktop for the window frame and panels.
  while (400 * (scale + 1) <= desktop_height * 9 / 10 &&
         (400 * (scale + 1)) * 4 / 3 <= desktop_width * 9 / 10) {
    ++scale;
  }
  int height = 400 * scale;
  return {0, 0, (height * 4 + 1) / 3, height};
}

bool LiveWindow::DisplayNamed() {
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr ||
         std::getenv("SDL_VIDEODRIVER") != nullptr;
}

std::unique_ptr<LiveWindow> LiveWindow::Open(std::string& error) {
  // Without a display server SDL would fall back to drivers that show nothing.
  if (!DisplayNamed()) {
    error = "DISPLAY is not set";
    return nullptr;
  }
  // The picture is drawn in our own code: the window's plain framebuffer is all it needs,
  // without a renderer (a software one where there is no GPU) in between.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  std::string_view driver = SDL_GetCurrentVideoDriver();
  if (driver == "offscreen" || driver == "dummy" || driver == "evdev") {
    error = "no display";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_Rect desktop{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &desktop);
  Rect43 size = DefaultWindowSize(desktop.w, desktop.h);
  SDL_Window* window =
      SDL_CreateWindow("Plonderijk", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                       size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  return std::unique_ptr<LiveWindow>(new LiveWindow(window));
}

LiveWindow::LiveWindow(SDL_Window* window) : window_(window) {}

LiveWindow::~LiveWindow() {
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool LiveWindow::FindChangedRows(const machine::Frame& frame) {
  changed_rows_.assign(static_cast<std::size_t>(frame.height), 1);
  if (frame.width != shown_.width || frame.height != shown_.height) return true;
  bool any = false;
  const std::size_t row_bytes = static_cast<std::size_t>(frame.width) * sizeof(std::uint32_t);
  for (int y = 0; y < frame.height; ++y) {
    std::size_t at = static_cast<std::size_t>(y) * frame.width;
    changed_rows_[y] = std::memcmp(&frame.pixels[at], &shown_.pixels[at], row_bytes) != 0;
    any = any || changed_rows_[y];
  }
  return any;
}

void LiveWindow::Present(machine::Frame& frame) {
  if (frame.width <= 0 || frame.height <= 0) return;
  if (!FindChangedRows(frame) && !redraw_) {
    // The same picture as a later frame: it is that frame now on screen.
    shown_.number = frame.number;
    shown_.time = frame.time;
    return;
  }
  Draw(frame);
  std::swap(shown_, frame);
}

void LiveWindow::Draw(const machine::Frame& frame) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  // A new surface (the window changed size or mode) holds nothing yet.
  if (surface != surface_ || surface->w != surface_width_ || surface->h != surface_height_) {
    surface_ = surface;
    surface_width_ = surface->w;
    surface_height_ = surface->h;
    redraw_ = true;
  }
  Rect43 target = Fit43(surface->w, surface->h);
  if (target.width <= 0 || target.height <= 0) return;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  if (redraw_) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    changed_rows_.assign(static_cast<std::size_t>(frame.height), 1);
  }
  bool direct = surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0xFF0000u &&
                surface->format->Gmask == 0x00FF00u && surface->format->Bmask == 0x0000FFu;
  auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
  std::pair<int, int> rows{0, target.height};
  if (direct) {
    auto* origin = reinterpret_cast<std::uint32_t*>(pixels + target.y * surface->pitch) + target.x;
    scaler_.Scale(frame.pixels, frame.width, frame.height, origin, surface->pitch / 4, target.width,
                  target.height);
  } else {
    staging_.resize(static_cast<std::size_t>(target.width) * target.height);
    scaler_.Scale(frame.pixels, frame.width, frame.height, staging_.data(), target.width,
                  target.width, target.height);
    SDL_ConvertPixels(
        target.width, target.height, SDL_PIXELFORMAT_RGB888, staging_.data(), target.width * 4,
        surface->format->format,
        pixels + target.y * surface->pitch + target.x * surface->format->BytesPerPixel,
        surface->pitch);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (redraw_) {
    SDL_UpdateWindowSurface(window_);
  } else {
    SDL_Rect changed{target.x, target.y + rows.first, target.width, rows.second - rows.first};
    if (changed.h > 0) SDL_UpdateWindowSurfaceRects(window_, &changed, 1);
  }
  redraw_ = false;
}

void LiveWindow::ToggleFullscreen() {
  fullscreen_ = !fullscreen_;
  if (fullscreen_) SDL_GetWindowSize(window_, &windowed_width_, &windowed_height_);
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // Back at the size it had: without a window manager nobody else restores it.
  if (!fullscreen_) SDL_SetWindowSize(window_, windowed_width_, windowed_height_);
  redraw_ = true;
  SDL_ShowCursor(fullscreen_ ? SDL_DISABLE : SDL_ENABLE);
}

PictureSize LiveWindow::DrawnSize() const {
  int width = 0;
  int height = 0;
  SDL_GetWindowSizeInPixels(window_, &width, &height);
  Rect43 area = Fit43(width, height);
  return {area.width, area.height};
}

void LiveWindow::SetTitle(const std::string& title) {
  SDL_SetWindowTitle(window_, title.c_str());
}

void LiveWindow::PollInput(WindowInput& input) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        input.closed = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          redraw_ = true;
          if (!shown_.pixels.empty()) Draw(shown_);
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        KeyEvent key{event.key.keysym.scancode, event.key.keysym.sym, event.key.keysym.mod,
                     event.type == SDL_KEYDOWN, event.key.repeat != 0};
        std::optional<WindowCommand> command = keys_.Route(key, input.scan_codes);
        if (command == WindowCommand::kToggleFullscreen) {
          ToggleFullscreen();
        } else if (command) {
          input.commands.push_back(*command);
        }
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace app
