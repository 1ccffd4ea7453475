/*
 * Turns SDL keyboard input into keystrokes along two paths. A key press is looked up by key code
 * in a map built from the name table, then handed with its modifiers to the keymap's rule, which
 * decides the result. Typed text skips the keymap and is converted character by character to CP437
 * bytes.
 */
#include "console/window/window_keys.h"

#include <SDL_keyboard.h>

#include <unordered_map>

#include "console/cp437.h"
#include "console/utf8.h"

namespace console::window {

namespace {

// clang-format off
constexpr SdlKeyName kSdlNames[] = {
    {"Enter", "Return",   "Keypad Enter"}, {"Esc",  "Escape",   nullptr},
    {"Tab",   "Tab",      nullptr},        {"Backspace", "Backspace", nullptr},
    {"Up",    "Up",       "Keypad 8"},     {"Down", "Down",     "Keypad 2"},
    {"Left",  "Left",     "Keypad 4"},     {"Right", "Right",   "Keypad 6"},
    {"Home",  "Home",     "Keypad 7"},     {"End",  "End",      "Keypad 1"},
    {"PgUp",  "PageUp",   "Keypad 9"},     {"PgDn", "PageDown", "Keypad 3"},
    {"Ins",   "Insert",   "Keypad 0"},     {"Del",  "Delete",   "Keypad ."},
    {"F1", "F1", nullptr}, {"F2", "F2", nullptr}, {"F3", "F3", nullptr}, {"F4", "F4", nullptr},
    {"F5", "F5", nullptr}, {"F6", "F6", nullptr}, {"F7", "F7", nullptr}, {"F8", "F8", nullptr},
    {"F9", "F9", nullptr}, {"F10", "F10", nullptr},
};
// clang-format on

// The keymap's keys by SDL key code, found once from the names SDL gives them.
const std::unordered_map<SDL_Keycode, host::PressedKey>& keys_by_code() {
  // Built at the first call and kept for the rest of the run, so the row pointers stored in it
  // must stay valid that long.
  static const auto map = [] {
    std::unordered_map<SDL_Keycode, host::PressedKey> by_code;
    for (const SdlKeyName& name : kSdlNames) {
      const host::KeyRow* row = host::key_named(name.key);
      if (row == nullptr) continue;
      by_code[SDL_GetKeyFromName(name.sdl)] = {row, false};
      if (name.sdl_keypad != nullptr) by_code[SDL_GetKeyFromName(name.sdl_keypad)] = {row, true};
    }
    // SDL gives SDLK_UNKNOWN for a name it does not recognise; left in, that entry would turn
    // every unidentified key into a named one.
    by_code.erase(SDLK_UNKNOWN);
    return by_code;
  }();
  return map;
}

}  // namespace

std::span<const SdlKeyName> sdl_key_names() { return kSdlNames; }

KeyPress key_press(SDL_Keycode key, Uint16 modifiers) {
  host::PressedKey pressed;
  if (const auto it = keys_by_code().find(key); it != keys_by_code().end()) pressed = it->second;
  // SDLK_c is 2 past SDLK_a, so it gives 'c'; Shift does not change the key code, so the letter is
  // always lower case.
  if (key >= SDLK_a && key <= SDLK_z) pressed.letter = static_cast<char>('a' + (key - SDLK_a));
  pressed.pause = key == SDLK_PAUSE || key == SDLK_CANCEL;
  const host::KeyModifiers held{
      .ctrl = (modifiers & KMOD_CTRL) != 0,
      // Left Alt only: on many layouts the right one is AltGr, which types characters.
      .chord_alt = (modifiers & KMOD_LALT) != 0,
      .any_alt = (modifiers & KMOD_ALT) != 0,
      .num_lock = (modifiers & KMOD_NUM) != 0,
  };
  return host::key_press_of(pressed, held);
}

void text_keystrokes(std::string_view utf8, std::vector<KeyStroke>& out) {
  decode_utf8(utf8, [&out](std::optional<char32_t> ch) {
    const std::optional<std::uint8_t> byte = ch ? cp437_from_unicode(*ch) : std::nullopt;
    // Appends without clearing, so the caller empties `out` between events. Control codes (below
    // 32) are dropped here; Enter, Tab and Esc come through key_press.
    if (byte && *byte >= 32) out.push_back(KeyStroke{*byte, 0});
  });
}

}  // namespace console::window
