// Which cells a rasterised picture of the screen must draw again for a new frame.
#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

#include "console/platform.h"
#include "console/raster/rasteriser.h"

namespace console::raster {

// A VGA text mode at 70 Hz blinks its characters every 32 frames (2.19 Hz) and its cursor every
// 16: each shows for half its period.
inline constexpr std::uint64_t kVgaFrameNs = 1'000'000'000 / 70;
inline constexpr std::uint64_t kBlinkHalfPeriodNs = 16 * kVgaFrameNs;
inline constexpr std::uint64_t kCursorHalfPeriodNs = 8 * kVgaFrameNs;

// The blink phases at a moment of the monotonic clock.
constexpr Phases phases_at(std::uint64_t now_ns) {
  return Phases{(now_ns / kBlinkHalfPeriodNs) % 2 == 0, (now_ns / kCursorHalfPeriodNs) % 2 == 0};
}

// Keeps what the picture shows besides its cells: the cursor as drawn, the blink phases it was
// drawn in, and which cells carry the blink bit. For each new frame it names the cells to draw:
// those that changed, the blinking ones when the blink phase turned, and the cursor's old and
// new cells when the cursor moved, changed shape or turned its phase.
class RedrawTracker {
 public:
  // Everything is drawn at the next frame (a new picture, or one that was lost).
  void redraw_all() { all_ = true; }
  bool redraw_pending() const { return all_; }

  // Takes `frame`, to be drawn in `phases`. True when every cell must be drawn; otherwise
  // `cells` holds the offsets to draw, ascending and each once (perhaps none).
  bool take(const Frame& frame, const Changes& changes, Phases phases,
            std::vector<std::uint16_t>& cells);

  // Something on the picture blinks: a cell with the blink bit, or the cursor.
  bool needs_blink() const { return blinking_.any() || cursor_shape_.visible; }
  bool cursor_shown() const { return cursor_shape_.visible; }
  // True when `now` shows a blink phase that the picture does not.
  bool phase_turned(Phases now) const;
  // When, on the monotonic clock, the next phase that matters turns (the cursor's when it is
  // shown, else the characters'); only meaningful while needs_blink().
  std::uint64_t next_phase_turn_ns(std::uint64_t now_ns) const;

 private:
  bool all_ = true;
  int cursor_column_ = 1, cursor_row_ = 1;
  CursorShape cursor_shape_{1, 0, false};
  Phases drawn_phases_{};
  std::bitset<kCells> blinking_;
};

}  // namespace console::raster
