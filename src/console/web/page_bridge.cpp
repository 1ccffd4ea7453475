#include "console/web/page_bridge.h"

#include <emscripten/threading.h>

#include <string_view>

#include "console/host/keymap.h"

namespace console::web {
namespace {

PageBridge g_bridge;

// The page's code reads these by their byte offsets.
static_assert(offsetof(PageBridge, middle) == 0);
static_assert(offsetof(PageBridge, bells) == 4);
static_assert(offsetof(PageBridge, frames) == 16);
static_assert(offsetof(PageFrame, sequence) == 0);
static_assert(offsetof(PageFrame, cursor_column) == 4);
static_assert(offsetof(PageFrame, cursor_row) == 8);
static_assert(offsetof(PageFrame, cursor_start) == 12);
static_assert(offsetof(PageFrame, cursor_end) == 13);
static_assert(offsetof(PageFrame, cursor_visible) == 14);
static_assert(offsetof(PageFrame, blink_phase_visible) == 15);
static_assert(offsetof(PageFrame, cursor_phase_visible) == 16);
static_assert(offsetof(PageFrame, published_ms) == 24);
static_assert(offsetof(PageFrame, cells) == 32);
static_assert(offsetof(PageFrame, rgba) == 4032);
static_assert(sizeof(PageFrame) == 4032 + kPixelCount * 4);

std::uint32_t encode(KeyRing::Entry entry) {
  return static_cast<std::uint32_t>(entry.kind) << 16 |
         static_cast<std::uint32_t>(entry.stroke.scan_code) << 8 | entry.stroke.char_code;
}

KeyRing::Entry decode(std::uint32_t word) {
  return KeyRing::Entry{static_cast<KeyRing::Kind>(word >> 16),
                        KeyStroke{static_cast<std::uint8_t>(word & 0xFF),
                                  static_cast<std::uint8_t>((word >> 8) & 0xFF)}};
}

}  // namespace

bool KeyRing::put(Entry entry) {
  const std::uint32_t at = written.load(std::memory_order_relaxed);
  if (at - taken.load(std::memory_order_acquire) >= kEntries) return false;
  entries[at % kEntries].store(encode(entry), std::memory_order_relaxed);
  written.store(at + 1, std::memory_order_release);
  // A program thread asleep until a key arrives watches `written`.
  emscripten_futex_wake(&written, 1);
  return true;
}

std::optional<KeyRing::Entry> KeyRing::take() {
  const std::uint32_t at = taken.load(std::memory_order_relaxed);
  if (at == written.load(std::memory_order_acquire)) return std::nullopt;
  const Entry entry = decode(entries[at % kEntries].load(std::memory_order_relaxed));
  taken.store(at + 1, std::memory_order_release);
  return entry;
}

void PageBridge::publish() {
  back = middle.exchange(back | kFresh, std::memory_order_acq_rel) & 3;
  emscripten_futex_wake(&middle, 1);
}

void PageBridge::ring() {
  bells.fetch_add(1, std::memory_order_relaxed);
  emscripten_futex_wake(&middle, 1);
}

PageBridge& page_bridge() { return g_bridge; }

}  // namespace console::web

extern "C" console::web::PageBridge* talvik_page_bridge() { return &console::web::g_bridge; }

extern "C" int talvik_page_key(const char* key, const char* code, int modifiers) {
  using console::host::KeyAction;
  using console::web::KeyRing;
  constexpr int kCtrl = 2, kAlt = 4, kMeta = 8;
  // Meta's chords are the browser's and the desktop's, never the reader's.
  if ((modifiers & kMeta) != 0) return 0;
  const console::host::KeyPress press =
      console::host::web_key_press(key, code, (modifiers & kCtrl) != 0, (modifiers & kAlt) != 0);
  switch (press.action) {
    case KeyAction::kKeystroke:
      console::web::g_bridge.keys.put({KeyRing::kKeystroke, press.stroke});
      return 1;
    case KeyAction::kBreak:
      console::web::g_bridge.keys.put({KeyRing::kBreak, press.stroke});
      return 1;
    case KeyAction::kToggleFullscreen: return 2;
    case KeyAction::kNone:
    case KeyAction::kText: return 0;
  }
  return 0;
}
