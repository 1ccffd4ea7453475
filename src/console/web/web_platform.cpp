#include "console/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/threading.h>

#include <algorithm>
#include <optional>

#include "console/host/system_clock.h"

namespace console::web {

using window::phases_at;

WebPlatform::WebPlatform() : bridge_(page_bridge()), pixels_(kPixelCount) {
  // The page shows a blank screen until the program draws its first.
  TextScreen blank{};
  blank.cells.fill(kBlankCell);
  const Frame frame{blank, 1, 1, CursorShape{1, 0, false}};
  window::rasterise(frame, window::Phases{}, pixels_);
  publish(frame, window::Phases{});
}

WebPlatform::~WebPlatform() = default;

void WebPlatform::bell() { bridge_.ring(); }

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
  if (redraw_.redraw_pending()) return true;
  if (!redraw_.needs_blink() || standing_still_) return false;
  return redraw_.phase_turned(phases_at(host::monotonic_ns()));
}

void WebPlatform::sleep_until(std::uint64_t deadline_ns, bool /*for_key*/) {
  // A key put by the page wakes the wait whatever it waits for; a blink phase ends it too.
  const std::uint32_t seen = bridge_.keys.written.load();
  if (bridge_.keys.taken.load() != seen) return;
  const std::uint64_t now = host::monotonic_ns();
  if (redraw_.needs_blink()) deadline_ns = std::min(deadline_ns, redraw_.next_phase_turn_ns(now));
  if (deadline_ns <= now) return;
  emscripten_futex_wait(&bridge_.keys.written, seen, static_cast<double>(deadline_ns - now) / 1e6);
}

void WebPlatform::show(const Frame& frame, const Changes& changes) {
  const window::Phases phases =
      standing_still_ ? window::Phases{true, true} : phases_at(host::monotonic_ns());
  if (redraw_.take(frame, changes, phases, damaged_)) {
    window::rasterise(frame, phases, pixels_);
  } else if (damaged_.empty()) {
    return;
  } else {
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
