#include "console/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/threading.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "console/cp437.h"
#include "console/host/system_clock.h"

namespace console::web {

static_assert(sizeof(PageFrame::rgba) == kPixelCount * sizeof(std::uint32_t));

// The picture in ImageData's byte order, so that a publish is a copy.
WebPlatform::WebPlatform() : PixelHost(raster::PixelFormat::kRgbaBytes), bridge_(page_bridge()) {
  // The page shows a blank screen until the program draws its first.
  publish(raster::blank_frame(), host::monotonic_ns());
}

WebPlatform::~WebPlatform() = default;

void WebPlatform::bell() { bridge_.ring(); }

void WebPlatform::set_location(const Location& where) {
  location_ = PageFrame::kPlaced | std::uint32_t{where.section} << 8 | where.entry;
  const std::string title = utf8_from_cp437(where.title);
  // Cut before a character that would not fit whole with the zero after it.
  std::size_t length = std::min(title.size(), title_.size() - 1);
  while (length < title.size() && (static_cast<unsigned char>(title[length]) & 0xC0) == 0x80) {
    --length;
  }
  std::memcpy(title_.data(), title.data(), length);
  title_[length] = '\0';
}

void WebPlatform::set_meaning(const ScreenMeaning& meaning) {
  meaning_ = meaning_json(meaning);
  if (meaning_.size() > PageFrame::kMeaningBytes) {
    // Too long to go whole: the kind, the place and the heading still do.
    ScreenMeaning short_meaning = meaning;
    short_meaning.lines.clear();
    short_meaning.items.clear();
    short_meaning.pictures.clear();
    meaning_ = meaning_json(short_meaning);
  }
  ++meaning_sequence_;
}

void WebPlatform::service() {
  // Blinking characters hold still while the user asks for less motion.
  screen().hold_blink(reduced_motion());
  while (const std::optional<KeyRing::Entry> entry = bridge_.keys.take()) {
    switch (entry->kind) {
      case KeyRing::kBreak: keys().push_break(); break;
      case KeyRing::kPointer: take_pointer(entry->pointer); break;
      case KeyRing::kKeystroke: keys().push(entry->stroke); break;
    }
  }
}

std::optional<WaitMode> WebPlatform::wanted_wait() {
  switch (bridge_.wanted_wait.load(std::memory_order_relaxed)) {
    case PageBridge::kWaitBusy: return WaitMode::kBusy;
    case PageBridge::kWaitSleep: return WaitMode::kSleep;
    default: return std::nullopt;
  }
}

bool WebPlatform::reduced_motion() {
  return bridge_.reduced_motion.load(std::memory_order_relaxed) != 0;
}

void WebPlatform::sleep_until(std::uint64_t deadline_ns, bool /*for_key*/) {
  // A key put by the page wakes the wait whatever it waits for; a blink phase ends it too.
  const std::uint32_t seen = bridge_.keys.written.load();
  if (bridge_.keys.taken.load() != seen) return;
  const std::uint64_t ns = sleep_ns_until(deadline_ns);
  if (ns == 0) return;
  emscripten_futex_wait(&bridge_.keys.written, seen, static_cast<double>(ns) / 1e6);
}

// The whole picture goes into the back frame, whose pixels are two frames old by now.
void WebPlatform::publish(const Frame& frame, std::uint64_t started_ns) {
  PageFrame& out = bridge_.back_frame();
  std::memcpy(out.rgba.data(), screen().pixels().data(), out.rgba.size());
  const raster::Phases phases = screen().phases();
  out.sequence = ++published_;
  out.cells = frame.screen;
  out.location = location_;
  out.title = title_;
  // The back frame is two frames old: its meaning may be older still.
  if (out.meaning_sequence != meaning_sequence_) {
    out.meaning_sequence = meaning_sequence_;
    out.meaning_length = static_cast<std::uint32_t>(std::min(meaning_.size(), out.meaning.size()));
    std::memcpy(out.meaning.data(), meaning_.data(), out.meaning_length);
  }
  out.cursor_column = frame.cursor_column;
  out.cursor_row = frame.cursor_row;
  out.cursor_start = frame.cursor_shape.start_line;
  out.cursor_end = frame.cursor_shape.end_line;
  out.cursor_visible = frame.cursor_shape.visible ? 1 : 0;
  out.blink_phase_visible = phases.blink_visible ? 1 : 0;
  out.cursor_phase_visible = phases.cursor_visible ? 1 : 0;
  out.published_ms = emscripten_get_now();
  out.show_ms = static_cast<double>(host::monotonic_ns() - started_ns) / 1e6;
  bridge_.publish();
}

}  // namespace console::web
