// Turns what curses reads from the terminal into PC keystrokes (character code, scan code).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "console/platform.h"

namespace console::terminal {

// One result of curses' wide-character read: a character, or a function-key code.
struct InputEvent {
  bool key_code;
  std::uint32_t value;
};

// Keys that have no PC keystroke are dropped. An Esc that curses hands over together with
// more input is the start of a sequence its terminal description did not name: the common
// cursor and function key sequences are read here, every other sequence (and an Alt chord) is
// dropped whole, so stray escape sequences and mouse reports never read as keys.
// Reads every event the current curses screen has without waiting (at most `limit`).
void read_pending_input(std::vector<InputEvent>& batch, std::size_t limit = 4096);

class KeyDecoder {
 public:
  // Decodes one batch: the events that could be read without waiting.
  void decode(std::span<const InputEvent> batch, std::vector<KeyStroke>& out);
  // True once after a batch that held a resize notice.
  bool take_resize();

 private:
  enum class State { kGround, kEscape, kCsi, kSs3, kMouseRest, kMouseX10, kMouseSgr, kString, kStringEscape };
  void ground(const InputEvent& event, std::vector<KeyStroke>& out);
  void end_csi(std::uint32_t final_byte, std::vector<KeyStroke>& out);

  State state_ = State::kGround;
  int sequence_length_ = 0;
  std::uint32_t parameter_ = 0;  // the first numeric parameter of a control sequence
  bool first_parameter_done_ = false;
  bool private_marker_ = false;
  bool resized_ = false;
};

}  // namespace console::terminal
