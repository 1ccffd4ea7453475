// What the window's keyboard events become in the keyboard buffer.
#pragma once

#include <SDL_keycode.h>

#include <optional>
#include <string_view>
#include <vector>

#include "console/platform.h"

namespace console::window {

// What a key press asks for, besides (or instead of) a keystroke.
enum class KeyAction {
  kNone,              // not a key of the PC keyboard here: dropped
  kKeystroke,         // `stroke` goes into the buffer
  kBreak,             // Ctrl-C or Ctrl-Break: the break entry and the break request
  kToggleFullscreen,  // Alt+Enter
  kText,              // the character comes as text input; nothing from the press itself
};

struct KeyPress {
  KeyAction action = KeyAction::kNone;
  KeyStroke stroke{};
  // The text input this press also produces is not a character of its own (Alt chords).
  bool swallow_text = false;
};

// A key press by its layout-independent key code and the modifiers held. Characters are left to
// text input, so the keyboard layout decides which character a key gives.
KeyPress key_press(SDL_Keycode key, Uint16 modifiers);

// The characters of one text input event (UTF-8) as keystrokes: each character the code page
// has, as its CP437 byte with scan code 0; other characters and malformed bytes are dropped.
void text_keystrokes(std::string_view utf8, std::vector<KeyStroke>& out);

}  // namespace console::window
