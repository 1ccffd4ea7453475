// The window presentation: the cell screen as VGA text-mode pixels in an SDL window, and its keys.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/platform.h"
#include "console/raster/pixel_host.h"
#include "console/raster/placement.h"
#include "console/startup_error.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace console::window {

class X11Link;

// True when the environment names a display (DISPLAY or WAYLAND_DISPLAY); whether SDL can use it
// is only known once a window is opened.
bool display_named();

// All SDL video is on the thread that creates this object, which must be the program thread.
// Events are taken when the X connection has some (a thread of X11Link watches it), after every
// frame drawn, and otherwise once a second; a present draws only the cells that changed.
// A close of the window, or its destruction by another client, ends the run with status 0; a
// lost connection to the server with status 1 (ProgramExit thrown from the next call).
class WindowPlatform final : public raster::PixelHost {
 public:
  // Opens the window, 2x where the desktop has room, shrunk to fit a desktop smaller than the
  // picture; throws StartupError when none can be.
  WindowPlatform();
  ~WindowPlatform() override;

  void bell() override;
  // The title bar (and the desktop's task list) names the program and where the reader is, and
  // says when the run is silent: "TALVIK", "TALVIK — 3.1 NES Roms (no sound)".
  void note_silence() override;
  void set_location(const Location& where) override;

  // Frames drawn into the window since it opened: every change, blink phase, expose, resize.
  std::uint64_t frames_drawn() const { return frames_drawn_; }
  // Nanoseconds spent drawing frames and taking events from the window system, the
  // presentation's own work beside the program's polling.
  std::uint64_t work_ns() const { return work_ns_; }

 private:
  void put_out(const Frame& frame, raster::PixelScreen::Drawn drawn,
               std::uint64_t started_ns) override;
  void service() override;
  void sleep_until(std::uint64_t deadline_ns, bool for_key) override;

  void release();
  void show_title();
  // The program's icon, for the window manager's title bar and task lists (_NET_WM_ICON).
  void show_icon();
  void take_events();
  void handle_event(const SDL_Event& event, int& toggles);
  // A button or the wheel at a point of the window, as a pointer action at the cell there.
  void point(PointerAction::Kind kind, std::uint8_t button, int x, int y);
  // The pointer shows while it moves; in full screen it goes after a few idle seconds.
  void pointer_moved(std::uint64_t now_ns);
  void hide_idle_pointer(std::uint64_t now_ns);
  // Puts the whole picture into the window again (a resize, an expose), black around it. A
  // window of any size shows it: scaled by whole numbers, or shrunk to fit.
  void put_all();
  // Puts the cells given by offset, scaled, and tells the window system which rectangles changed.
  void put_cells(const std::vector<std::uint16_t>& cells);
  // Draws `area` of the surface (within the picture's place) from the picture.
  void draw_into(SDL_Surface* surface, const raster::Placement& place,
                 const raster::PixelRect& area);

  SDL_Window* window_ = nullptr;
  std::unique_ptr<X11Link> link_;
  bool fullscreen_ = false;
  bool silent_ = false;
  std::string place_;  // where the reader is, in UTF-8; empty at the title and the main menu
  bool close_requested_ = false;
  bool swallow_text_ = false;
  bool pointer_shown_ = true;
  std::uint64_t pointer_moved_ns_ = 0;
  std::vector<KeyStroke> typed_;

  std::uint64_t pumped_at_ns_ = 0;
  bool drew_since_pump_ = true;
  bool put_all_wanted_ = false;  // the window lost what it showed, or changed size
  std::uint64_t frames_drawn_ = 0;
  std::uint64_t work_ns_ = 0;
};

}  // namespace console::window
