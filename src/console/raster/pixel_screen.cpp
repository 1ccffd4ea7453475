/*
 * Draws a text frame into a pixel buffer, with the tracker deciding between the whole picture and
 * the cells it lists in damaged_. Every draw passes through the tracker, whose state then answers
 * when the next present is due. Holding the blink or standing still changes only the phases, not
 * the cells.
 */
#include "console/raster/pixel_screen.h"

namespace console::raster {

const Frame& blank_frame() {
  static const TextScreen screen = [] {
    TextScreen blank{};
    blank.cells.fill(kBlankCell);
    return blank;
  }();
  // Frame keeps a reference to the screen, so both are static.
  static const Frame frame{screen, 1, 1, CursorShape{1, 0, false}};
  return frame;
}

PixelScreen::PixelScreen(PixelFormat format)
    : format_(format), pixels_(static_cast<std::size_t>(kScreenWidth) * kScreenHeight) {
  rasterise(blank_frame(), phases_, pixels_, format_);
}

// Standing still overrides a held blink and fixes the cursor's phase too.
Phases PixelScreen::phases_at_moment(std::uint64_t now_ns) const {
  if (standing_still_) return Phases{true, true};
  Phases phases = phases_at(now_ns);
  if (blink_held_) phases.blink_visible = true;
  return phases;
}

PixelScreen::Drawn PixelScreen::draw(const Frame& frame, const Changes& changes,
                                     std::uint64_t now_ns) {
  phases_ = phases_at_moment(now_ns);
  if (tracker_.take(frame, changes, phases_, damaged_)) {
    rasterise(frame, phases_, pixels_, format_);
    return Drawn::kAll;
  }
  if (damaged_.empty()) return Drawn::kNothing;
  for (const std::uint16_t offset : damaged_) {
    // Offsets count from 0, cells from 1: offset 85 is column 6, row 2.
    rasterise_cell(frame, phases_, offset % kColumns + 1, offset / kColumns + 1, pixels_, format_);
  }
  return Drawn::kCells;
}

bool PixelScreen::wants_present(std::uint64_t now_ns) const {
  // Tested first, so a lost picture is redrawn even while standing still.
  if (tracker_.redraw_pending()) return true;
  if (standing_still_ || !tracker_.needs_blink()) return false;
  return tracker_.phase_turned(phases_at_moment(now_ns));
}

std::uint64_t PixelScreen::next_turn_ns(std::uint64_t now_ns) const {
  if (standing_still_ || !tracker_.needs_blink()) return kNever;
  return tracker_.next_phase_turn_ns(now_ns);
}

}  // namespace console::raster
