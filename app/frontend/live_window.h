#pragma once

#include <memory>
#include <string>

#include "app/frontend/screenshot.h"
#include "app/frontend/sharp_scaler.h"
#include "app/frontend/window_keys.h"
#include "machine/vga/frame.h"

struct SDL_Window;

namespace app {

// What the person did in the window since it was last asked.
struct WindowInput {
  std::vector<std::uint8_t> scan_codes;  // for the PC's keyboard controller, in order
  std::vector<WindowCommand> commands;   // for the live show (fullscreen is the window's own)
  bool closed = false;
};

// The show's window: the VGA picture at 4:3, fullscreen on F11 or Alt+Enter, the keys split
// between the window's commands and the PC (see WindowKeys). The picture is scaled sharply (see
// SharpScaler) straight into the window's own pixels; at the default size the 400 scan lines scale
// by a whole number. A frame equal to the one on screen is not drawn again.
class LiveWindow {
 public:
  // Whether the environment names a display (or a driver) for a window.
  static bool DisplayNamed();
  // Opens the window, or returns nullptr with `error` set when there is no display.
  static std::unique_ptr<LiveWindow> Open(std::string& error);
  ~LiveWindow();
  LiveWindow(const LiveWindow&) = delete;
  LiveWindow& operator=(const LiveWindow&) = delete;

  // Shows the frame; takes its pixels (the frame is left with those of the previous one).
  void Present(machine::Frame& frame);
  // The frame on screen (empty before the first): its picture, number and time.
  const machine::Frame& shown() const { return shown_; }
  // The size of the picture in the window's pixels (the 4:3 area, without the borders).
  PictureSize DrawnSize() const;
  void SetTitle(const std::string& title);
  // Takes the pending window events into `input`.
  void PollInput(WindowInput& input);

 private:
  explicit LiveWindow(SDL_Window* window);
  void ToggleFullscreen();
  // Marks the rows of `frame` that differ from the frame on screen; false when none does.
  bool FindChangedRows(const machine::Frame& frame);
  void Draw(const machine::Frame& frame);

  SDL_Window* window_;
  WindowKeys keys_;
  SharpScaler scaler_;
  std::vector<std::uint32_t> staging_;      // for window pixels in another format
  std::vector<std::uint8_t> changed_rows_;  // per source row: differs from the frame on screen
  machine::Frame shown_;                    // the frame on screen
  bool redraw_ = true;                      // the window needs a full picture
  const void* surface_ = nullptr;           // the window surface drawn last, and its size
  int surface_width_ = 0, surface_height_ = 0;
  bool fullscreen_ = false;
  int windowed_width_ = 0, windowed_height_ = 0;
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
