// The console layer: cell screen with text window and output, snapshots, keys, pauses, clock.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform.h"
#include "console/text_screen.h"

namespace console {

struct Window {
  int left = 1, top = 1, right = kColumns, bottom = kRows;  // screen coordinates, inclusive

  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
  friend bool operator==(const Window&, const Window&) = default;
};

class Console {
 public:
  // Start-up: blank cells in light grey on black, the whole screen as the text window, the
  // cursor at the top left, the current attribute taken from the cell under it.
  explicit Console(Platform& platform);

  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Colours and attribute.
  void set_colors(std::uint8_t fg, std::uint8_t bg);
  void set_text_color(std::uint8_t color);
  void set_text_background(std::uint8_t color);
  std::uint8_t attribute() const { return attribute_; }

  // Text window and cursor. Positions given to goto_xy and returned by where_x/where_y are
  // window-relative; set_window takes screen coordinates.
  void set_window(int left, int top, int right, int bottom);
  void clear_window();
  void goto_xy(int x, int y);
  std::uint8_t where_x() const;
  std::uint8_t where_y() const;
  const Window& window() const { return window_; }
  int cursor_column() const { return cursor_column_; }  // screen coordinates
  int cursor_row() const { return cursor_row_; }

  // Text output at the cursor, right-aligned in a field of `width` characters. Codes 7, 8, 10
  // and 13 act as controls; every other code is stored as its glyph. Each call ends with the
  // break check.
  void write_text(std::string_view text, int width = 0);
  void write_char(std::uint8_t ch, int width = 0);
  void write_number(long value, int width = 0);
  void write_line(std::string_view text = {});

  // Direct cell access: ignores the window, the cursor and the current attribute.
  void fill_screen(std::uint8_t ch, std::uint8_t attr);
  void set_cell_attr(int column, int row, std::uint8_t attr);
  void save_screen(int slot);
  void restore_screen(int slot);

  void set_cursor_shape(std::uint8_t start_line, std::uint8_t end_line, bool visible);
  CursorShape cursor_shape() const { return cursor_shape_; }

  const TextScreen& screen() const { return screen_; }

  // Services.
  // Finds loops_per_ms: the counted passes that fit in one tick, divided by 70, then shortened
  // until a counted 55 ms pause fits inside one tick.
  void calibrate_delay();
  // The pause of the system: `ms` milliseconds of busy waiting on the program thread, with no
  // sleep and no yield. It is the counted pause held to the monotonic clock on both sides: its
  // passes stop once `ms` milliseconds have gone by, and when they finish sooner it spins on the
  // clock for the rest, so neither a wrong count nor a preempted or slowed processor changes its
  // length. ms = 0 returns at once, reading neither the count nor the clock; a count of 0 or
  // less spins on the clock alone. In the sleeping mode the pause sleeps to just before its end
  // and spins only the last kSpinNs.
  void delay_ms(std::uint16_t ms);
  // The counted pause alone: `ms` outer passes, each running loops_per_ms() in-memory
  // increments read afresh for that pass. Its length is whatever the count makes it; it is what
  // the calibration measures, and must stay so, for a pause held to the clock could never fit
  // inside one tick.
  void counted_delay_ms(std::uint16_t ms);
  std::uint16_t tick_count() { return platform_.tick_count(); }
  // True when a key can be read without waiting; never consumes one. In the sleeping mode, a test
  // that finds no key right after another that found none, with no pause in between (a menu
  // polling), first waits for a key or for the clock's next second, whichever comes first, so
  // that a clock drawn between the tests changes within about 10 ms of its second, the program
  // thread waking once for it.
  bool key_pressed();
  std::uint8_t read_key();
  Date get_date() { return platform_.date(); }
  Time get_time() { return platform_.time(); }
  std::string get_env(std::string_view name);

  std::int32_t loops_per_ms() const { return loops_per_ms_; }
  void set_loops_per_ms(std::int32_t count) { loops_per_ms_ = count; }
  // The inner passes run by delay_ms so far. Kept in memory so that the counting loop cannot be
  // optimised away; tests read it to model elapsed time.
  std::uint32_t delay_passes() const { return delay_scratch_; }
  // A pause held to the clock reads it once per outer pass and once every this many inner
  // passes. Reading it on every pass would cost far more than the pass itself; at this spacing
  // (a few microseconds of passes on a current processor) the pause stops within that much of
  // its time, and the reads cost well under 1 % of the passes.
  static constexpr std::int32_t kPassesPerClockRead = 16384;

  // Puts the screen on the presentation, with the cells changed since the last time.
  void present();
  // Tells the presentation where the reader now is; it names the place with the next present.
  void set_location(const Location& where) { platform_.set_location(where); }
  // Tells the presentation what the screen now means, and keeps it for the changes below.
  void set_meaning(const ScreenMeaning& meaning);
  // The menu said last has its highlight on item `item` (1-based) now; nothing when the meaning
  // said last is not a menu's, or already says so.
  void set_meaning_highlight(std::size_t item);
  const ScreenMeaning& meaning() const { return meaning_; }

  // The wait as set, until the presentation says the user wants another (Platform::wanted_wait),
  // which every key test and every pause looks at.
  void set_wait_mode(WaitMode mode) { wait_mode_ = mode; }
  WaitMode wait_mode() const { return wait_mode_; }
  // Whether the user asks for less motion (Platform::reduced_motion).
  bool reduced_motion() { return platform_.reduced_motion(); }

  // Where a pointer acts while the caller waits for a key (a menu's items, a prompt): handed to
  // the presentation with the next present, just before the screen they belong to.
  void set_pointer_targets(const PointerTargets& targets);
  // Nothing waits any more: from now on a pointer does nothing, at once.
  void clear_pointer_targets();
  // In the sleeping mode, the part of a pause finished by spinning: sleeping ends up to a few
  // hundred microseconds late, so a pause stops sleeping this long before its end.
  static constexpr std::uint64_t kSpinNs = 300'000;

 private:
  void put(std::uint8_t ch);
  void line_step();
  void scroll_window_up();
  void store(int column, int row, Cell cell);
  void break_check();
  void mark_changed(int offset);
  bool idle_until_next_second();
  void follow_wanted_wait();
  template <class ReadTick>
  void calibrate_with(ReadTick read_tick);
  template <class KeepGoing>
  void run_passes(std::uint16_t ms, KeepGoing keep_going);

  Platform& platform_;
  ScreenMeaning meaning_;
  TextScreen screen_{};
  std::array<TextScreen, 2> snapshots_{};
  std::uint8_t attribute_ = 0x07;
  Window window_{};
  int cursor_column_ = 1;
  int cursor_row_ = 1;
  CursorShape cursor_shape_{};
  // Invariant: changed_ holds, once each, the offsets whose flag in dirty_ is set: the cells that
  // were written with something else since the last present.
  std::array<bool, kCells> dirty_{};
  std::vector<std::uint16_t> changed_;
  int shown_column_ = 0;
  int shown_row_ = 0;
  CursorShape shown_shape_{};

  volatile std::int32_t loops_per_ms_ = 0;
  volatile std::uint32_t delay_scratch_ = 0;
  std::uint8_t pending_scan_code_ = 0;
  bool break_pending_ = false;
  bool in_break_check_ = false;
  WaitMode wait_mode_ = WaitMode::kBusy;
  // The last key test found no key, and no pause has run since.
  bool polling_idle_ = false;
  PointerTargets pointer_targets_{};
  bool pointer_targets_pending_ = false;  // set since the last present
};

// The pointer targets of a widget's wait, for as long as it lives: cleared on every way out,
// an unwinding break included.
class ScopedPointerTargets {
 public:
  ScopedPointerTargets(Console& console, const PointerTargets& targets) : console_(console) {
    console_.set_pointer_targets(targets);
  }
  ~ScopedPointerTargets() { console_.clear_pointer_targets(); }
  ScopedPointerTargets(const ScopedPointerTargets&) = delete;
  ScopedPointerTargets& operator=(const ScopedPointerTargets&) = delete;

 private:
  Console& console_;
};

// One shortening step of the delay calibration: count - count div 50 - 1.
constexpr std::int32_t shortened_count(std::int32_t count) { return count - count / 50 - 1; }

}  // namespace console
