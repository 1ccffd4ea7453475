#include "console/terminal/key_decoder.h"

#include <curses.h>

#include <algorithm>
#include <optional>

#include "console/cp437.h"

namespace console::terminal {

namespace {

constexpr std::uint32_t kEsc = 27;
constexpr int kMaxSequence = 64;

std::optional<KeyStroke> from_key_code(std::uint32_t code) {
  auto extended = [](std::uint8_t scan) { return KeyStroke{0, scan}; };
  switch (code) {
    case KEY_UP: return extended(72);
    case KEY_DOWN: return extended(80);
    case KEY_LEFT: return extended(75);
    case KEY_RIGHT: return extended(77);
    case KEY_HOME: case KEY_A1: return extended(71);
    case KEY_END: case KEY_C1: return extended(79);
    case KEY_PPAGE: case KEY_A3: return extended(73);
    case KEY_NPAGE: case KEY_C3: return extended(81);
    case KEY_IC: return extended(82);
    case KEY_DC: return extended(83);
    case KEY_ENTER: return KeyStroke{13, 0x1C};
    case KEY_BACKSPACE: return KeyStroke{8, 0x0E};
    default: break;
  }
  if (code >= static_cast<std::uint32_t>(KEY_F(1)) && code <= static_cast<std::uint32_t>(KEY_F(10))) {
    return extended(static_cast<std::uint8_t>(59 + code - KEY_F(1)));
  }
  return std::nullopt;
}

std::optional<KeyStroke> from_character(std::uint32_t ch) {
  switch (ch) {
    case 13: case 10: return KeyStroke{13, 0x1C};
    case kEsc: return KeyStroke{27, 0x01};
    case 8: case 127: return KeyStroke{8, 0x0E};
    case 9: return KeyStroke{9, 0x0F};
    default: break;
  }
  if (ch == 0 || ch > 0x10FFFF) return std::nullopt;
  if (ch < 32) return KeyStroke{static_cast<std::uint8_t>(ch), 0};  // Ctrl-A .. Ctrl-Z and kin
  if (auto byte = cp437_from_unicode(static_cast<char32_t>(ch)); byte && *byte >= 32) {
    return KeyStroke{*byte, 0};
  }
  return std::nullopt;
}

}  // namespace

void KeyDecoder::ground(const InputEvent& event, std::vector<KeyStroke>& out) {
  if (event.key_code) {
    if (event.value == static_cast<std::uint32_t>(KEY_RESIZE)) {
      resized_ = true;
    } else if (event.value == static_cast<std::uint32_t>(KEY_MOUSE)) {
      state_ = State::kMouseRest;  // curses took the report's lead-in; its rest follows
      sequence_length_ = 0;
    } else if (auto key = from_key_code(event.value)) {
      out.push_back(*key);
    }
    return;
  }
  if (event.value == kEsc) {
    state_ = State::kEscape;
    return;
  }
  if (auto key = from_character(event.value)) out.push_back(*key);
}

namespace {

std::optional<KeyStroke> from_sequence(std::uint32_t final_byte, std::uint32_t parameter) {
  auto extended = [](std::uint8_t scan) { return KeyStroke{0, scan}; };
  switch (final_byte) {
    case 'A': return extended(72);
    case 'B': return extended(80);
    case 'C': return extended(77);
    case 'D': return extended(75);
    case 'H': return extended(71);
    case 'F': return extended(79);
    case 'P': return extended(59);
    case 'Q': return extended(60);
    case 'R': return extended(61);
    case 'S': return extended(62);
    case '~': break;
    default: return std::nullopt;
  }
  switch (parameter) {
    case 1: case 7: return extended(71);
    case 2: return extended(82);
    case 3: return extended(83);
    case 4: case 8: return extended(79);
    case 5: return extended(73);
    case 6: return extended(81);
    case 11: case 12: case 13: case 14: case 15:
      return extended(static_cast<std::uint8_t>(59 + parameter - 11));
    case 17: case 18: case 19: case 20: case 21:
      return extended(static_cast<std::uint8_t>(64 + parameter - 17));
    default: return std::nullopt;
  }
}

}  // namespace

void KeyDecoder::end_csi(std::uint32_t final_byte, std::vector<KeyStroke>& out) {
  state_ = State::kGround;
  if (final_byte == 'M' && sequence_length_ == 1) {
    state_ = State::kMouseX10;  // ESC [ M and three bytes of button and position
    sequence_length_ = 0;
    return;
  }
  if (final_byte == 'P' || final_byte == 'Q' || final_byte == 'R' || final_byte == 'S') {
    if (parameter_ != 1 || private_marker_) return;  // only ESC [ 1 ; mods P and kin
  } else if (private_marker_) {
    return;
  }
  if (auto key = from_sequence(final_byte, parameter_)) out.push_back(*key);
}

void KeyDecoder::decode(std::span<const InputEvent> batch, std::vector<KeyStroke>& out) {
  for (const InputEvent& event : batch) {
    switch (state_) {
      case State::kGround:
        ground(event, out);
        break;
      case State::kEscape:
        if (event.key_code) {
          out.push_back(KeyStroke{27, 0x01});
          state_ = State::kGround;
          ground(event, out);
        } else if (event.value == kEsc) {
          out.push_back(KeyStroke{27, 0x01});
        } else if (event.value == '[') {
          state_ = State::kCsi;
          sequence_length_ = 0;
          parameter_ = 0;
          first_parameter_done_ = false;
          private_marker_ = false;
        } else if (event.value == 'O') {
          state_ = State::kSs3;
        } else if (event.value == ']' || event.value == 'P' || event.value == '_' ||
                   event.value == '^') {
          state_ = State::kString;  // OSC, DCS, APC, PM: a string up to BEL or ESC backslash
          sequence_length_ = 0;
        } else {
          state_ = State::kGround;  // an Alt chord: no PC key for it here
        }
        break;
      case State::kCsi: {
        // Parameters and intermediates (0x20-0x3F) until a final byte (0x40-0x7E).
        const std::uint32_t ch = event.value;
        if (event.key_code || ch < 0x20 || ch > 0x7E || ++sequence_length_ > kMaxSequence) {
          state_ = State::kGround;
          ground(event, out);
        } else if (ch >= 0x40) {
          end_csi(ch, out);
        } else if (ch >= '0' && ch <= '9' && !first_parameter_done_) {
          parameter_ = std::min<std::uint32_t>(parameter_ * 10 + (ch - '0'), 1000);
        } else if (ch == ';') {
          first_parameter_done_ = true;
        } else if (ch >= 0x3C && ch <= 0x3F) {
          private_marker_ = true;
        }
        break;
      }
      case State::kSs3:
        state_ = State::kGround;
        if (event.key_code) {
          ground(event, out);
        } else if (event.value != 'M') {  // keypad Enter is left to curses
          if (auto key = from_sequence(event.value, 0)) out.push_back(*key);
        }
        break;
      case State::kString:
        if (event.key_code) {
          state_ = State::kGround;
          ground(event, out);
        } else if (event.value == 7 || ++sequence_length_ > 4 * kMaxSequence) {
          state_ = State::kGround;
        } else if (event.value == kEsc) {
          state_ = State::kStringEscape;
        }
        break;
      case State::kStringEscape:
        state_ = event.value == '\\' && !event.key_code ? State::kGround : State::kString;
        break;
      case State::kMouseRest:
        // After "ESC [ <" the report goes on in decimal; after "ESC [ M" come three bytes.
        if (!event.key_code && event.value >= '0' && event.value <= '9') {
          state_ = State::kMouseSgr;
        } else if (event.key_code) {
          state_ = State::kGround;
          ground(event, out);
        } else {
          state_ = State::kMouseX10;
          sequence_length_ = 1;
        }
        break;
      case State::kMouseX10:
        if (++sequence_length_ >= 3 || event.key_code) state_ = State::kGround;
        if (event.key_code) ground(event, out);
        break;
      case State::kMouseSgr: {
        const std::uint32_t ch = event.value;
        if (!event.key_code && (ch == 'M' || ch == 'm')) {
          state_ = State::kGround;
        } else if (event.key_code || !((ch >= '0' && ch <= '9') || ch == ';') ||
                   ++sequence_length_ > kMaxSequence) {
          state_ = State::kGround;
          ground(event, out);
        }
        break;
      }
    }
  }
  // An Esc with nothing after it in its batch is the Esc key itself. A sequence cut short by the
  // end of the batch is given up, so nothing typed later is taken for its remainder.
  if (state_ == State::kEscape) out.push_back(KeyStroke{27, 0x01});
  state_ = State::kGround;
}

void read_pending_input(std::vector<InputEvent>& batch, std::size_t limit) {
  batch.clear();
  wint_t ch;
  while (batch.size() < limit) {
    const int got = wget_wch(stdscr, &ch);
    if (got == ERR) break;
    batch.push_back(InputEvent{got == KEY_CODE_YES, static_cast<std::uint32_t>(ch)});
  }
}

bool KeyDecoder::take_resize() {
  const bool resized = resized_;
  resized_ = false;
  return resized;
}

}  // namespace console::terminal
