#include "console/host/keymap.h"

#include "console/keys.h"

namespace console::host {

namespace {

namespace k = keys;

constexpr KeyStroke ext(std::uint8_t scan) { return k::extended(scan); }
constexpr KeyStroke fkey(int n) { return k::extended(k::function_key(n)); }
constexpr KeyStroke typed(char ch) { return KeyStroke{static_cast<std::uint8_t>(ch), 0}; }

// A key that only the terminal's application keypad sends as a sequence: "ESC O" and `ss3`.
constexpr KeyRow keypad_character(char ch, char ss3) {
  return {nullptr, typed(ch), {}, 0, {}, ss3, 0};
}

// The Space key has its scan code here; typed, it is a character like any other.
constexpr KeyStroke kSpaceKey{k::kSpace, 0x39};

// clang-format off
constexpr KeyRow kRows[] = {
//   name         stroke
//                control    CSI  CSI n ~  SS3  Linux  with Ctrl  with Alt
    // Only 13 is Enter, as on the PC: a line feed (10) is Ctrl+J, a key of its own.
    {"Enter",     k::kEnterKey,
                  {13},      0,   {},      'M', 0},
    {"Esc",       k::kEscKey,
                  {27},      0,   {},      0,   0},
    {"Tab",       k::kTabKey,
                  {9},       0,   {},      0,   0},
    {"Backspace", k::kBackspaceKey,
                  {127, 8},  0,   {},      0,   0},
    {"Space",     kSpaceKey,
                  {},        0,   {},      0,   0},
    {"Up",        ext(k::kUp),
                  {},        'A', {},      'A', 0, k::kCtrlUp, k::kAltUp},
    {"Down",      ext(k::kDown),
                  {},        'B', {},      'B', 0, k::kCtrlDown, k::kAltDown},
    {"Left",      ext(k::kLeft),
                  {},        'D', {},      'D', 0, k::kCtrlLeft, k::kAltLeft},
    {"Right",     ext(k::kRight),
                  {},        'C', {},      'C', 0, k::kCtrlRight, k::kAltRight},
    {"Home",      ext(k::kHome),
                  {},        'H', {1, 7},  'H', 0, k::kCtrlHome, k::kAltHome},
    {"End",       ext(k::kEnd),
                  {},        'F', {4, 8},  'F', 0, k::kCtrlEnd, k::kAltEnd},
    {"PgUp",      ext(k::kPgUp),
                  {},        0,   {5},     0,   0, k::kCtrlPgUp, k::kAltPgUp},
    {"PgDn",      ext(k::kPgDn),
                  {},        0,   {6},     0,   0, k::kCtrlPgDn, k::kAltPgDn},
    {"Ins",       ext(k::kIns),
                  {},        0,   {2},     0,   0, k::kCtrlIns, k::kAltIns},
    {"Del",       ext(k::kDel),
                  {},        0,   {3},     0,   0, k::kCtrlDel, k::kAltDel},
    // F1-F4 as "ESC [ final" only with the number 1 and modifiers ("ESC [ 1 ; 2 P"); the
    // decoder checks that. F11 and F12 are left out: the keyboard service the program reads
    // through has none.
    {"F1",        fkey(1),
                  {},        'P', {11},    'P', 'A'},
    {"F2",        fkey(2),
                  {},        'Q', {12},    'Q', 'B'},
    {"F3",        fkey(3),
                  {},        'R', {13},    'R', 'C'},
    {"F4",        fkey(4),
                  {},        'S', {14},    'S', 'D'},
    {"F5",        fkey(5),
                  {},        0,   {15},    0,   'E'},
    {"F6",        fkey(6),
                  {},        0,   {17},    0,   0},
    {"F7",        fkey(7),
                  {},        0,   {18},    0,   0},
    {"F8",        fkey(8),
                  {},        0,   {19},    0,   0},
    {"F9",        fkey(9),
                  {},        0,   {20},    0,   0},
    {"F10",       fkey(10),
                  {},        0,   {21},    0,   0},
    // The numeric keypad in the terminal's application mode; elsewhere its characters come as
    // text, like any other.
    keypad_character('0', 'p'), keypad_character('1', 'q'), keypad_character('2', 'r'),
    keypad_character('3', 's'), keypad_character('4', 't'), keypad_character('5', 'u'),
    keypad_character('6', 'v'), keypad_character('7', 'w'), keypad_character('8', 'x'),
    keypad_character('9', 'y'), keypad_character('*', 'j'), keypad_character('+', 'k'),
    keypad_character('-', 'm'), keypad_character('.', 'n'), keypad_character('/', 'o'),
    keypad_character('=', 'X'),
};
// clang-format on

// The terminal's identities, looked up by byte: the decoder asks for every control byte.
struct TerminalIndex {
  std::array<const KeyRow*, 128> control{}, csi_final{}, ss3_final{}, linux_final{};
  std::array<const KeyRow*, 256> csi_number{};

  TerminalIndex() {
    for (const KeyRow& row : kRows) {
      for (std::uint8_t byte : row.control_bytes) {
        if (byte != 0) control[byte] = &row;
      }
      for (std::uint8_t number : row.csi_numbers) {
        if (number != 0) csi_number[number] = &row;
      }
      if (row.csi_final != 0) csi_final[static_cast<std::uint8_t>(row.csi_final)] = &row;
      if (row.ss3_final != 0) ss3_final[static_cast<std::uint8_t>(row.ss3_final)] = &row;
      if (row.linux_final != 0) linux_final[static_cast<std::uint8_t>(row.linux_final)] = &row;
    }
  }
};

const TerminalIndex& terminal_index() {
  static const TerminalIndex index;
  return index;
}

const KeyRow* row_of(const std::array<const KeyRow*, 128>& by_byte, std::uint32_t byte) {
  return byte < by_byte.size() ? by_byte[byte] : nullptr;
}

std::optional<KeyStroke> stroke_of(const std::array<const KeyRow*, 128>& by_byte,
                                   std::uint32_t byte) {
  if (const KeyRow* row = row_of(by_byte, byte)) return row->stroke;
  return std::nullopt;
}

// A terminal's modifier parameter: 1 plus a bit each for Shift (1), Alt (2), Ctrl (4), Meta (8).
KeyStroke modified(const KeyRow& row, std::uint32_t modifiers) {
  const std::uint32_t held = modifiers >= 2 ? modifiers - 1 : 0;
  return stroke_with(row, (held & 4) != 0, (held & 2) != 0);
}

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

std::optional<KeyStroke> terminal_control_key(std::uint8_t byte) {
  return stroke_of(terminal_index().control, byte);
}

std::optional<KeyStroke> csi_key(std::uint8_t final_byte, std::uint32_t number,
                                 std::uint32_t modifiers) {
  const TerminalIndex& index = terminal_index();
  const KeyRow* row = nullptr;
  if (final_byte != '~') {
    row = row_of(index.csi_final, final_byte);
  } else if (number < index.csi_number.size()) {
    row = index.csi_number[number];
  }
  if (row == nullptr) return std::nullopt;
  return modified(*row, modifiers);
}

std::optional<KeyStroke> ss3_key(std::uint8_t final_byte, std::uint32_t modifiers) {
  const KeyRow* row = row_of(terminal_index().ss3_final, final_byte);
  if (row == nullptr) return std::nullopt;
  return modified(*row, modifiers);
}

std::optional<KeyStroke> linux_console_key(std::uint8_t final_byte) {
  return stroke_of(terminal_index().linux_final, final_byte);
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
