// The window presentation: the cell screen as VGA text-mode pixels in an SDL window, and its keys.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "console/host/key_queue.h"
#include "console/host/ticker.h"
#include "console/platform.h"
#include "console/window/rasteriser.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace console::window {

// No window can be opened (no display, or SDL's video cannot start on it).
struct StartupError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Character blink at the PC's rate (about 1.9 Hz); the cursor blinks twice as fast.
inline constexpr std::uint64_t kBlinkHalfPeriodNs = 266'666'667;
inline constexpr std::uint64_t kCursorHalfPeriodNs = kBlinkHalfPeriodNs / 2;

// The blink phases at a moment of the monotonic clock.
constexpr Phases phases_at(std::uint64_t now_ns) {
  return Phases{(now_ns / kBlinkHalfPeriodNs) % 2 == 0, (now_ns / kCursorHalfPeriodNs) % 2 == 0};
}

// The whole-number scale and the place of the 720 x 400 picture in a drawable area: as large as
// fits (at least 1), centred.
struct Placement {
  int scale, x, y;
};
Placement placement_in(int width, int height);

// True when the environment names a display (DISPLAY or WAYLAND_DISPLAY); whether SDL can use it
// is only known once a window is opened.
bool display_named();

// All SDL video is on the thread that creates this object, which must be the program thread:
// events are pumped from the platform calls the program makes, at most once a millisecond,
// so the menus' busy polling costs little. A close of the window ends the run with status 0
// (ProgramExit thrown from the next platform call).
class WindowPlatform final : public Platform {
 public:
  // Opens the window, 2x where the desktop has room; throws StartupError when none can be.
  WindowPlatform();
  ~WindowPlatform() override;

  WindowPlatform(const WindowPlatform&) = delete;
  WindowPlatform& operator=(const WindowPlatform&) = delete;

  std::uint16_t tick_count() override;
  const std::atomic<std::uint16_t>* tick_counter() override;
  std::uint64_t monotonic_ns() override;
  bool keystroke_waiting() override;
  KeyStroke wait_keystroke() override;
  bool take_break_request() override;
  Date date() override;
  Time time() override;
  const char* const* environment() override;
  void bell() override;
  void present(const Frame& frame, bool changed) override;

  // Frames drawn into the window since it opened: every change, blink phase, expose, resize.
  std::uint64_t frames_drawn() const { return frames_drawn_; }
  // Nanoseconds spent drawing frames and taking events from the window system, the
  // presentation's own work beside the program's polling.
  std::uint64_t work_ns() const { return work_ns_; }

 private:
  void release();
  void service(bool force = false);
  void check_signals();
  void handle_event(const SDL_Event& event);
  void draw();
  bool needs_blink() const;
  std::uint64_t next_phase_change_ns(std::uint64_t now) const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  host::Ticker ticker_;
  host::KeyQueue keys_;
  std::vector<KeyStroke> typed_;
  bool swallow_text_ = false;
  bool fullscreen_ = false;
  bool close_requested_ = false;

  std::uint64_t pumped_at_ns_ = 0;
  std::uint64_t frames_drawn_ = 0;
  std::uint64_t work_ns_ = 0;
  bool dirty_ = true;  // the window does not show screen_ as it is
  TextScreen screen_{};
  int cursor_column_ = 1, cursor_row_ = 1;
  CursorShape cursor_shape_{1, 0, false};
  bool has_blink_ = false;  // some cell of screen_ has the blink bit
  Phases drawn_phases_{};
  std::vector<std::uint32_t> pixels_;
};

}  // namespace console::window
