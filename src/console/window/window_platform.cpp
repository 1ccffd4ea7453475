#include "console/window/window_platform.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "console/cp437.h"
#include "console/host/signals.h"
#include "console/host/system_clock.h"
#include "console/place_title.h"
#include "console/program_exit.h"
#include "console/raster/icon.h"
#include "console/utf8.h"
#include "console/window/window_keys.h"
#include "console/window/x11_link.h"

namespace console::window {

namespace {

using raster::kCellHeight;
using raster::kCellWidth;
using raster::kScreenHeight;
using raster::kScreenWidth;
using raster::PixelRect;
using raster::Placement;

// Without a connection to watch (not X11), events are taken this often; with one, this is only
// the longest the program goes without looking, should the watch ever miss something.
constexpr std::uint64_t kBlindPumpNs = 1'000'000;
constexpr std::uint64_t kWatchedPumpNs = 1'000'000'000;

// In full screen the pointer goes once it has not moved for this long.
constexpr std::uint64_t kPointerIdleNs = 3'000'000'000;

// The first window is twice the text mode's size when the desktop has room for that and for
// a title bar.
constexpr int kFirstScale = 2;
constexpr int kTitleBarAllowance = 48;

bool variable_set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// For WM_NAME: what Latin-1 cannot hold as '?', a dash as '-'.
std::string latin1_of(const std::string& utf8) {
  std::string latin1;
  decode_utf8(utf8, [&latin1](std::optional<char32_t> ch) {
    if (ch && *ch <= 0xFF) {
      latin1 += static_cast<char>(*ch);
    } else {
      latin1 += ch && *ch >= U'\u2010' && *ch <= U'\u2015' ? '-' : '?';
    }
  });
  return latin1;
}

// SDL's drivers for the displays the environment names, in SDL's own order of preference.
std::string named_video_drivers() {
  std::string drivers;
  if (variable_set("DISPLAY")) drivers = "x11";
  if (variable_set("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
  return drivers;
}

// The displays the environment names, for messages: "the X display ':5'".
std::string named_displays() {
  std::string names;
  if (variable_set("DISPLAY"))
    names = "the X display '" + std::string(std::getenv("DISPLAY")) + "'";
  if (variable_set("WAYLAND_DISPLAY")) {
    names += names.empty() ? "" : " or ";
    names += "the Wayland display '" + std::string(std::getenv("WAYLAND_DISPLAY")) + "'";
  }
  return names;
}

// A surface whose pixels are 0x00RRGGBB words, like the picture's own (their top byte is not
// looked at): copied as they are.
bool same_pixels(const SDL_Surface* surface) {
  const SDL_PixelFormat* format = surface->format;
  return format->BytesPerPixel == 4 && format->Rmask == 0xFF0000 && format->Gmask == 0xFF00 &&
         format->Bmask == 0xFF;
}

// The first window: twice the picture where the desktop has room for that and a title bar, the
// picture's own size where it has room for that, and otherwise the picture shrunk to fit.
PixelRect first_window_size() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
    return {0, 0, kScreenWidth, kScreenHeight};
  }
  const int height = std::max(1, usable.h - kTitleBarAllowance);
  if (usable.w >= kScreenWidth * kFirstScale && height >= kScreenHeight * kFirstScale) {
    return {0, 0, kScreenWidth * kFirstScale, kScreenHeight * kFirstScale};
  }
  if (usable.w >= kScreenWidth && height >= kScreenHeight)
    return {0, 0, kScreenWidth, kScreenHeight};
  return raster::placement_in(usable.w, height).picture;
}

}  // namespace

bool display_named() { return !named_video_drivers().empty(); }

// The picture as SDL's ARGB8888 surfaces hold it, the window's own format almost everywhere.
WindowPlatform::WindowPlatform() : PixelHost(raster::PixelFormat::kArgb) {
  if (!display_named()) {
    throw StartupError("talvik: no display to open a window on (DISPLAY is not set)");
  }
  // The process's own signal handlers stay in charge of Ctrl-C and SIGTERM; and a reader left
  // open should not keep the screen saver away.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The window's surface in the program's memory, put to the server as it is (shared memory where
  // it can), not a texture of a graphics driver: a few small rectangles a second are drawn fastest
  // that way, the window opens sooner, and about 100 MB of driver stay out of memory (measured
  // under Xvfb with Mesa). SDL_FRAMEBUFFER_ACCELERATION=1 in the environment chooses otherwise.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Only the display named, unless the user picks SDL's driver: when that display cannot be
  // reached, SDL would otherwise go on to a driver that shows nothing ("offscreen").
  if (const char* chosen = std::getenv("SDL_VIDEODRIVER"); chosen == nullptr || *chosen == '\0') {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, named_video_drivers().c_str());
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw StartupError("talvik: cannot open a window: " + named_displays() +
                       " cannot be reached (SDL: " + SDL_GetError() + ")");
  }
  // The reader takes no files: a drop would only cost memory (SDL keeps every name dropped), and
  // a drag from a window that goes away meanwhile would draw the server's refusals.
  for (Uint32 type : {SDL_DROPFILE, SDL_DROPTEXT, SDL_DROPBEGIN, SDL_DROPCOMPLETE}) {
    SDL_EventState(type, SDL_DISABLE);
  }
  const PixelRect first = first_window_size();
  window_ = SDL_CreateWindow("TALVIK", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, first.width,
                             first.height, SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr || SDL_GetWindowSurface(window_) == nullptr) {
    const std::string reason = SDL_GetError();
    release();
    throw StartupError("talvik: cannot open a window on " + named_displays() + ": " + reason);
  }
  link_ = std::make_unique<X11Link>(window_);
  show_icon();
  SDL_StartTextInput();
  put_all();
}

WindowPlatform::~WindowPlatform() { release(); }

void WindowPlatform::release() {
  // With the connection gone, taking the window down would wait for ever for answers of the
  // server; with the window destroyed by another client, for an unmapping that came and went
  // (SDL waits to see the window unmapped, and may believe it shown). The window goes with the
  // process, and so does SDL's video.
  const bool lost = link_ != nullptr && link_->connection_lost();
  const bool gone = !lost && window_ != nullptr && link_ != nullptr && link_->window_gone();
  if (window_ != nullptr && !lost && !gone) SDL_DestroyWindow(window_);
  window_ = nullptr;
  // After the window, so that what the server says of its end reaches the link's handlers.
  link_.reset();
  if (lost || gone) return;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void WindowPlatform::service() {
  if (link_->connection_lost()) throw ProgramExit{1};
  if (link_->window_destroyed()) throw ProgramExit{0};
  const std::uint64_t now = host::monotonic_ns();
  const std::uint64_t interval = link_->fd() >= 0 ? kWatchedPumpNs : kBlindPumpNs;
  if (link_->readable() || drew_since_pump_ || now - pumped_at_ns_ >= interval) {
    pumped_at_ns_ = now;
    take_events();
    work_ns_ += host::monotonic_ns() - now;
  }
  if (link_->connection_lost()) throw ProgramExit{1};
  if (close_requested_ || link_->window_destroyed()) throw ProgramExit{0};
  if (put_all_wanted_) put_all();
  hide_idle_pointer(host::monotonic_ns());
}

void WindowPlatform::pointer_moved(std::uint64_t now_ns) {
  pointer_moved_ns_ = now_ns;
  if (pointer_shown_) return;
  pointer_shown_ = true;
  SDL_ShowCursor(SDL_ENABLE);
}

void WindowPlatform::hide_idle_pointer(std::uint64_t now_ns) {
  if (!fullscreen_ || !pointer_shown_ || now_ns < pointer_moved_ns_ + kPointerIdleNs) return;
  pointer_shown_ = false;
  SDL_ShowCursor(SDL_DISABLE);
}

void WindowPlatform::point(PointerAction::Kind kind, std::uint8_t button, int x, int y) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  // Events come in the window's coordinates; the picture is placed in the surface's pixels.
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (width > 0 && height > 0 && (width != surface->w || height != surface->h)) {
    x = static_cast<int>(static_cast<long long>(x) * surface->w / width);
    y = static_cast<int>(static_cast<long long>(y) * surface->h / height);
  }
  const auto [column, row] = raster::cell_at(raster::placement_in(surface->w, surface->h), x, y);
  take_pointer(PointerAction{kind, button, column, row});
}

void WindowPlatform::take_events() {
  link_->taking();
  drew_since_pump_ = false;
  SDL_PumpEvents();
  // Everything queued is taken at once; full-screen toggles are counted and done once, so a
  // flood of Alt+Enter (each toggle may wait for the window manager) costs one toggle at most.
  int toggles = 0;
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    handle_event(event, toggles);
  }
  if (toggles % 2 != 0) {
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    put_all_wanted_ = true;
    pointer_moved(host::monotonic_ns());  // shown, for a few seconds in full screen
  }
}

void WindowPlatform::handle_event(const SDL_Event& event, int& toggles) {
  switch (event.type) {
    case SDL_QUIT: close_requested_ = true; break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: close_requested_ = true; break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: put_all_wanted_ = true; break;
        default: break;
      }
      break;
    case SDL_KEYDOWN: {
      const KeyPress press = key_press(event.key.keysym.sym, event.key.keysym.mod);
      swallow_text_ = press.swallow_text;
      switch (press.action) {
        case KeyAction::kKeystroke: keys().push(press.stroke); break;
        case KeyAction::kBreak: keys().push_break(); break;
        case KeyAction::kToggleFullscreen:
          if (event.key.repeat == 0) ++toggles;
          break;
        case KeyAction::kNone:
        case KeyAction::kText: break;
      }
      break;
    }
    case SDL_MOUSEMOTION: pointer_moved(host::monotonic_ns()); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      pointer_moved(host::monotonic_ns());
      // SDL numbers them as the seam does: 1 left, 2 middle, 3 right (a touch is the left).
      const std::uint8_t button = event.button.button;
      if (button < SDL_BUTTON_LEFT || button > SDL_BUTTON_RIGHT) break;
      point(event.type == SDL_MOUSEBUTTONDOWN ? PointerAction::Kind::kPress
                                              : PointerAction::Kind::kRelease,
            button, event.button.x, event.button.y);
      break;
    }
    case SDL_MOUSEWHEEL: {
      pointer_moved(host::monotonic_ns());
      int notches = event.wheel.y;
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      // A fast turn comes as several notches in one event: each is a step, as far as the
      // keyboard buffer takes them.
      for (int i = 0; i < std::min(std::abs(notches), 15); ++i) {
        point(notches > 0 ? PointerAction::Kind::kWheelUp : PointerAction::Kind::kWheelDown, 0, x,
              y);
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
      for (const KeyStroke& key : typed_) keys().push(key);
      break;
    default: break;
  }
}

void WindowPlatform::sleep_until(std::uint64_t deadline_ns, bool /*for_key*/) {
  // Events (keys among them) wake the wait whatever it waits for; a blink phase ends it too.
  const std::uint64_t left = sleep_ns_until(deadline_ns);
  if (left == 0) return;
  if (link_->fd() >= 0) {
    // A signal ends the sleep too, whichever thread its handler ran on.
    const host::Waker* signals = host::signal_pipe();
    pollfd fds[2] = {{link_->fd(), POLLIN, 0}, {signals ? signals->fd() : -1, POLLIN, 0}};
    if (host::poll_for(fds, 2, left) > 0) {
      if (fds[0].revents != 0) drew_since_pump_ = true;  // take them at the next look
      if (fds[1].revents != 0) signals->drain();
    }
  } else {
    SDL_WaitEventTimeout(nullptr, static_cast<int>((left + 999'999) / 1'000'000));
    drew_since_pump_ = true;
  }
}

void WindowPlatform::put_out(const Frame& /*frame*/, raster::PixelScreen::Drawn drawn,
                             std::uint64_t started_ns) {
  if (drawn == raster::PixelScreen::Drawn::kAll) {
    put_all();
  } else {
    put_cells(screen().damaged());
  }
  work_ns_ += host::monotonic_ns() - started_ns;
}

void WindowPlatform::draw_into(SDL_Surface* surface, const Placement& place,
                               const PixelRect& area) {
  const std::span<const std::uint32_t> pixels = screen().pixels();
  if (same_pixels(surface)) {
    raster::draw_placed(pixels, place, area, static_cast<std::uint32_t*>(surface->pixels),
                        static_cast<std::size_t>(surface->pitch));
    return;
  }
  // Any other pixel format: drawn as the picture's own, then SDL converts.
  SDL_Surface* drawn =
      SDL_CreateRGBSurfaceWithFormat(0, area.width, area.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (drawn == nullptr) return;
  // The area's pixel (0, 0) is the surface's pixel (area.x, area.y).
  const Placement moved{{place.picture.x - area.x, place.picture.y - area.y, place.picture.width,
                         place.picture.height}};
  raster::draw_placed(pixels, moved, {0, 0, area.width, area.height},
                      static_cast<std::uint32_t*>(drawn->pixels),
                      static_cast<std::size_t>(drawn->pitch));
  SDL_Rect to{area.x, area.y, area.width, area.height};
  SDL_BlitSurface(drawn, nullptr, surface, &to);
  SDL_FreeSurface(drawn);
}

void WindowPlatform::put_all() {
  put_all_wanted_ = false;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  const Placement place = raster::placement_in(surface->w, surface->h);
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  if (!place.picture.empty()) {
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    draw_into(surface, place, place.picture);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  }
  SDL_UpdateWindowSurface(window_);
  drew_since_pump_ = true;
  ++frames_drawn_;
}

void WindowPlatform::put_cells(const std::vector<std::uint16_t>& cells) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  const Placement place = raster::placement_in(surface->w, surface->h);
  if (place.picture.empty()) return;
  std::vector<SDL_Rect> rects;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  // Cells side by side on one row go as one rectangle.
  for (std::size_t i = 0; i < cells.size();) {
    const int row = cells[i] / kColumns;
    const int first = cells[i] % kColumns;
    std::size_t j = i + 1;
    while (j < cells.size() && cells[j] == cells[j - 1] + 1 && cells[j] / kColumns == row) ++j;
    const int count = static_cast<int>(j - i);
    const PixelRect area =
        place.area_of({first * kCellWidth, row * kCellHeight, count * kCellWidth, kCellHeight});
    if (!area.empty()) {
      draw_into(surface, place, area);
      rects.push_back(SDL_Rect{area.x, area.y, area.width, area.height});
    }
    i = j;
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (!rects.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
  }
  drew_since_pump_ = true;
  ++frames_drawn_;
}

void WindowPlatform::show_icon() {
  constexpr int kIconSize = 48;
  std::vector<std::uint32_t> icon = raster::draw_icon(kIconSize);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      icon.data(), kIconSize, kIconSize, 32, kIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

void WindowPlatform::note_silence() {
  silent_ = true;
  show_title();
}

void WindowPlatform::set_location(const Location& where) {
  std::string place = utf8_from_cp437(where.title);
  if (place == place_) return;
  place_ = std::move(place);
  show_title();
}

void WindowPlatform::show_title() {
  const std::string title = place_title(place_, silent_);
  // On X11 the link names the window, and SDL is left out: besides getting WM_NAME wrong outside
  // a UTF-8 locale, SDL 2.26 never frees the converted text of a title that Xlib cannot convert
  // whole, as a dash in the C locale the window runs in: about 50 bytes a page opened.
  if (link_ && link_->set_title(title, latin1_of(title))) return;
  SDL_SetWindowTitle(window_, title.c_str());
}

void WindowPlatform::bell() {
  // A window has no speaker of its own; the desktop is asked to draw attention to it instead.
  SDL_FlashWindow(window_, SDL_FLASH_BRIEFLY);
}

}  // namespace console::window
