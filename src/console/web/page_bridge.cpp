/*
 * Carries input from the page to the program, and frames and bells the other way, without locks.
 * The two extern "C" functions turn page events into entries of the key ring, which take() hands
 * out in order. Frames change hands by swapping indices through `middle`, so no picture is copied.
 * Each side wakes the other through a futex on a word that the sleeper watches.
 */
#include "console/web/page_bridge.h"

#include <emscripten/threading.h>

#include <algorithm>
#include <string_view>

#include "console/host/keymap.h"

namespace console::web {
namespace {

PageBridge g_bridge;

// An entry in a word: its kind in the top byte; a keystroke's scan and character codes, or a
// pointer action's kind (2 bits), button (2), column (7) and row (5) below.
std::uint32_t encode(const KeyRing::Entry& entry) {
  std::uint32_t payload = 0;
  if (entry.kind == KeyRing::kPointer) {
    const PointerAction& a = entry.pointer;
    // Kind 0, button 1, column 10, row 5 give 1 << 12 | 10 << 5 | 5 = 0x1145. The clamps keep a
    // column or row from spilling into the neighbouring bits. decode() must use the same shifts.
    payload = static_cast<std::uint32_t>(a.kind) << 14 | (a.button & 3u) << 12 |
              static_cast<std::uint32_t>(std::clamp(a.column, 0, 127)) << 5 |
              static_cast<std::uint32_t>(std::clamp(a.row, 0, 31));
  } else {
    payload = static_cast<std::uint32_t>(entry.stroke.scan_code) << 8 | entry.stroke.char_code;
  }
  return static_cast<std::uint32_t>(entry.kind) << 24 | payload;
}

KeyRing::Entry decode(std::uint32_t word) {
  KeyRing::Entry entry{static_cast<KeyRing::Kind>(word >> 24)};
  if (entry.kind == KeyRing::kPointer) {
    entry.pointer = PointerAction{static_cast<PointerAction::Kind>((word >> 14) & 3),
                                  static_cast<std::uint8_t>((word >> 12) & 3),
                                  static_cast<int>((word >> 5) & 127), static_cast<int>(word & 31)};
  } else {
    entry.stroke = KeyStroke{static_cast<std::uint8_t>(word & 0xFF),
                             static_cast<std::uint8_t>((word >> 8) & 0xFF)};
  }
  return entry;
}

}  // namespace

bool KeyRing::put(Entry entry) {
  const std::uint32_t at = written.load(std::memory_order_relaxed);
  // Both counters run on without being reset, and their unsigned difference stays right when they
  // wrap. With 70 written and 6 taken, 64 entries wait: the ring is full, and slot 70 % 64 = 6
  // still holds the oldest.
  if (at - taken.load(std::memory_order_acquire) >= kEntries) return false;
  entries[at % kEntries].store(encode(entry), std::memory_order_relaxed);
  // The release pairs with the acquire in take(): whoever sees the new count also sees the entry
  // stored before it.
  written.store(at + 1, std::memory_order_release);
  // A program thread asleep until a key arrives watches `written`.
  emscripten_futex_wake(&written, 1);
  return true;
}

std::optional<KeyRing::Entry> KeyRing::take() {
  const std::uint32_t at = taken.load(std::memory_order_relaxed);
  if (at == written.load(std::memory_order_acquire)) return std::nullopt;
  const Entry entry = decode(entries[at % kEntries].load(std::memory_order_relaxed));
  // Advanced only after the entry is read, because from here on put() may reuse the slot.
  taken.store(at + 1, std::memory_order_release);
  return entry;
}

void PageBridge::publish() {
  // The first call puts 2 | kFresh = 6 in the middle and gets frame 1 back. If the page has not
  // taken the last frame, that one comes back still marked fresh, to be overwritten unseen; the
  // mask drops the mark.
  back = middle.exchange(back | kFresh, std::memory_order_acq_rel) & 3;
  emscripten_futex_wake(&middle, 1);
}

void PageBridge::ring() {
  bells.fetch_add(1, std::memory_order_relaxed);
  // The page sleeps on `middle`, so the wake goes there although its value stays the same; only
  // `bells` tells that a bell rang.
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
      console::web::g_bridge.keys.put({KeyRing::kKeystroke, press.stroke, {}});
      return 1;
    case KeyAction::kBreak:
      console::web::g_bridge.keys.put({KeyRing::kBreak, press.stroke, {}});
      return 1;
    case KeyAction::kToggleFullscreen: return 2;
    case KeyAction::kNone:
    case KeyAction::kText: return 0;
  }
  return 0;
}

extern "C" int talvik_page_pointer(int kind, int button, int column, int row) {
  using console::PointerAction;
  using console::web::KeyRing;
  // Checked before the cast and the packing: kind and button have two bits each in an entry. A
  // cell off the screen is moved to the nearest edge instead, so column 0 becomes 1.
  if (kind < 0 || kind > 3 || button < 0 || button > 3) return 0;
  const PointerAction action{static_cast<PointerAction::Kind>(kind),
                             static_cast<std::uint8_t>(button), std::clamp(column, 1, 80),
                             std::clamp(row, 1, 25)};
  return console::web::g_bridge.keys.put({KeyRing::kPointer, {}, action}) ? 1 : 0;
}
