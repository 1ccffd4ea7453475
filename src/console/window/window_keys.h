// What the window's keyboard events become in the keyboard buffer.
#pragma once

#include <SDL_keycode.h>

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "console/host/keymap.h"
#include "console/platform.h"

namespace console::window {

using host::KeyAction;
using host::KeyPress;

// The keymap's keys as SDL_GetKeyName spells them, and their twins on the numeric keypad, which
// give the key with Num Lock off (and its character, as text input, with Num Lock on). The keys
// left out (Space, the keypad's characters) arrive as text input.
struct SdlKeyName {
  const char* key;  // the keymap's name
  const char* sdl;
  const char* sdl_keypad;  // nullptr for none
};
std::span<const SdlKeyName> sdl_key_names();

// A key press by its layout-independent key code and the modifiers held, after the keymap's
// rule. Characters are left to text input, so the keyboard layout decides which character a key
// gives.
KeyPress key_press(SDL_Keycode key, Uint16 modifiers);

// The characters of one text input event (UTF-8) as keystrokes: each character the code page
// has, as its CP437 byte with scan code 0; other characters and malformed bytes are dropped.
void text_keystrokes(std::string_view utf8, std::vector<KeyStroke>& out);

}  // namespace console::window
