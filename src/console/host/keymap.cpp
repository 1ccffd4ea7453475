#include "console/host/keymap.h"

#include "console/keys.h"

namespace console::host {

namespace {

namespace k = keys;

constexpr KeyStroke ext(std::uint8_t scan) { return k::extended(scan); }
constexpr KeyStroke fkey(int n) { return k::extended(k::function_key(n)); }

// The Space key has its scan code here; typed, it is a character like any other.
constexpr KeyStroke kSpaceKey{k::kSpace, 0x39};

// clang-format off
constexpr KeyRow kRows[] = {
//   name         stroke            with Ctrl        with Alt
    {"Enter",     k::kEnterKey},
    {"Esc",       k::kEscKey},
    {"Tab",       k::kTabKey},
    {"Backspace", k::kBackspaceKey},
    {"Space",     kSpaceKey},
    {"Up",        ext(k::kUp),      k::kCtrlUp,      k::kAltUp},
    {"Down",      ext(k::kDown),    k::kCtrlDown,    k::kAltDown},
    {"Left",      ext(k::kLeft),    k::kCtrlLeft,    k::kAltLeft},
    {"Right",     ext(k::kRight),   k::kCtrlRight,   k::kAltRight},
    {"Home",      ext(k::kHome),    k::kCtrlHome,    k::kAltHome},
    {"End",       ext(k::kEnd),     k::kCtrlEnd,     k::kAltEnd},
    {"PgUp",      ext(k::kPgUp),    k::kCtrlPgUp,    k::kAltPgUp},
    {"PgDn",      ext(k::kPgDn),    k::kCtrlPgDn,    k::kAltPgDn},
    {"Ins",       ext(k::kIns),     k::kCtrlIns,     k::kAltIns},
    {"Del",       ext(k::kDel),     k::kCtrlDel,     k::kAltDel},
    // F11 and F12 are left out: the keyboard service the program reads through has none.
    {"F1",        fkey(1)},
    {"F2",        fkey(2)},
    {"F3",        fkey(3)},
    {"F4",        fkey(4)},
    {"F5",        fkey(5)},
    {"F6",        fkey(6)},
    {"F7",        fkey(7)},
    {"F8",        fkey(8)},
    {"F9",        fkey(9)},
    {"F10",       fkey(10)},
};
// clang-format on

}  // namespace

std::span<const KeyRow> keymap() { return kRows; }

const KeyRow* key_named(std::string_view name) {
  for (const KeyRow& row : kRows) {
    if (row.name != nullptr && name == row.name) return &row;
  }
  return nullptr;
}

KeyStroke stroke_with(const KeyRow& row, bool ctrl, bool alt) {
  if (alt && row.alt_scan != 0) return k::extended(row.alt_scan);
  if (ctrl && row.ctrl_scan != 0) return k::extended(row.ctrl_scan);
  return row.stroke;
}

KeyPress key_press_of(const PressedKey& key, const KeyModifiers& modifiers) {
  const bool enter = key.row != nullptr && key.row->stroke.char_code == k::kEnter;
  if (modifiers.any_alt && enter) return KeyPress{KeyAction::kToggleFullscreen, {}, false};
  if (modifiers.ctrl && (key.letter == 'c' || key.pause)) {
    return KeyPress{KeyAction::kBreak, k::kBreakEntry, false};
  }
  if (key.row != nullptr) {
    // With Num Lock on, the keypad types digits and a point; its Enter stays Enter.
    const bool typed_by_keypad = key.keypad && modifiers.num_lock && key.row->stroke.char_code == 0;
    if (!typed_by_keypad) {
      return KeyPress{KeyAction::kKeystroke,
                      stroke_with(*key.row, modifiers.ctrl, modifiers.any_alt), false};
    }
  }
  if (modifiers.ctrl && !modifiers.chord_alt && key.letter >= 'a' && key.letter <= 'z') {
    return KeyPress{KeyAction::kKeystroke,
                    KeyStroke{static_cast<std::uint8_t>(key.letter - 'a' + 1), 0}, false};
  }
  if (modifiers.chord_alt) return KeyPress{KeyAction::kNone, {}, true};
  return KeyPress{KeyAction::kText, {}, false};
}

}  // namespace console::host
