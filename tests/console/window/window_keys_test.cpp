// The window's key presses and typed text as keyboard-buffer entries, the terminal's codes.
#include "console/window/window_keys.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include "console/keys.h"

namespace {

using console::KeyStroke;
using console::window::key_press;
using console::window::KeyAction;

// Feeds one key and one modifier mask at a time to key_press and checks the action, the stroke and
// whether the text that follows is to be swallowed. SDL reports a typed character separately from
// the key press, so kText means the press itself gives no stroke and the character is left to the
// text path.
TEST(WindowKeys, PressesGiveTheTerminalsCodes) {
  namespace keys = console::keys;
  struct Case {
    SDL_Keycode key;
    Uint16 modifiers;
    KeyAction action;
    // Holds a value only in the kKeystroke and kBreak rows; the others leave it empty and it is
    // not compared.
    KeyStroke stroke;
  };
  // Several rows differ from a neighbour in the modifier alone, which fixes how modifiers rank. Up
  // with left Ctrl and left Alt together must give kAltUp, not kCtrlUp, while Shift leaves Up
  // unchanged and Ctrl leaves F1 unchanged. Right Alt counts as Alt for Up and keypad Enter, yet
  // with q it leaves the key to text.
  const Case cases[] = {
      {SDLK_UP, 0, KeyAction::kKeystroke, keys::extended(keys::kUp)},
      {SDLK_PAGEDOWN, 0, KeyAction::kKeystroke, keys::extended(keys::kPgDn)},
      {SDLK_INSERT, 0, KeyAction::kKeystroke, keys::extended(keys::kIns)},
      {SDLK_DELETE, 0, KeyAction::kKeystroke, keys::extended(keys::kDel)},
      {SDLK_F1, 0, KeyAction::kKeystroke, keys::extended(keys::kF1)},
      {SDLK_F10, 0, KeyAction::kKeystroke, keys::extended(keys::kF10)},
      {SDLK_F11, 0, KeyAction::kText, {}},  // the PC's keyboard service has no F11 or F12
      {SDLK_KP_8, 0, KeyAction::kKeystroke, keys::extended(keys::kUp)},  // Num Lock off
      {SDLK_KP_8, KMOD_NUM, KeyAction::kText, {}},                       // on: the digit
      {SDLK_RETURN, 0, KeyAction::kKeystroke, keys::kEnterKey},
      {SDLK_KP_ENTER, 0, KeyAction::kKeystroke, keys::kEnterKey},
      {SDLK_KP_ENTER, KMOD_NUM, KeyAction::kKeystroke, keys::kEnterKey},
      {SDLK_KP_PERIOD, 0, KeyAction::kKeystroke, keys::extended(keys::kDel)},
      {SDLK_PAGEUP, 0, KeyAction::kKeystroke, keys::extended(keys::kPgUp)},
      {SDLK_ESCAPE, 0, KeyAction::kKeystroke, keys::kEscKey},
      {SDLK_BACKSPACE, 0, KeyAction::kKeystroke, keys::kBackspaceKey},
      {SDLK_TAB, 0, KeyAction::kKeystroke, keys::kTabKey},
      {SDLK_c, KMOD_LCTRL, KeyAction::kBreak, keys::kBreakEntry},
      {SDLK_PAUSE, KMOD_RCTRL, KeyAction::kBreak, keys::kBreakEntry},
      {SDLK_s, KMOD_LCTRL, KeyAction::kKeystroke, KeyStroke{keys::kCtrlS, 0}},
      {SDLK_q, KMOD_RCTRL, KeyAction::kKeystroke, KeyStroke{keys::kCtrlQ, 0}},
      {SDLK_RETURN, KMOD_LALT, KeyAction::kToggleFullscreen, {}},
      {SDLK_KP_ENTER, KMOD_RALT, KeyAction::kToggleFullscreen, {}},
      {SDLK_a, 0, KeyAction::kText, {}},
      {SDLK_q, KMOD_RALT, KeyAction::kText, {}},  // AltGr types a character of the layout
      {SDLK_j, KMOD_LCTRL, KeyAction::kKeystroke, KeyStroke{10, 0}},  // a line feed, not Enter
      // The cursor keys with Ctrl or Alt: the PC's codes for those chords, Alt before Ctrl.
      {SDLK_UP, KMOD_LCTRL, KeyAction::kKeystroke, keys::extended(keys::kCtrlUp)},
      {SDLK_UP, KMOD_LALT, KeyAction::kKeystroke, keys::extended(keys::kAltUp)},
      {SDLK_UP, KMOD_RALT, KeyAction::kKeystroke, keys::extended(keys::kAltUp)},
      {SDLK_UP, KMOD_LCTRL | KMOD_LALT, KeyAction::kKeystroke, keys::extended(keys::kAltUp)},
      {SDLK_UP, KMOD_LSHIFT, KeyAction::kKeystroke, keys::extended(keys::kUp)},
      {SDLK_DOWN, KMOD_RCTRL, KeyAction::kKeystroke, keys::extended(keys::kCtrlDown)},
      {SDLK_LEFT, KMOD_LALT, KeyAction::kKeystroke, keys::extended(keys::kAltLeft)},
      {SDLK_RIGHT, KMOD_LCTRL, KeyAction::kKeystroke, keys::extended(keys::kCtrlRight)},
      {SDLK_HOME, KMOD_LCTRL, KeyAction::kKeystroke, keys::extended(keys::kCtrlHome)},
      {SDLK_END, KMOD_LALT, KeyAction::kKeystroke, keys::extended(keys::kAltEnd)},
      {SDLK_PAGEUP, KMOD_LALT, KeyAction::kKeystroke, keys::extended(keys::kAltPgUp)},
      {SDLK_PAGEDOWN, KMOD_LCTRL, KeyAction::kKeystroke, keys::extended(keys::kCtrlPgDn)},
      {SDLK_INSERT, KMOD_LCTRL, KeyAction::kKeystroke, keys::extended(keys::kCtrlIns)},
      {SDLK_DELETE, KMOD_LALT, KeyAction::kKeystroke, keys::extended(keys::kAltDel)},
      {SDLK_KP_8, KMOD_LCTRL, KeyAction::kKeystroke, keys::extended(keys::kCtrlUp)},
      {SDLK_F1, KMOD_LCTRL, KeyAction::kKeystroke, keys::extended(keys::kF1)},
  };
  for (const Case& c : cases) {
    const auto press = key_press(c.key, c.modifiers);
    EXPECT_EQ(press.action, c.action) << c.key << " " << c.modifiers;
    if (c.action == KeyAction::kKeystroke || c.action == KeyAction::kBreak) {
      EXPECT_EQ(press.stroke.char_code, c.stroke.char_code) << c.key;
      EXPECT_EQ(press.stroke.scan_code, c.stroke.scan_code) << c.key;
    }
    // Holds for the whole table: a kText row with this flag set would lose its character.
    EXPECT_FALSE(press.swallow_text) << c.key;
  }
  // A left-Alt chord has no PC key, and its letter must not arrive as text either.
  const auto chord = key_press(SDLK_x, KMOD_LALT);
  // Right Alt with q gives kText in the table above, so for letters the two Alt keys cannot share
  // one check.
  EXPECT_EQ(chord.action, KeyAction::kNone);
  EXPECT_TRUE(chord.swallow_text);
}

// The window finds the keymap's keys by the names SDL gives them.
TEST(WindowKeys, TheWindowSpellsEveryKeyAsSdlDoes) {
  for (const console::window::SdlKeyName& names : console::window::sdl_key_names()) {
    EXPECT_NE(console::host::key_named(names.key), nullptr) << names.key;
    for (const char* name : {names.sdl, names.sdl_keypad}) {
      // An entry may lack one of the two spellings; its other name is still checked.
      if (name == nullptr) continue;
      const SDL_Keycode key = SDL_GetKeyFromName(name);
      EXPECT_NE(key, SDLK_UNKNOWN) << name;
      // SDL looks names up without regard to case, so finding the key is not enough. The name "a"
      // would be found but come back as "A", and only this round trip shows the difference.
      EXPECT_STREQ(SDL_GetKeyName(key), name);
    }
  }
}

TEST(WindowKeys, TextBecomesCodePage437Characters) {
  struct Case {
    const char* utf8;
    std::vector<std::uint8_t> codes;
  };
  // In the malformed row, 0xC3 announces a second byte but "(" is not a continuation byte, so 0xC3
  // is dropped and "(" kept. The closing 0xE2 0x82 lacks its third byte and gives nothing, and
  // decoding must stop at the terminating zero there.
  const Case cases[] = {
      {"a", {'a'}},
      {"é", {0x82}},
      {"ß½", {0xE1, 0xAB}},
      {"€x", {'x'}},                 // no such glyph: dropped
      {"\xC3(\xE2\x82", {'('}},      // malformed sequences cost only themselves
      {"\xF0\x9F\x98\x80!", {'!'}},  // outside the code page
  };
  for (const Case& c : cases) {
    // Starts empty for each case, so no strokes carry over from the one before.
    std::vector<KeyStroke> out;
    console::window::text_keystrokes(c.utf8, out);
    std::vector<std::uint8_t> codes;
    for (const KeyStroke& key : out) {
      // Typed text is marked by a scan code of 0, whichever key produced it.
      EXPECT_EQ(key.scan_code, 0) << c.utf8;
      codes.push_back(key.char_code);
    }
    // Compares order and count as well as values: a dropped character must leave no placeholder,
    // so "€x" gives exactly one code.
    EXPECT_EQ(codes, c.codes) << c.utf8;
  }
}

}  // namespace
