// The one keymap: the PC keys the presentations deliver by name, each with its keystroke and its
// chords, and the one rule for what a key press with modifiers asks. Whatever names keys its own
// way (SDL, a browser, a terminal's sequences) keeps its names in its own folder, by the keymap's
// names.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "console/platform.h"

namespace console::host {

// One PC key. Chords a key does not have are 0.
struct KeyRow {
  // The key's name in scripts and in the presentations' tables ("Enter", "PgUp", "F1").
  const char* name;
  // What the keyboard buffer holds for the key.
  KeyStroke stroke;
  // The scan codes the key gives with Ctrl and with Alt held (the cursor keys); 0 where the PC
  // gives the key's own code.
  std::uint8_t ctrl_scan = 0;
  std::uint8_t alt_scan = 0;
};

// Every row, in the order "Enter Esc Tab Backspace Space Up Down Left Right Home End PgUp PgDn
// Ins Del F1 ... F10".
std::span<const KeyRow> keymap();

// The row of a key by its name; nullptr when no key has it.
const KeyRow* key_named(std::string_view name);

// The keystroke of `row` pressed with Ctrl or Alt (or both) held: the PC's code for that chord
// where it has one, Alt before Ctrl as the PC's keyboard handler looks; else the key's own.
KeyStroke stroke_with(const KeyRow& row, bool ctrl, bool alt);

// What a key press asks for, besides (or instead of) a keystroke.
enum class KeyAction {
  kNone,              // not a key of the PC keyboard here: dropped
  kKeystroke,         // `stroke` goes into the buffer
  kBreak,             // Ctrl-C or Ctrl-Break: the break entry and the break request
  kToggleFullscreen,  // Alt+Enter
  kText,              // the key types a character, which comes as text
};

struct KeyPress {
  KeyAction action = KeyAction::kNone;
  KeyStroke stroke{};
  // The text input this press also produces is not a character of its own (Alt chords).
  bool swallow_text = false;
};

// Which key was pressed, as a presentation identifies it.
struct PressedKey {
  const KeyRow* row = nullptr;  // one of the keymap's keys
  bool keypad = false;          // the row's twin on the numeric keypad
  char letter = 0;              // 'a' to 'z' for a letter key
  bool pause = false;           // Pause (Break, with Ctrl) or Cancel
};

struct KeyModifiers {
  bool ctrl = false;
  bool chord_alt = false;  // an Alt that makes chords (not AltGr, which types characters)
  bool any_alt = false;    // any Alt, AltGr among them
  bool num_lock = false;   // the keypad types its characters
};

// The rule every presentation follows: Alt+Enter toggles full screen; Ctrl-C and Ctrl+Pause are
// the break; a key of the keymap gives its keystroke (the keypad's twins only with Num Lock off,
// but Enter always), with Ctrl or Alt the PC's code for the chord (stroke_with); Ctrl with a
// letter gives its control code (1 to 26), since text input has no characters for those; any
// other Alt chord gives nothing, and its letter must not arrive as text either; everything else
// types a character.
KeyPress key_press_of(const PressedKey& key, const KeyModifiers& modifiers);

}  // namespace console::host
