// The ring the page's main thread hands keys and pointer actions to the program thread through,
// in the program's memory, each entry one word.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

#include "console/platform.h"

namespace console::web {

// Keys and pointer actions from the page's main thread to the program thread, which takes them
// when it polls, in the order they came. The main thread never waits on a lock: it writes one
// entry and advances `written`; the program advances `taken`. A full ring drops the entry, as a
// full keyboard buffer would.
struct KeyRing {
  static constexpr std::uint32_t kEntries = 64;
  enum Kind : std::uint32_t { kKeystroke = 1, kBreak = 2, kPointer = 3 };
  struct Entry {
    Kind kind;
    KeyStroke stroke{};
    PointerAction pointer{};  // of a kPointer entry: its cell within the screen
  };

  // Main thread. Whoever waits for `written` to change must be woken after it.
  bool put(Entry entry);
  // Program thread.
  std::optional<Entry> take();

  std::atomic<std::uint32_t> written{0};  // a wait that a key should end watches this word
  std::atomic<std::uint32_t> taken{0};
  std::array<std::atomic<std::uint32_t>, kEntries> entries{};
};

// One entry in one word, and back: its kind in the top byte; a keystroke's scan and character
// codes, or a pointer action's kind (2 bits), button (2), column (7) and row (5) below. A column
// or row out of those bits is clamped into them.
std::uint32_t encode(const KeyRing::Entry& entry);
KeyRing::Entry decode(std::uint32_t word);

}  // namespace console::web
