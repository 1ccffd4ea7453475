#include "console/window/window_keys.h"

#include "console/cp437.h"
#include "console/keys.h"
#include "console/utf8.h"

namespace console::window {

namespace {

std::optional<std::uint8_t> extended_scan(SDL_Keycode key) {
  switch (key) {
    case SDLK_UP:
    case SDLK_KP_8: return keys::kUp;
    case SDLK_DOWN:
    case SDLK_KP_2: return keys::kDown;
    case SDLK_LEFT:
    case SDLK_KP_4: return keys::kLeft;
    case SDLK_RIGHT:
    case SDLK_KP_6: return keys::kRight;
    case SDLK_HOME:
    case SDLK_KP_7: return keys::kHome;
    case SDLK_END:
    case SDLK_KP_1: return keys::kEnd;
    case SDLK_PAGEUP:
    case SDLK_KP_9: return keys::kPgUp;
    case SDLK_PAGEDOWN:
    case SDLK_KP_3: return keys::kPgDn;
    case SDLK_INSERT:
    case SDLK_KP_0: return keys::kIns;
    case SDLK_DELETE:
    case SDLK_KP_PERIOD: return keys::kDel;
    default: break;
  }
  if (key >= SDLK_F1 && key <= SDLK_F10) return keys::function_key(key - SDLK_F1 + 1);
  return std::nullopt;
}

}  // namespace

KeyPress key_press(SDL_Keycode key, Uint16 modifiers) {
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  // Left Alt only: on many layouts the right one is AltGr, which types characters.
  const bool alt = (modifiers & KMOD_LALT) != 0;
  const bool keypad_digits = (modifiers & KMOD_NUM) != 0;

  // Either Alt with Enter: AltGr types nothing with Enter on any layout.
  if ((modifiers & KMOD_ALT) != 0 && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) {
    return KeyPress{KeyAction::kToggleFullscreen, {}, false};
  }
  if (ctrl && (key == SDLK_c || key == SDLK_PAUSE || key == SDLK_CANCEL)) {
    return KeyPress{KeyAction::kBreak, keys::kBreakEntry, false};
  }
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyPress{KeyAction::kKeystroke, keys::kEnterKey};
    case SDLK_ESCAPE: return KeyPress{KeyAction::kKeystroke, keys::kEscKey};
    case SDLK_BACKSPACE: return KeyPress{KeyAction::kKeystroke, keys::kBackspaceKey};
    case SDLK_TAB: return KeyPress{KeyAction::kKeystroke, keys::kTabKey};
    default: break;
  }
  // With Num Lock on, the keypad types digits and a point as text.
  const bool keypad = key >= SDLK_KP_1 && key <= SDLK_KP_PERIOD;
  if (!(keypad && keypad_digits)) {
    if (auto scan = extended_scan(key)) {
      return KeyPress{KeyAction::kKeystroke, keys::extended(*scan)};
    }
  }
  if (ctrl && !alt && key >= SDLK_a && key <= SDLK_z) {
    // Text input gives no characters for control codes; the terminal gives 1 to 26.
    return KeyPress{KeyAction::kKeystroke,
                    KeyStroke{static_cast<std::uint8_t>(key - SDLK_a + 1), 0}};
  }
  // An Alt chord has no PC key here, as in the terminal; its letter must not arrive as text.
  if (alt) return KeyPress{KeyAction::kNone, {}, true};
  return KeyPress{KeyAction::kText, {}, false};
}

void text_keystrokes(std::string_view utf8, std::vector<KeyStroke>& out) {
  decode_utf8(utf8, [&out](std::optional<char32_t> ch) {
    const std::optional<std::uint8_t> byte = ch ? cp437_from_unicode(*ch) : std::nullopt;
    if (byte && *byte >= 32) out.push_back(KeyStroke{*byte, 0});
  });
}

}  // namespace console::window
