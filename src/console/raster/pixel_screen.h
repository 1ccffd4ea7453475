// The screen as the pixels of a VGA text mode, kept up to date frame by frame with the blink of
// its characters and its cursor: what the window and the page put out, each in its own way.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "console/platform.h"
#include "console/raster/rasteriser.h"
#include "console/raster/redraw_tracker.h"

namespace console::raster {

// The screen before the program has drawn anything: blank cells, the cursor hidden at (1, 1).
const Frame& blank_frame();

// Owns the picture, what it shows besides its cells (the cursor, the blink phases it was drawn
// in) and so which cells a new frame damages. Moments are the monotonic clock's, given by the
// caller; they decide the blink phases.
class PixelScreen {
 public:
  enum class Drawn {
    kNothing,  // the picture is as it was
    kCells,    // damaged() names the cells drawn again
    kAll,      // every cell was drawn
  };
  static constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();

  // A picture of blank_frame(), in `format`; the first draw draws every cell all the same.
  explicit PixelScreen(PixelFormat format = PixelFormat::kArgb);

  // Draws `frame` as it shows at `now_ns`; `changes` says what differs from the frame drawn
  // last. Every cell is drawn when a redraw is pending, otherwise only the damaged ones: those
  // that changed, the blinking ones when their phase turned, the cursor's old and new cells.
  Drawn draw(const Frame& frame, const Changes& changes, std::uint64_t now_ns);

  // The cells the last draw drew when it answered kCells, offsets ascending, each once.
  const std::vector<std::uint16_t>& damaged() const { return damaged_; }
  // The blink phases the picture shows.
  Phases phases() const { return phases_; }
  // 720 x 400 pixels, row-major, top row first.
  std::span<const std::uint32_t> pixels() const { return pixels_; }

  // True when a present is due at `now_ns`: a redraw is pending, or a blink phase that the
  // picture shows has turned since it was drawn.
  bool wants_present(std::uint64_t now_ns) const;
  // When the next blink phase that the picture shows turns after `now_ns`, for a sleep to end
  // by; kNever when nothing on it blinks or it stands still.
  std::uint64_t next_turn_ns(std::uint64_t now_ns) const;

  // Every cell is drawn at the next draw: the picture was lost (the process was away, say).
  void redraw_all() { tracker_.redraw_all(); }
  // From now on every frame is drawn in the visible half of each blink, and no phase turns: the
  // last frame stays as it is, cursor and all, with nothing left to blink it.
  void stand_still() { standing_still_ = true; }
  // While held, the characters do not blink: cells with the blink bit show as in the visible
  // half. The cursor blinks as before.
  void hold_blink(bool held) { blink_held_ = held; }

 private:
  Phases phases_at_moment(std::uint64_t now_ns) const;

  PixelFormat format_;
  std::vector<std::uint32_t> pixels_;
  RedrawTracker tracker_;
  std::vector<std::uint16_t> damaged_;
  Phases phases_{};
  bool standing_still_ = false;
  bool blink_held_ = false;
};

}  // namespace console::raster
