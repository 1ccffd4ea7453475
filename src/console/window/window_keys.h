// What the window's keyboard events become in the keyboard buffer.
#pragma once

#include <SDL_keycode.h>

#include <optional>
#include <string_view>
#include <vector>

#include "console/host/keymap.h"
#include "console/platform.h"

namespace console::window {

using host::KeyAction;
using host::KeyPress;

// A key press by its layout-independent key code and the modifiers held, after the keymap's
// rule. Characters are left to text input, so the keyboard layout decides which character a key
// gives.
KeyPress key_press(SDL_Keycode key, Uint16 modifiers);

// The characters of one text input event (UTF-8) as keystrokes: each character the code page
// has, as its CP437 byte with scan code 0; other characters and malformed bytes are dropped.
void text_keystrokes(std::string_view utf8, std::vector<KeyStroke>& out);

}  // namespace console::window
