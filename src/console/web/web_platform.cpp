#include "console/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/threading.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "console/host/system_clock.h"

namespace console::web {

static_assert(sizeof(PageFrame::rgba) == kPixelCount * sizeof(std::uint32_t));

WebPlatform::WebPlatform() : bridge_(page_bridge()) {
  // The page shows a blank screen until the program draws its first.
  publish(raster::blank_frame(), emscripten_get_now());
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

bool WebPlatform::wants_present() const { return screen_.wants_present(host::monotonic_ns()); }

void WebPlatform::sleep_until(std::uint64_t deadline_ns, bool /*for_key*/) {
  // A key put by the page wakes the wait whatever it waits for; a blink phase ends it too.
  const std::uint32_t seen = bridge_.keys.written.load();
  if (bridge_.keys.taken.load() != seen) return;
  const std::uint64_t now = host::monotonic_ns();
  deadline_ns = std::min(deadline_ns, screen_.next_turn_ns(now));
  if (deadline_ns <= now) return;
  emscripten_futex_wait(&bridge_.keys.written, seen, static_cast<double>(deadline_ns - now) / 1e6);
}

void WebPlatform::show(const Frame& frame, const Changes& changes) {
  const double started_ms = emscripten_get_now();
  if (screen_.draw(frame, changes, host::monotonic_ns()) == raster::PixelScreen::Drawn::kNothing) {
    return;
  }
  publish(frame, started_ms);
}

// The whole picture goes into the back frame, whose pixels are two frames old by now.
void WebPlatform::publish(const Frame& frame, double started_ms) {
  PageFrame& out = bridge_.back_frame();
  const std::span<const std::uint32_t> pixels = screen_.pixels();
  std::memcpy(out.rgba.data(), pixels.data(), out.rgba.size());
  const raster::Phases phases = screen_.phases();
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
  out.show_ms = out.published_ms - started_ms;
  bridge_.publish();
}

}  // namespace console::web
