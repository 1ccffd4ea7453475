#include "console/window/window_platform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/host/signals.h"
#include "console/host/system_clock.h"
#include "console/program_exit.h"
#include "console/window/window_keys.h"

namespace console::window {

namespace {

// How often the program's polling may reach the event queue, and how long a wait for a key
// sleeps at most before it looks at the signal flags again.
constexpr std::uint64_t kPumpIntervalNs = 1'000'000;
constexpr std::uint64_t kWaitSliceMs = 50;

// The first window is twice the text mode's size when the desktop has room for that and for
// a title bar.
constexpr int kFirstScale = 2;
constexpr int kTitleBarAllowance = 48;

bool same_cells(const TextScreen& a, const TextScreen& b) {
  return std::memcmp(a.cells.data(), b.cells.data(), sizeof a.cells) == 0;
}

bool any_blink(const TextScreen& screen) {
  return std::any_of(screen.cells.begin(), screen.cells.end(),
                     [](const Cell& cell) { return (cell.attribute & 0x80) != 0; });
}

std::uint64_t until_next(std::uint64_t now, std::uint64_t half_period) {
  return (now / half_period + 1) * half_period - now;
}

}  // namespace

Placement placement_in(int width, int height) {
  const int scale = std::max(1, std::min(width / kScreenWidth, height / kScreenHeight));
  return Placement{scale, (width - kScreenWidth * scale) / 2, (height - kScreenHeight * scale) / 2};
}

namespace {

bool variable_set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// SDL's drivers for the displays the environment names, in SDL's own order of preference.
std::string named_video_drivers() {
  std::string drivers;
  if (variable_set("DISPLAY")) drivers = "x11";
  if (variable_set("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
  return drivers;
}

}  // namespace

bool display_named() { return !named_video_drivers().empty(); }

WindowPlatform::WindowPlatform() : pixels_(static_cast<std::size_t>(kScreenWidth) * kScreenHeight) {
  if (!display_named()) {
    throw StartupError("talvik: no display to open a window on (DISPLAY is not set)");
  }
  // The process's own signal handlers stay in charge of Ctrl-C and SIGTERM; and a reader left
  // open should not keep the screen saver away.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // A few small frames a second at most: drawing them on the processor opens the window in a
  // third of the time, presents faster, and keeps about 90 MB of graphics driver out of memory
  // (measured under Xvfb with Mesa). SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION in the
  // environment still choose otherwise.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Only the display named, unless the user picks SDL's driver: when that display cannot be
  // reached, SDL would otherwise go on to a driver that shows nothing ("offscreen").
  if (const char* chosen = std::getenv("SDL_VIDEODRIVER"); chosen == nullptr || *chosen == '\0') {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, named_video_drivers().c_str());
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw StartupError(std::string("talvik: cannot open a window: ") + SDL_GetError());
  }
  int scale = 1;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w >= kScreenWidth * kFirstScale &&
      usable.h >= kScreenHeight * kFirstScale + kTitleBarAllowance) {
    scale = kFirstScale;
  }
  window_ = SDL_CreateWindow("TALVIK", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kScreenWidth * scale, kScreenHeight * scale, SDL_WINDOW_RESIZABLE);
  if (window_ != nullptr) {
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer_ != nullptr) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kScreenWidth, kScreenHeight);
  }
  if (texture_ == nullptr) {
    const std::string reason = SDL_GetError();
    release();
    throw StartupError("talvik: cannot open a window: " + reason);
  }
  SDL_SetWindowMinimumSize(window_, kScreenWidth, kScreenHeight);
  SDL_StartTextInput();
  screen_.cells.fill(Cell{' ', 0x07});
  draw();
}

WindowPlatform::~WindowPlatform() { release(); }

void WindowPlatform::release() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void WindowPlatform::check_signals() {
  if (const int sig = host::stop_signal(); sig != 0) throw ProgramExit{128 + sig, sig};
  if (host::take_interrupts() > 0) keys_.push_break();
  // Ctrl-Z in the terminal the window was started from: stop like any job, the tune paused.
  if (host::take_suspend_request()) {
    host::run_suspend_hook(true);
    host::stop_process();
    host::run_suspend_hook(false);
    dirty_ = true;
  } else if (host::take_continued()) {
    dirty_ = true;
  }
}

bool WindowPlatform::needs_blink() const { return has_blink_ || cursor_shape_.visible; }

std::uint64_t WindowPlatform::next_phase_change_ns(std::uint64_t now) const {
  return cursor_shape_.visible ? until_next(now, kCursorHalfPeriodNs)
                               : until_next(now, kBlinkHalfPeriodNs);
}

void WindowPlatform::service(bool force) {
  check_signals();
  const std::uint64_t now = host::monotonic_ns();
  if (!force && now - pumped_at_ns_ < kPumpIntervalNs) return;
  pumped_at_ns_ = now;
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    handle_event(event);
  }
  work_ns_ += host::monotonic_ns() - now;
  if (close_requested_) throw ProgramExit{0};
  if (!dirty_ && needs_blink()) {
    const Phases now_phases = phases_at(now);
    dirty_ = (has_blink_ && now_phases.blink_visible != drawn_phases_.blink_visible) ||
             (cursor_shape_.visible && now_phases.cursor_visible != drawn_phases_.cursor_visible);
  }
  if (dirty_) draw();
}

void WindowPlatform::handle_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: close_requested_ = true; break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: close_requested_ = true; break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: dirty_ = true; break;
        default: break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: dirty_ = true; break;
    case SDL_KEYDOWN: {
      const KeyPress press = key_press(event.key.keysym.sym, event.key.keysym.mod);
      swallow_text_ = press.swallow_text;
      switch (press.action) {
        case KeyAction::kKeystroke: keys_.push(press.stroke); break;
        case KeyAction::kBreak: keys_.push_break(); break;
        case KeyAction::kToggleFullscreen:
          if (event.key.repeat == 0) {
            fullscreen_ = !fullscreen_;
            SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            dirty_ = true;
          }
          break;
        case KeyAction::kNone:
        case KeyAction::kText: break;
      }
      break;
    }
    case SDL_TEXTINPUT:
      if (swallow_text_) {
        swallow_text_ = false;
        break;
      }
      typed_.clear();
      text_keystrokes(event.text.text, typed_);
      for (const KeyStroke& key : typed_) keys_.push(key);
      break;
    default: break;
  }
}

void WindowPlatform::draw() {
  const std::uint64_t start = host::monotonic_ns();
  const Phases phases = phases_at(start);
  rasterise(Frame{screen_, cursor_column_, cursor_row_, cursor_shape_}, phases, pixels_);
  SDL_UpdateTexture(texture_, nullptr, pixels_.data(), kScreenWidth * sizeof(std::uint32_t));
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const Placement place = placement_in(width, height);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect target{place.x, place.y, kScreenWidth * place.scale, kScreenHeight * place.scale};
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
  drawn_phases_ = phases;
  dirty_ = false;
  ++frames_drawn_;
  work_ns_ += host::monotonic_ns() - start;
}

void WindowPlatform::present(const Frame& frame, bool changed) {
  if (changed) {
    if (!same_cells(frame.screen, screen_)) {
      screen_ = frame.screen;
      has_blink_ = any_blink(screen_);
      dirty_ = true;
    }
    const bool cursor_moved =
        frame.cursor_shape.visible &&
        (frame.cursor_column != cursor_column_ || frame.cursor_row != cursor_row_);
    if (cursor_moved || frame.cursor_shape != cursor_shape_) {
      cursor_column_ = frame.cursor_column;
      cursor_row_ = frame.cursor_row;
      cursor_shape_ = frame.cursor_shape;
      dirty_ = true;
    }
  }
  // A changed screen is shown at once; the events wait for their next turn.
  if (dirty_) draw();
  service();
}

bool WindowPlatform::keystroke_waiting() {
  service();
  return keys_.waiting();
}

KeyStroke WindowPlatform::wait_keystroke() {
  for (;;) {
    service(true);
    if (std::optional<KeyStroke> key = keys_.pop()) return *key;
    std::uint64_t sleep_ms = kWaitSliceMs;
    if (needs_blink()) {
      sleep_ms = std::min(sleep_ms, next_phase_change_ns(host::monotonic_ns()) / 1'000'000 + 1);
    }
    SDL_WaitEventTimeout(nullptr, static_cast<int>(sleep_ms));
  }
}

bool WindowPlatform::take_break_request() {
  service();
  return keys_.take_break_request();
}

std::uint16_t WindowPlatform::tick_count() { return host::tick_count(); }

const std::atomic<std::uint16_t>* WindowPlatform::tick_counter() { return host::tick_counter(); }

std::uint64_t WindowPlatform::monotonic_ns() { return host::monotonic_ns(); }

Date WindowPlatform::date() { return host::local_date(); }

Time WindowPlatform::time() { return host::local_time(); }

const char* const* WindowPlatform::environment() { return host::process_environment(); }

void WindowPlatform::bell() {
  // A window has no speaker of its own; the desktop is asked to draw attention to it instead.
  SDL_FlashWindow(window_, SDL_FLASH_BRIEFLY);
}

}  // namespace console::window
