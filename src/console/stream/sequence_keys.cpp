#include "console/stream/sequence_keys.h"

#include "console/host/keymap.h"

namespace console::stream {

namespace {

// A key that only the terminal's application keypad sends as a sequence: "ESC O" and `ss3`.
constexpr SequenceKey keypad_character(char ch, char ss3) {
  return {nullptr, static_cast<std::uint8_t>(ch), {}, 0, {}, ss3, 0};
}

// clang-format off
constexpr SequenceKey kKeys[] = {
//   key          typed  control    CSI  CSI n ~  SS3  Linux
    // Only 13 is Enter, as on the PC: a line feed (10) is Ctrl+J, a key of its own.
    {"Enter",     0,     {13},      0,   {},      'M', 0},
    {"Esc",       0,     {27},      0,   {},      0,   0},
    {"Tab",       0,     {9},       0,   {},      0,   0},
    {"Backspace", 0,     {127, 8},  0,   {},      0,   0},
    {"Up",        0,     {},        'A', {},      'A', 0},
    {"Down",      0,     {},        'B', {},      'B', 0},
    {"Left",      0,     {},        'D', {},      'D', 0},
    {"Right",     0,     {},        'C', {},      'C', 0},
    {"Home",      0,     {},        'H', {1, 7},  'H', 0},
    {"End",       0,     {},        'F', {4, 8},  'F', 0},
    {"PgUp",      0,     {},        0,   {5},     0,   0},
    {"PgDn",      0,     {},        0,   {6},     0,   0},
    {"Ins",       0,     {},        0,   {2},     0,   0},
    {"Del",       0,     {},        0,   {3},     0,   0},
    // F1-F4 as "ESC [ final" only with the number 1 and modifiers ("ESC [ 1 ; 2 P"); the
    // decoder checks that. F11 and F12 are left out: the keyboard service the program reads
    // through has none.
    {"F1",        0,     {},        'P', {11},    'P', 'A'},
    {"F2",        0,     {},        'Q', {12},    'Q', 'B'},
    {"F3",        0,     {},        'R', {13},    'R', 'C'},
    {"F4",        0,     {},        'S', {14},    'S', 'D'},
    {"F5",        0,     {},        0,   {15},    0,   'E'},
    {"F6",        0,     {},        0,   {17},    0,   0},
    {"F7",        0,     {},        0,   {18},    0,   0},
    {"F8",        0,     {},        0,   {19},    0,   0},
    {"F9",        0,     {},        0,   {20},    0,   0},
    {"F10",       0,     {},        0,   {21},    0,   0},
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

// A key of the table with the keymap's row it names (nullptr for a keypad character).
struct Entry {
  const SequenceKey* key = nullptr;
  const host::KeyRow* row = nullptr;
};

// The table looked up by byte: the decoder asks for every control byte.
struct Index {
  std::array<Entry, 128> control{}, csi_final{}, ss3_final{}, linux_final{};
  std::array<Entry, 256> csi_number{};

  Index() {
    for (const SequenceKey& key : kKeys) {
      const Entry entry{&key, key.key != nullptr ? host::key_named(key.key) : nullptr};
      for (std::uint8_t byte : key.control_bytes) {
        if (byte != 0) control[byte] = entry;
      }
      for (std::uint8_t number : key.csi_numbers) {
        if (number != 0) csi_number[number] = entry;
      }
      if (key.csi_final != 0) csi_final[static_cast<std::uint8_t>(key.csi_final)] = entry;
      if (key.ss3_final != 0) ss3_final[static_cast<std::uint8_t>(key.ss3_final)] = entry;
      if (key.linux_final != 0) linux_final[static_cast<std::uint8_t>(key.linux_final)] = entry;
    }
  }
};

const Index& index() {
  static const Index built;
  return built;
}

Entry entry_of(const std::array<Entry, 128>& by_byte, std::uint32_t byte) {
  return byte < by_byte.size() ? by_byte[byte] : Entry{};
}

// The keystroke of `entry`, with the modifiers a terminal's parameter says: 1 plus a bit each for
// Shift (1), Alt (2), Ctrl (4), Meta (8).
std::optional<KeyStroke> stroke_of(const Entry& entry, std::uint32_t modifiers = 0) {
  if (entry.key == nullptr) return std::nullopt;
  if (entry.row == nullptr) return KeyStroke{entry.key->typed, 0};
  const std::uint32_t held = modifiers >= 2 ? modifiers - 1 : 0;
  return host::stroke_with(*entry.row, (held & 4) != 0, (held & 2) != 0);
}

}  // namespace

std::span<const SequenceKey> sequence_keys() { return kKeys; }

std::optional<KeyStroke> terminal_control_key(std::uint8_t byte) {
  return stroke_of(entry_of(index().control, byte));
}

std::optional<KeyStroke> csi_key(std::uint8_t final_byte, std::uint32_t number,
                                 std::uint32_t modifiers) {
  if (final_byte != '~') return stroke_of(entry_of(index().csi_final, final_byte), modifiers);
  if (number >= index().csi_number.size()) return std::nullopt;
  return stroke_of(index().csi_number[number], modifiers);
}

std::optional<KeyStroke> ss3_key(std::uint8_t final_byte, std::uint32_t modifiers) {
  return stroke_of(entry_of(index().ss3_final, final_byte), modifiers);
}

std::optional<KeyStroke> linux_console_key(std::uint8_t final_byte) {
  return stroke_of(entry_of(index().linux_final, final_byte));
}

}  // namespace console::stream
