// What a browser's keydown events become in the keyboard buffer.
#pragma once

#include <optional>
#include <string_view>

#include "console/host/keymap.h"
#include "console/web/key_ring.h"

namespace console::web {

// A browser's keydown event, by its KeyboardEvent key and code and whether Ctrl and Alt were
// held (both at once is AltGr), after the keymap's rule. Characters, which come in `key` too, are
// turned into their CP437 byte; a character the code page lacks, and a key the PC keyboard has
// not, give kNone. Never kText, so the page has nothing more to wait for.
host::KeyPress web_key_press(std::string_view key, std::string_view code, bool ctrl, bool alt);

// A keydown the page hands on (talvik_page_key): its `modifiers` are 1 Shift, 2 Ctrl, 4 Alt,
// 8 Meta. `answer` tells the page what to do with the event: 0 nothing (the browser may act on
// it), 1 nothing more (the reader took it), 2 toggle full screen; `entry` is what goes into the
// ring, if anything.
struct PageKey {
  int answer = 0;
  std::optional<KeyRing::Entry> entry;
};
PageKey page_key(std::string_view key, std::string_view code, int modifiers);

// A pointer action the page hands on (talvik_page_pointer): `kind` 0 a press, 1 a release, 2 the
// wheel up, 3 down; `button` 0 to 3; the cell is kept within the screen. Nothing for a kind or
// button out of range.
std::optional<KeyRing::Entry> page_pointer(int kind, int button, int column, int row);

}  // namespace console::web
