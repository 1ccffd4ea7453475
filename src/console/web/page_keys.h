// What the page's key presses become in the keyboard buffer.
#pragma once

#include <string_view>

#include "console/platform.h"

namespace console::web {

enum class PageKeyAction {
  kNone,              // not a key of the PC keyboard here: left to the browser
  kKeystroke,         // `stroke` goes into the buffer
  kBreak,             // Ctrl-C or Ctrl+Pause: the break entry and the break request
  kToggleFullscreen,  // Alt+Enter
};

struct PageKey {
  PageKeyAction action = PageKeyAction::kNone;
  KeyStroke stroke{};
};

// Modifier bits of a key press as the page passes them.
inline constexpr int kShift = 1, kCtrl = 2, kAlt = 4, kMeta = 8;

// A keydown by its `key` (what the layout makes of it: "a", "Enter", "ArrowUp") and `code` (the
// physical key: "KeyA", "Pause") strings.
PageKey page_key(std::string_view key, std::string_view code, int modifiers);

}  // namespace console::web
