#include "console/window/window_keys.h"

#include "console/cp437.h"
#include "console/keys.h"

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

// Decodes one UTF-8 sequence at `at`, moving past it; nullopt for a malformed one, of which
// only the first byte is passed.
std::optional<char32_t> next_character(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  int length = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead >= 0xF5) return std::nullopt;
  char32_t ch = lead & (0x3F >> (length - 1));
  for (int i = 1; i < length; ++i) {
    if (at >= text.size()) return std::nullopt;
    const auto next = static_cast<unsigned char>(text[at]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    ch = (ch << 6) | (next & 0x3F);
    ++at;
  }
  const bool overlong = (length == 3 && ch < 0x800) || (length == 4 && ch < 0x10000);
  if (overlong || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return std::nullopt;
  return ch;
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
  std::size_t at = 0;
  while (at < utf8.size()) {
    const std::optional<char32_t> ch = next_character(utf8, at);
    if (!ch) continue;
    const std::optional<std::uint8_t> byte = cp437_from_unicode(*ch);
    if (byte && *byte >= 32) out.push_back(KeyStroke{*byte, 0});
  }
}

}  // namespace console::window
