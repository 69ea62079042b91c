#pragma once

#include <memory>
#include <string>

#include "app/frontend/live_presenter.h"
#include "machine/vga/frame.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace app {

// The show's window: the VGA picture at 4:3, fullscreen on F11 or Alt+Enter, the Escape key
// passed on. The picture is scaled sharply: first by whole numbers (every dot the same block
// of pixels), then the last fraction to the 4:3 rectangle with filtering, so no dot is wider
// than its neighbour.
class LiveWindow {
 public:
  // Opens the window, or returns nullptr with `error` set when there is no display.
  static std::unique_ptr<LiveWindow> Open(std::string& error);
  ~LiveWindow();
  LiveWindow(const LiveWindow&) = delete;
  LiveWindow& operator=(const LiveWindow&) = delete;

  void Present(const machine::Frame& frame);
  // Takes the pending window events: keys for the machine, the window closed.
  void PollInput(LiveInput& input);

 private:
  LiveWindow(SDL_Window* window, SDL_Renderer* renderer);
  void ToggleFullscreen();
  void EnsureTextures(int width, int height, int target_width, int target_height);

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* frame_texture_ = nullptr;   // the frame as the VGA delivered it
  SDL_Texture* scaled_texture_ = nullptr;  // scaled by whole numbers
  int frame_width_ = 0, frame_height_ = 0;
  int scaled_width_ = 0, scaled_height_ = 0;
  bool fullscreen_ = false;
};

// The largest 4:3 rectangle inside a w × h area, centred.
struct Rect43 {
  int x, y, width, height;
};
Rect43 Fit43(int area_width, int area_height);

// The default window: 4:3, as tall as a whole multiple of the VGA's 400 scan lines that leaves
// room on the desktop (at least 400).
Rect43 DefaultWindowSize(int desktop_width, int desktop_height);

}  // namespace app
