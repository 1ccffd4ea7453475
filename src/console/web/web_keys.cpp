#include "console/web/web_keys.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/utf8.h"

namespace console::web {

namespace {

using host::KeyAction;
using host::KeyPress;

// The keymap's keys by their KeyboardEvent.key, and the KeyboardEvent.code of their twins on the
// numeric keypad (Num Lock off; with it on, the keypad's keys come as their characters). Space
// and the keypad's characters come as characters.
struct WebName {
  const char* name;  // the keymap's
  const char* key;
  const char* keypad_code;
};

// clang-format off
constexpr WebName kWebNames[] = {
    {"Enter", "Enter",     "NumpadEnter"}, {"Esc",  "Escape",    nullptr},
    {"Tab",   "Tab",       nullptr},       {"Backspace", "Backspace", nullptr},
    {"Up",    "ArrowUp",   "Numpad8"},     {"Down", "ArrowDown", "Numpad2"},
    {"Left",  "ArrowLeft", "Numpad4"},     {"Right", "ArrowRight", "Numpad6"},
    {"Home",  "Home",      "Numpad7"},     {"End",  "End",       "Numpad1"},
    {"PgUp",  "PageUp",    "Numpad9"},     {"PgDn", "PageDown",  "Numpad3"},
    {"Ins",   "Insert",    "Numpad0"},     {"Del",  "Delete",    "NumpadDecimal"},
    {"F1", "F1", nullptr}, {"F2", "F2", nullptr}, {"F3", "F3", nullptr}, {"F4", "F4", nullptr},
    {"F5", "F5", nullptr}, {"F6", "F6", nullptr}, {"F7", "F7", nullptr}, {"F8", "F8", nullptr},
    {"F9", "F9", nullptr}, {"F10", "F10", nullptr},
};
// clang-format on

char ascii_lower(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch; }

// The browser's letter key: the layout's letter when it is one of a to z, else the key's place
// on the keyboard ("KeyA" to "KeyZ"), so Ctrl chords work on other alphabets too.
char web_letter(std::string_view key, std::string_view code) {
  if (key.size() == 1 && ascii_lower(key[0]) >= 'a' && ascii_lower(key[0]) <= 'z') {
    return ascii_lower(key[0]);
  }
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
    return ascii_lower(code[3]);
  }
  return 0;
}

// The key's text when it is one character of the code page.
std::optional<std::uint8_t> web_character(std::string_view key) {
  int characters = 0;
  std::optional<char32_t> only;
  decode_utf8(key, [&](std::optional<char32_t> ch) {
    ++characters;
    only = ch;
  });
  if (characters != 1 || !only) return std::nullopt;
  const std::optional<std::uint8_t> byte = cp437_from_unicode(*only);
  if (!byte || *byte < 32) return std::nullopt;
  return byte;
}

}  // namespace

KeyPress web_key_press(std::string_view key, std::string_view code, bool ctrl, bool alt) {
  host::PressedKey pressed;
  for (const WebName& name : kWebNames) {
    if (key == name.key) {
      pressed.row = host::key_named(name.name);
      pressed.keypad = name.keypad_code != nullptr && code == name.keypad_code;
      break;
    }
  }
  pressed.letter = web_letter(key, code);
  pressed.pause = key == "Pause" || key == "Cancel" || code == "Pause";
  // Ctrl and Alt together are AltGr, which types characters. The key already is what Num Lock
  // made of it.
  const host::KeyModifiers modifiers{ctrl && !alt, alt && !ctrl, alt, false};
  KeyPress press = host::key_press_of(pressed, modifiers);
  if (press.action == KeyAction::kText) {
    const std::optional<std::uint8_t> byte = web_character(key);
    press = byte ? KeyPress{KeyAction::kKeystroke, KeyStroke{*byte, 0}, false} : KeyPress{};
  }
  press.swallow_text = false;
  return press;
}

PageKey page_key(std::string_view key, std::string_view code, int modifiers) {
  constexpr int kCtrl = 2, kAlt = 4, kMeta = 8;
  // Meta's chords are the browser's and the desktop's, never the reader's.
  if ((modifiers & kMeta) != 0) return {};
  const KeyPress press =
      web_key_press(key, code, (modifiers & kCtrl) != 0, (modifiers & kAlt) != 0);
  switch (press.action) {
    case KeyAction::kKeystroke: return {1, KeyRing::Entry{KeyRing::kKeystroke, press.stroke, {}}};
    case KeyAction::kBreak: return {1, KeyRing::Entry{KeyRing::kBreak, press.stroke, {}}};
    case KeyAction::kToggleFullscreen: return {2, std::nullopt};
    case KeyAction::kNone:
    case KeyAction::kText: return {};
  }
  return {};
}

std::optional<KeyRing::Entry> page_pointer(int kind, int button, int column, int row) {
  if (kind < 0 || kind > 3 || button < 0 || button > 3) return std::nullopt;
  const PointerAction action{static_cast<PointerAction::Kind>(kind),
                             static_cast<std::uint8_t>(button), std::clamp(column, 1, 80),
                             std::clamp(row, 1, 25)};
  return KeyRing::Entry{KeyRing::kPointer, {}, action};
}

}  // namespace console::web
