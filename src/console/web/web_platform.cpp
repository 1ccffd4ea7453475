#include "console/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/threading.h>

#include <algorithm>

#include "console/host/system_clock.h"
#include "console/window/window_platform.h"

namespace console::web {
namespace {

using window::phases_at;

std::uint64_t until_next(std::uint64_t now, std::uint64_t half_period) {
  return (now / half_period + 1) * half_period - now;
}

}  // namespace

WebPlatform::WebPlatform() : bridge_(page_bridge()), pixels_(kPixelCount) {
  // The page shows a blank screen until the program draws its first.
  TextScreen blank{};
  blank.cells.fill(Cell{' ', 0x07});
  window::rasterise(Frame{blank, 1, 1, cursor_shape_}, drawn_phases_, pixels_);
  publish(Frame{blank, 1, 1, cursor_shape_}, drawn_phases_);
}

WebPlatform::~WebPlatform() = default;

void WebPlatform::bell() { bridge_.bells.fetch_add(1, std::memory_order_relaxed); }

void WebPlatform::service() {
  while (const std::optional<KeyRing::Entry> entry = bridge_.keys.take()) {
    if (entry->kind == KeyRing::kBreak) {
      keys().push_break();
    } else {
      keys().push(entry->stroke);
    }
  }
}

bool WebPlatform::wants_present() const {
  if (redraw_) return true;
  if (!needs_blink() || standing_still_) return false;
  const window::Phases now = phases_at(host::monotonic_ns());
  return (blinking_.any() && now.blink_visible != drawn_phases_.blink_visible) ||
         (cursor_shape_.visible && now.cursor_visible != drawn_phases_.cursor_visible);
}

void WebPlatform::sleep_until(std::uint64_t deadline_ns, bool /*for_key*/) {
  // A key put by the page wakes the wait whatever it waits for; a blink phase ends it too.
  const std::uint32_t seen = bridge_.keys.written.load();
  if (bridge_.keys.taken.load() != seen) return;
  const std::uint64_t now = host::monotonic_ns();
  if (needs_blink()) {
    deadline_ns = std::min(
        deadline_ns, now + until_next(now, cursor_shape_.visible ? window::kCursorHalfPeriodNs
                                                                 : window::kBlinkHalfPeriodNs));
  }
  if (deadline_ns <= now) return;
  emscripten_futex_wait(&bridge_.keys.written, seen, static_cast<double>(deadline_ns - now) / 1e6);
}

void WebPlatform::show(const Frame& frame, const Changes& changes) {
  const window::Phases phases =
      standing_still_ ? window::Phases{true, true} : phases_at(host::monotonic_ns());
  damaged_.clear();
  bool whole = false;
  if (redraw_) {
    redraw_ = false;
    whole = true;
    blinking_.reset();
    for (int offset = 0; offset < kCells; ++offset) {
      if (blinks(frame.screen.cells[offset].attribute)) blinking_.set(offset);
    }
  } else {
    for (const std::uint16_t offset : changes.cells) {
      blinking_.set(offset, blinks(frame.screen.cells[offset].attribute));
      damaged_.push_back(offset);
    }
    if (phases.blink_visible != drawn_phases_.blink_visible) {
      for (int offset = 0; offset < kCells; ++offset) {
        if (blinking_.test(offset)) damaged_.push_back(static_cast<std::uint16_t>(offset));
      }
    }
    const bool cursor_drawn_anew =
        changes.cursor || frame.cursor_shape != cursor_shape_ ||
        (frame.cursor_shape.visible && phases.cursor_visible != drawn_phases_.cursor_visible);
    if (cursor_drawn_anew) {
      damaged_.push_back(
          static_cast<std::uint16_t>(TextScreen::offset(cursor_column_, cursor_row_)));
      damaged_.push_back(
          static_cast<std::uint16_t>(TextScreen::offset(frame.cursor_column, frame.cursor_row)));
    }
  }
  cursor_column_ = frame.cursor_column;
  cursor_row_ = frame.cursor_row;
  cursor_shape_ = frame.cursor_shape;
  drawn_phases_ = phases;
  if (!whole && damaged_.empty()) return;
  if (whole) {
    window::rasterise(frame, phases, pixels_);
  } else {
    std::sort(damaged_.begin(), damaged_.end());
    damaged_.erase(std::unique(damaged_.begin(), damaged_.end()), damaged_.end());
    for (const std::uint16_t offset : damaged_) {
      window::rasterise_cell(frame, phases, offset % kColumns + 1, offset / kColumns + 1, pixels_);
    }
  }
  publish(frame, phases);
}

// The whole picture goes into the back frame, whose pixels are two frames old by now.
void WebPlatform::publish(const Frame& frame, window::Phases phases) {
  PageFrame& out = bridge_.back_frame();
  std::uint8_t* rgba = out.rgba.data();
  for (const std::uint32_t argb : pixels_) {
    *rgba++ = static_cast<std::uint8_t>(argb >> 16);
    *rgba++ = static_cast<std::uint8_t>(argb >> 8);
    *rgba++ = static_cast<std::uint8_t>(argb);
    *rgba++ = 0xFF;
  }
  out.sequence = ++published_;
  out.cells = frame.screen;
  out.cursor_column = frame.cursor_column;
  out.cursor_row = frame.cursor_row;
  out.cursor_start = frame.cursor_shape.start_line;
  out.cursor_end = frame.cursor_shape.end_line;
  out.cursor_visible = frame.cursor_shape.visible ? 1 : 0;
  out.blink_phase_visible = phases.blink_visible ? 1 : 0;
  out.cursor_phase_visible = phases.cursor_visible ? 1 : 0;
  out.published_ms = emscripten_get_now();
  bridge_.publish();
}

}  // namespace console::web
