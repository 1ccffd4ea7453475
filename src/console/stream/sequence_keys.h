// The keys a byte stream names by what a terminal sends for them: control bytes, control
// sequences ("ESC [ ..."), SS3 sequences ("ESC O ...") and the Linux console's F1-F5.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "console/platform.h"

namespace console::stream {

// What a terminal sends for one key. `key` is the keymap's name of the key; nullptr for the
// characters of the numeric keypad (`typed`), which only the application keypad sends as
// sequences. Identities a key does not have are empty or 0.
struct SequenceKey {
  const char* key;
  std::uint8_t typed;
  // Control bytes; the final byte of "ESC [ parameters final"; the numbers n of "ESC [ n ~"; the
  // final of "ESC O final" (SS3, the application modes of the cursor keys and the keypad); the
  // final of "ESC [ [ final" (the Linux console's F1-F5).
  std::array<std::uint8_t, 2> control_bytes;
  char csi_final;
  std::array<std::uint8_t, 2> csi_numbers;
  char ss3_final;
  char linux_final;
};

// Every key a terminal sends something for.
std::span<const SequenceKey> sequence_keys();

// The key a control byte, a control sequence or an SS3 sequence stands for. `csi_key` takes the
// final byte and, for "~", the first number; `modifiers` is the parameter a terminal adds for the
// modifiers held (xterm's "ESC [ 1 ; 5 A" for Ctrl+Up: 1 plus 1 for Shift, 2 for Alt, 4 for
// Ctrl), 0 or 1 for none: with Ctrl or Alt, the PC's code for the chord (host::stroke_with).
// Shift, and Meta, change nothing.
std::optional<KeyStroke> terminal_control_key(std::uint8_t byte);
std::optional<KeyStroke> csi_key(std::uint8_t final_byte, std::uint32_t number,
                                 std::uint32_t modifiers = 0);
std::optional<KeyStroke> ss3_key(std::uint8_t final_byte, std::uint32_t modifiers = 0);
std::optional<KeyStroke> linux_console_key(std::uint8_t final_byte);

}  // namespace console::stream
