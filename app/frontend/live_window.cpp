#include "app/frontend/live_window.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include <SDL2/SDL.h>

namespace app {

Rect43 Fit43(int area_width, int area_height) {
  int width = std::min(area_width, area_height * 4 / 3);
  int height = std::min(area_height, width * 3 / 4);
  width = height * 4 / 3;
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
  return {0, 0, height * 4 / 3, height};
}

std::unique_ptr<LiveWindow> LiveWindow::Open(std::string& error) {
  // Without a display server SDL would fall back to drivers that show nothing.
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
      std::getenv("SDL_VIDEODRIVER") == nullptr) {
    error = "DISPLAY is not set";
    return nullptr;
  }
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
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
  if (renderer == nullptr) {
    error = SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  return std::unique_ptr<LiveWindow>(new LiveWindow(window, renderer));
}

LiveWindow::LiveWindow(SDL_Window* window, SDL_Renderer* renderer)
    : window_(window), renderer_(renderer) {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
}

LiveWindow::~LiveWindow() {
  if (scaled_texture_ != nullptr) SDL_DestroyTexture(scaled_texture_);
  if (frame_texture_ != nullptr) SDL_DestroyTexture(frame_texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void LiveWindow::EnsureTextures(int width, int height, int target_width, int target_height) {
  if (width != frame_width_ || height != frame_height_) {
    if (frame_texture_ != nullptr) SDL_DestroyTexture(frame_texture_);
    frame_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888,
                                       SDL_TEXTUREACCESS_STREAMING, width, height);
    SDL_SetTextureScaleMode(frame_texture_, SDL_ScaleModeNearest);
    frame_width_ = width;
    frame_height_ = height;
  }
  // Whole-number factors that reach at least the target size.
  int scaled_width = width * std::max(1, (target_width + width - 1) / width);
  int scaled_height = height * std::max(1, (target_height + height - 1) / height);
  if (scaled_width != scaled_width_ || scaled_height != scaled_height_) {
    if (scaled_texture_ != nullptr) SDL_DestroyTexture(scaled_texture_);
    scaled_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                        scaled_width, scaled_height);
    SDL_SetTextureScaleMode(scaled_texture_, SDL_ScaleModeLinear);
    scaled_width_ = scaled_width;
    scaled_height_ = scaled_height;
  }
}

void LiveWindow::Present(const machine::Frame& frame) {
  if (frame.width <= 0 || frame.height <= 0) return;
  int output_width = 0, output_height = 0;
  SDL_GetRendererOutputSize(renderer_, &output_width, &output_height);
  Rect43 target = Fit43(output_width, output_height);
  EnsureTextures(frame.width, frame.height, target.width, target.height);
  SDL_UpdateTexture(frame_texture_, nullptr, frame.pixels.data(),
                    frame.width * static_cast<int>(sizeof(std::uint32_t)));

  SDL_Rect destination{target.x, target.y, target.width, target.height};
  if (scaled_width_ == target.width && scaled_height_ == target.height) {
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, frame_texture_, nullptr, &destination);
  } else {
    SDL_SetRenderTarget(renderer_, scaled_texture_);
    SDL_RenderCopy(renderer_, frame_texture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, scaled_texture_, nullptr, &destination);
  }
  SDL_RenderPresent(renderer_);
}

void LiveWindow::ToggleFullscreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_ShowCursor(fullscreen_ ? SDL_DISABLE : SDL_ENABLE);
}

void LiveWindow::PollInput(LiveInput& input) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        input.quit = true;
        break;
      case SDL_KEYDOWN:
        if (event.key.repeat) break;
        if (event.key.keysym.sym == SDLK_F11 ||
            (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT))) {
          ToggleFullscreen();
        } else if (event.key.keysym.sym == SDLK_ESCAPE) {
          input.scan_codes.push_back(0x01);  // set 1 make code of Escape
        }
        break;
      case SDL_KEYUP:
        if (event.key.keysym.sym == SDLK_ESCAPE) input.scan_codes.push_back(0x81);
        break;
      default:
        break;
    }
  }
}

}  // namespace app
