#include "console/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/threading.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "console/host/system_clock.h"

namespace console::web {
namespace {

// Character blink at the PC's rate (about 1.9 Hz); the cursor blinks twice as fast.
constexpr std::uint64_t kBlinkHalfPeriodNs = 266'666'667;
constexpr std::uint64_t kCursorHalfPeriodNs = kBlinkHalfPeriodNs / 2;
// How long a wait for a key sleeps at most before it looks again.
constexpr std::uint64_t kWaitSliceNs = 50'000'000;

constexpr window::Phases phases_at(std::uint64_t now_ns) {
  return window::Phases{(now_ns / kBlinkHalfPeriodNs) % 2 == 0,
                        (now_ns / kCursorHalfPeriodNs) % 2 == 0};
}

std::uint64_t next_multiple(std::uint64_t now, std::uint64_t period) {
  return (now / period + 1) * period;
}

struct alignas(64) TickWord {
  std::atomic<std::uint16_t> ticks{0};
};
TickWord g_ticks;
constexpr double kSecondsPerTick = 65536.0 / 1193182.0;

}  // namespace

WebPlatform::WebPlatform() : bridge_(page_bridge()), pixels_(kPixelCount) {
  ticker_ = std::thread([this] {
    using namespace std::chrono;
    const auto start = steady_clock::now();
    for (std::uint64_t k = 1; ticking_.load(std::memory_order_relaxed); ++k) {
      std::this_thread::sleep_until(start + duration_cast<steady_clock::duration>(duration<double>(
                                                static_cast<double>(k) * kSecondsPerTick)));
      g_ticks.ticks.fetch_add(1, std::memory_order_relaxed);
    }
  });
  screen_.cells.fill(Cell{' ', 0x07});
  show();
}

WebPlatform::~WebPlatform() {
  ticking_.store(false);
  if (ticker_.joinable()) ticker_.join();
}

std::uint16_t WebPlatform::tick_count() { return g_ticks.ticks.load(std::memory_order_relaxed); }

const std::atomic<std::uint16_t>* WebPlatform::tick_counter() { return &g_ticks.ticks; }

std::uint64_t WebPlatform::monotonic_ns() { return host::monotonic_ns(); }

Date WebPlatform::date() { return host::local_date(); }

Time WebPlatform::time() { return host::local_time(); }

const char* const* WebPlatform::environment() { return host::process_environment(); }

void WebPlatform::bell() { bridge_.bells.fetch_add(1, std::memory_order_relaxed); }

bool WebPlatform::phase_changed(std::uint64_t now) const {
  const window::Phases phases = phases_at(now);
  return (has_blink_ && phases.blink_visible != shown_phases_.blink_visible) ||
         (cursor_shape_.visible && phases.cursor_visible != shown_phases_.cursor_visible);
}

void WebPlatform::service() {
  while (const std::optional<KeyRing::Entry> entry = bridge_.keys.take()) {
    if (entry->kind == KeyRing::kBreak) {
      keys_.push_break();
    } else {
      keys_.push(entry->stroke);
    }
  }
  if (phase_changed(host::monotonic_ns())) show();
}

void WebPlatform::show() {
  const std::uint64_t now = host::monotonic_ns();
  const window::Phases phases = phases_at(now);
  const Frame frame{screen_, cursor_column_, cursor_row_, cursor_shape_};
  window::rasterise(frame, phases, pixels_);
  PageFrame& out = bridge_.back_frame();
  std::uint8_t* rgba = out.rgba.data();
  for (const std::uint32_t argb : pixels_) {
    *rgba++ = static_cast<std::uint8_t>(argb >> 16);
    *rgba++ = static_cast<std::uint8_t>(argb >> 8);
    *rgba++ = static_cast<std::uint8_t>(argb);
    *rgba++ = 0xFF;
  }
  out.sequence = ++published_;
  out.cells = screen_;
  out.cursor_column = cursor_column_;
  out.cursor_row = cursor_row_;
  out.cursor_start = cursor_shape_.start_line;
  out.cursor_end = cursor_shape_.end_line;
  out.cursor_visible = cursor_shape_.visible ? 1 : 0;
  out.blink_phase_visible = phases.blink_visible ? 1 : 0;
  out.cursor_phase_visible = phases.cursor_visible ? 1 : 0;
  out.published_ms = emscripten_get_now();
  bridge_.publish();
  shown_phases_ = phases;
}

void WebPlatform::present(const Frame& frame, bool changed) {
  if (changed) {
    bool dirty = false;
    if (std::memcmp(frame.screen.cells.data(), screen_.cells.data(), sizeof screen_.cells) != 0) {
      screen_ = frame.screen;
      has_blink_ = std::any_of(screen_.cells.begin(), screen_.cells.end(),
                               [](const Cell& cell) { return blinks(cell.attribute); });
      dirty = true;
    }
    const bool cursor_moved =
        frame.cursor_shape.visible &&
        (frame.cursor_column != cursor_column_ || frame.cursor_row != cursor_row_);
    if (cursor_moved || frame.cursor_shape != cursor_shape_) {
      cursor_column_ = frame.cursor_column;
      cursor_row_ = frame.cursor_row;
      cursor_shape_ = frame.cursor_shape;
      dirty = true;
    }
    if (dirty) show();
  }
  service();
}

bool WebPlatform::keystroke_waiting() {
  service();
  return keys_.waiting();
}

void WebPlatform::sleep_until(std::uint64_t deadline_ns) {
  const std::uint32_t seen = bridge_.keys.written.load();
  if (bridge_.keys.taken.load() != seen) return;
  const std::uint64_t now = host::monotonic_ns();
  if (deadline_ns <= now) return;
  emscripten_futex_wait(&bridge_.keys.written, seen, static_cast<double>(deadline_ns - now) / 1e6);
}

KeyStroke WebPlatform::wait_keystroke() {
  for (;;) {
    service();
    if (std::optional<KeyStroke> key = keys_.pop()) return *key;
    const std::uint64_t now = host::monotonic_ns();
    std::uint64_t deadline = now + kWaitSliceNs;
    if (cursor_shape_.visible)
      deadline = std::min(deadline, next_multiple(now, kCursorHalfPeriodNs));
    if (has_blink_) deadline = std::min(deadline, next_multiple(now, kBlinkHalfPeriodNs));
    sleep_until(deadline);
  }
}

bool WebPlatform::take_break_request() {
  service();
  return keys_.take_break_request();
}

}  // namespace console::web
