/*
 * Works out which cells a new frame makes stale. Each take compares the frame with the state
 * recorded by the last, then records its own, which the phase queries read. A frame taken must
 * therefore be drawn, or record and picture part.
 */
#include "console/raster/redraw_tracker.h"

#include <algorithm>

namespace console::raster {

bool RedrawTracker::phase_turned(Phases now) const {
  return (blinking_.any() && now.blink_visible != drawn_phases_.blink_visible) ||
         (cursor_shape_.visible && now.cursor_visible != drawn_phases_.cursor_visible);
}

std::uint64_t RedrawTracker::next_phase_turn_ns(std::uint64_t now_ns) const {
  const std::uint64_t half = cursor_shape_.visible ? kCursorHalfPeriodNs : kBlinkHalfPeriodNs;
  // Cursor turns include the characters' turns, being twice as frequent. A moment on a turn gives
  // the next: with half 100, 200 gives 300.
  return (now_ns / half + 1) * half;
}

bool RedrawTracker::take(const Frame& frame, const Changes& changes, Phases phases,
                         std::vector<std::uint16_t>& cells) {
  cells.clear();
  const bool all = all_;
  if (all) {
    all_ = false;
    blinking_.reset();
    for (int offset = 0; offset < kCells; ++offset) {
      if (blinks(frame.screen.cells[offset].attribute)) blinking_.set(offset);
    }
  } else {
    // Blink bits are updated first, so the phase loop below goes by the new frame's cells.
    for (const std::uint16_t offset : changes.cells) {
      blinking_.set(offset, blinks(frame.screen.cells[offset].attribute));
      cells.push_back(offset);
    }
    if (phases.blink_visible != drawn_phases_.blink_visible) {
      for (int offset = 0; offset < kCells; ++offset) {
        if (blinking_.test(offset)) cells.push_back(static_cast<std::uint16_t>(offset));
      }
    }
    const bool cursor_drawn_anew =
        changes.cursor || frame.cursor_shape != cursor_shape_ ||
        (frame.cursor_shape.visible && phases.cursor_visible != drawn_phases_.cursor_visible);
    if (cursor_drawn_anew) {
      // Still the last frame's position; drawing this cell again removes the old cursor.
      cells.push_back(static_cast<std::uint16_t>(TextScreen::offset(cursor_column_, cursor_row_)));
      cells.push_back(
          static_cast<std::uint16_t>(TextScreen::offset(frame.cursor_column, frame.cursor_row)));
    }
    // unique drops only neighbouring duplicates, hence the sort.
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
  }
  cursor_column_ = frame.cursor_column;
  cursor_row_ = frame.cursor_row;
  cursor_shape_ = frame.cursor_shape;
  drawn_phases_ = phases;
  return all;
}

}  // namespace console::raster
