/*
 * Passes entries from one writing thread to one reading thread through atomic words, without
 * locks. Each side advances its own count, and only after it has finished with the slot.
 */
#include "console/web/key_ring.h"

#include <algorithm>

namespace console::web {

std::uint32_t encode(const KeyRing::Entry& entry) {
  std::uint32_t payload = 0;
  if (entry.kind == KeyRing::kPointer) {
    const PointerAction& a = entry.pointer;
    // Button 1 pressed (kind 0) at column 80, row 25 gives 0x1A19. Unclamped, a negative column
    // would set the entry kind's bits as well.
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

bool KeyRing::put(Entry entry) {
  const std::uint32_t at = written.load(std::memory_order_relaxed);
  // The counts run on and wrap at 2^32; unsigned subtraction still gives the number waiting, and
  // 64 divides 2^32, so the slots stay in step.
  if (at - taken.load(std::memory_order_acquire) >= kEntries) return false;
  entries[at % kEntries].store(encode(entry), std::memory_order_relaxed);
  // Release, so a reader that sees the new count also sees the word stored before it.
  written.store(at + 1, std::memory_order_release);
  return true;
}

std::optional<KeyRing::Entry> KeyRing::take() {
  const std::uint32_t at = taken.load(std::memory_order_relaxed);
  if (at == written.load(std::memory_order_acquire)) return std::nullopt;
  const Entry entry = decode(entries[at % kEntries].load(std::memory_order_relaxed));
  // Comes after the word is read, because it lets the writer reuse the slot.
  taken.store(at + 1, std::memory_order_release);
  return entry;
}

}  // namespace console::web
