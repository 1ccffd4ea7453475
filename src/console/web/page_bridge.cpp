#include "console/web/page_bridge.h"

#include <emscripten/threading.h>

#include <string_view>

#include "console/host/keymap.h"

namespace console::web {
namespace {

PageBridge g_bridge;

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
