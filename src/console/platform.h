// The one interface through which the console layer reaches the world outside the program.
//
// It has two halves. What the host gives is written once, in console/host/, for every real
// presentation (the off-screen one, console/offscreen/, gives its own from a script). What a
// presentation does is the short second list: show a frame, with the cells changed since the last
// one, and ring the bell. A presentation's start-up and shut-down are its constructor and
// destructor; how it takes keys and how it waits are the hooks of host::Host.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "console/screen_meaning.h"
#include "console/text_screen.h"

namespace console {

// One entry of the keyboard buffer, as the PC keyboard services deliver it.
struct KeyStroke {
  std::uint8_t char_code;
  std::uint8_t scan_code;

  friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// A pointer over the screen (a mouse, a finger, a pen): a button pressed or released, or a turn
// of the wheel, at a cell. The loops never see these: the host turns them into keys.
struct PointerAction {
  enum class Kind : std::uint8_t { kPress, kRelease, kWheelUp, kWheelDown };
  Kind kind = Kind::kPress;
  // 1 the left button (a finger, a pen's tip), 2 the middle, 3 the right; 0 with the wheel.
  std::uint8_t button = 1;
  // The cell, 1-based, in screen coordinates; outside 1-80 and 1-25 when it is off the screen
  // (the black around it).
  int column = 1, row = 1;

  friend bool operator==(const PointerAction&, const PointerAction&) = default;
};

// A part of one screen row that stands for a key while the program waits: a menu item.
struct PointerTarget {
  std::uint8_t row = 0, first_column = 0, last_column = 0;
  KeyStroke key{};

  friend bool operator==(const PointerTarget&, const PointerTarget&) = default;
};

// What a pointer can act on in the screen shown, and the key each action stands for
// (console/pointer.h): a menu's items, its wheel and its way back; a prompt's "anywhere". Empty
// while nothing waits for a key, so that a press between two screens does nothing.
struct PointerTargets {
  static constexpr std::size_t kMostRegions = 10;
  std::array<PointerTarget, kMostRegions> regions{};
  std::size_t region_count = 0;
  std::optional<KeyStroke> press_anywhere;  // a left press on no region
  std::optional<KeyStroke> right_press;     // a right press anywhere
  std::optional<KeyStroke> wheel_up, wheel_down;

  bool empty() const {
    return region_count == 0 && !press_anywhere && !right_press && !wheel_up && !wheel_down;
  }
  friend bool operator==(const PointerTargets&, const PointerTargets&) = default;
};

// How the program waits. Busy: the menus poll with no pause and every pause is a busy wait, as
// the program has always done. Sleep: the same waits without spinning (see Console::key_pressed,
// Console::delay_ms).
enum class WaitMode { kBusy, kSleep };

struct Date {
  std::uint16_t year, month, day, weekday;  // weekday 0 = Sunday
};

struct Time {
  std::uint16_t hour, minute, second, hundredths;
};

struct CursorShape {
  std::uint8_t start_line = 6;
  std::uint8_t end_line = 7;
  bool visible = true;

  friend bool operator==(const CursorShape&, const CursorShape&) = default;
};

// What the presentation shows: the cells, and the cursor in screen coordinates.
struct Frame {
  const TextScreen& screen;
  int cursor_column;
  int cursor_row;
  CursorShape cursor_shape;
};

// What differs from the frame presented last: the offsets of the cells whose character or
// attribute changed, ascending and each once (the first present lists all 2000), and whether the
// cursor changed shape or, while shown, moved.
struct Changes {
  std::span<const std::uint16_t> cells;
  bool cursor = false;

  bool any() const { return cursor || !cells.empty(); }
};

// Where the reader is: the open section (1 to 8; 0 at the main menu) and the open entry or page of
// it (0 at the section's menu), and what a title bar calls that place, in CP437 ("3.2 NES Roms";
// empty at the main menu). `title` lasts only for the call that is given it.
struct Location {
  std::uint8_t section = 0;
  std::uint8_t entry = 0;
  std::string_view title;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // ---- What the host gives ----

  // The low 16 bits of the time-of-day tick count (18.2065 ticks a second).
  virtual std::uint16_t tick_count() = 0;
  // When the tick count lives in a counter advanced by another thread, its address, so the
  // counting loops can read it with a plain load; nullptr otherwise.
  virtual const std::atomic<std::uint16_t>* tick_counter() { return nullptr; }
  // The counting loops are done with tick_counter(): its counter may stand still from here on
  // (tick_count() stays right), until tick_counter() is asked for again.
  virtual void tick_counter_done() {}
  // Nanoseconds on a clock that only moves forward and is not set by anyone; its origin is
  // arbitrary, so only differences mean anything.
  virtual std::uint64_t monotonic_ns() = 0;
  virtual Date date() = 0;
  virtual Time time() = 0;
  // The process environment: NAME=value entries in order, ended by nullptr.
  virtual const char* const* environment() = 0;

  // Keyboard buffer: test for a keystroke without removing it; wait for and remove one.
  virtual bool keystroke_waiting() = 0;
  virtual KeyStroke wait_keystroke() = 0;
  // True once for every Ctrl-Break since the last call; the platform has also put the both-zero
  // keystroke into the keyboard buffer, as the PC does.
  virtual bool take_break_request() = 0;
  // Waits without spinning until the monotonic clock reaches `deadline_ns` or, when `for_key`,
  // until a keystroke is waiting. It may return sooner, when the presentation needs a present
  // (a resize, a blink phase); a deadline already past returns at once. True when a keystroke is
  // waiting.
  virtual bool wait(std::uint64_t deadline_ns, bool for_key) = 0;
  // What a pointer acts on from now on, until the next call: the console passes what the widget
  // that waits says (empty targets when none waits). Pointer actions become keys in the keyboard
  // buffer, in their place among the keys.
  virtual void set_pointer_targets(const PointerTargets& /*targets*/) {}
  // The wait the user asks for now, where the presentation lets them change it while the program
  // runs (the page's switch, a hidden tab); nullopt leaves the console's own.
  virtual std::optional<WaitMode> wanted_wait() { return std::nullopt; }
  // Whether the user asks for less motion (the page's prefers-reduced-motion): what only moves to
  // catch the eye then holds still. Keys and pauses stay exactly as they are.
  virtual bool reduced_motion() { return false; }

  // ---- What a presentation does ----

  // Shows the frame now; `changes` says what differs from the frame shown before. Called often
  // with no change at all (the menus' polling): then it only does what it must (a resized
  // terminal, a request to end the process).
  virtual void present(const Frame& frame, const Changes& changes) = 0;
  virtual void bell() = 0;
  // The run is silent: a presentation with a place to say so besides standard error (a window's
  // title, which a user who started it from a desktop menu sees) says it there.
  virtual void note_silence() {}
  // The reader has moved (a menu or a page has opened): a presentation that names the place
  // somewhere (a title bar, a page's address) names the new one.
  virtual void set_location(const Location& /*where*/) {}
  // The screen now means this (console/screen_meaning.h): a presentation that says it somewhere
  // (a page's accessibility tree and reading view, a title) takes what it needs. Said as a menu
  // opens and as its highlight moves, as a page is shown and as its prompt waits.
  virtual void set_meaning(const ScreenMeaning& /*meaning*/) {}
};

}  // namespace console
