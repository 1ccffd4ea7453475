#include "console/stream/key_decoder.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/keys.h"
#include "console/stream/sequence_keys.h"

namespace console::stream {

namespace {

namespace keys = console::keys;

constexpr std::uint8_t kEscByte = 0x1B;
constexpr std::uint8_t kBel = 0x07;
constexpr int kMaxSequence = 64;

std::optional<KeyStroke> from_character(std::uint32_t ch) {
  if (ch < 32 || ch == 127) {
    if (auto key = terminal_control_key(static_cast<std::uint8_t>(ch))) return key;
  }
  if (ch == 0 || ch > 0x10FFFF) return std::nullopt;
  if (ch < 32) return KeyStroke{static_cast<std::uint8_t>(ch), 0};  // Ctrl-A .. Ctrl-Z and kin
  if (auto byte = cp437_from_unicode(static_cast<char32_t>(ch)); byte && *byte >= 32) {
    return KeyStroke{*byte, 0};
  }
  return std::nullopt;
}

}  // namespace

void KeyDecoder::feed(std::span<const std::uint8_t> bytes, std::uint64_t now_ns,
                      std::vector<KeyStroke>& out, std::vector<MouseReport>* reports) {
  reports_ = reports;
  for (const std::uint8_t byte : bytes) {
    if (state_ != State::kGround && now_ns > last_ns_ + options_.escape_delay_ns) settle(out);
    step(byte, out);
    if (state_ != State::kGround) last_ns_ = now_ns;
  }
  reports_ = nullptr;
}

void KeyDecoder::advance_to(std::uint64_t now_ns, std::vector<KeyStroke>& out) {
  if (state_ != State::kGround && now_ns > last_ns_ + options_.escape_delay_ns) settle(out);
}

std::optional<std::uint64_t> KeyDecoder::deadline() const {
  if (state_ == State::kGround) return std::nullopt;
  return last_ns_ + options_.escape_delay_ns + 1;
}

void KeyDecoder::settle(std::vector<KeyStroke>& out) {
  if (state_ == State::kEscape) {
    state_ = State::kGround;
    out.push_back(keys::kEscKey);
    return;
  }
  give_back_as_keys(out);
}

void KeyDecoder::give_back_as_keys(std::vector<KeyStroke>& out) {
  const bool string = state_ == State::kString || state_ == State::kStringEscape;
  const bool too_long = sequence_length_ > (string ? 4 * kMaxSequence : kMaxSequence);
  state_ = State::kGround;
  if (too_long) {
    // No hand types that much within the delay of each byte, and only its start is held: the
    // sequence is dropped, never given back in part as keys.
    held_count_ = 0;
    return;
  }
  out.push_back(keys::kEscKey);
  const std::size_t count = held_count_;
  held_count_ = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (held_[i] == kEscByte) {
      out.push_back(keys::kEscKey);
    } else {
      ground(held_[i], out);
    }
  }
}

void KeyDecoder::begin(State state) {
  state_ = state;
  sequence_length_ = 0;
  parameters_ = {};
  parameter_index_ = 0;
  private_marker_ = false;
  sgr_mouse_ = false;
  held_count_ = 0;
}

void KeyDecoder::number(std::uint8_t byte) {
  if (byte == ';' || byte == ':') {
    ++parameter_index_;
  } else if (parameter_index_ < static_cast<int>(parameters_.size())) {
    std::uint32_t& parameter = parameters_[static_cast<std::size_t>(parameter_index_)];
    parameter = std::min<std::uint32_t>(parameter * 10 + (byte - '0'), 1000);
  }
}

void KeyDecoder::character(std::uint32_t code_point, std::vector<KeyStroke>& out) {
  if (auto key = from_character(code_point)) out.push_back(*key);
}

void KeyDecoder::ground(std::uint8_t byte, std::vector<KeyStroke>& out) {
  if (utf8_.pending()) {
    switch (utf8_.feed(byte)) {
      case Utf8Decoder::Status::kCharacter: character(utf8_.character(), out); return;
      case Utf8Decoder::Status::kPending:
      case Utf8Decoder::Status::kBad: return;
      case Utf8Decoder::Status::kCut: break;  // the broken character is dropped; this byte is new
    }
  }
  if (byte == kEscByte) {
    state_ = State::kEscape;
    return;
  }
  if (byte < 0x80 || !options_.utf8) {
    character(byte, out);
    return;
  }
  utf8_.feed(byte);  // a lead byte starts a character; anything else is dropped alone
}

void KeyDecoder::end_csi(std::uint8_t final_byte, std::vector<KeyStroke>& out) {
  state_ = State::kGround;
  if (final_byte == 'M' && sequence_length_ == 1) {
    state_ = State::kMouseX10;  // ESC [ M and three bytes of button and position
    sequence_length_ = 0;
    return;
  }
  if (sgr_mouse_ && (final_byte == 'M' || final_byte == 'm') && parameter_index_ == 2) {
    mouse(parameters_[0], final_byte == 'm', parameters_[1], parameters_[2], out);
    return;
  }
  if (private_marker_) return;
  std::uint32_t modifiers = parameters_[1];
  if (final_byte == '$' || final_byte == '^' || final_byte == '@') {
    // rxvt's "ESC [ n ~" keys with Shift, Ctrl, or both.
    modifiers = final_byte == '$' ? 2 : 5;
    final_byte = '~';
  } else if (final_byte >= 'P' && final_byte <= 'S' && parameters_[0] != 1) {
    return;  // only ESC [ 1 ; mods P and kin
  }
  if (auto key = csi_key(final_byte, parameters_[0], modifiers)) out.push_back(*key);
}

void KeyDecoder::end_ss3(std::uint8_t final_byte, std::vector<KeyStroke>& out) {
  state_ = State::kGround;
  // "ESC O 5 A" or "ESC O 1 ; 5 A": the last number is the modifiers.
  const std::uint32_t modifiers = parameter_index_ > 0 ? parameters_[1] : parameters_[0];
  if (auto key = ss3_key(final_byte, modifiers)) out.push_back(*key);
}

void KeyDecoder::end_x10_mouse(const std::vector<KeyStroke>& out) {
  state_ = State::kGround;
  // Held after "[" and "M": 32 + the button code, 32 + the column, 32 + the row. A position a
  // byte cannot hold comes as a byte below 33.
  const std::uint8_t* report = held_.data() + 2;
  if (report[1] <= 32 || report[2] <= 32) return;
  const std::uint32_t code = report[0] - 32u;
  mouse(code, (code & 3) == 3, report[1] - 32u, report[2] - 32u, out);
}

void KeyDecoder::mouse(std::uint32_t code, bool release, std::uint32_t column, std::uint32_t row,
                       const std::vector<KeyStroke>& out) {
  constexpr std::uint32_t kMotion = 32, kWheel = 64, kExtraButtons = 128;
  if (reports_ == nullptr || (code & (kMotion | kExtraButtons)) != 0 || column == 0 || row == 0) {
    return;
  }
  PointerAction action;
  action.column = static_cast<int>(column);
  action.row = static_cast<int>(row);
  if ((code & kWheel) != 0) {
    if (release || (code & 3) > 1) return;  // a sideways wheel
    action.kind = (code & 3) == 0 ? PointerAction::Kind::kWheelUp : PointerAction::Kind::kWheelDown;
    action.button = 0;
  } else if (release) {
    action.kind = PointerAction::Kind::kRelease;
    // The legacy encoding does not say which button came up.
    action.button = (code & 3) == 3 ? 0 : static_cast<std::uint8_t>((code & 3) + 1);
  } else {
    if ((code & 3) == 3) return;
    action.kind = PointerAction::Kind::kPress;
    action.button = static_cast<std::uint8_t>((code & 3) + 1);
  }
  reports_->push_back(MouseReport{out.size(), action});
}

void KeyDecoder::hold(std::uint8_t byte) {
  if (held_count_ < held_.size()) held_[held_count_++] = byte;
}

void KeyDecoder::break_off(std::uint8_t byte, std::vector<KeyStroke>& out) {
  give_back_as_keys(out);
  ground(byte, out);
}

void KeyDecoder::step(std::uint8_t byte, std::vector<KeyStroke>& out) {
  switch (state_) {
    case State::kGround: ground(byte, out); break;
    case State::kEscape:
      if (byte == kEscByte) {
        out.push_back(keys::kEscKey);  // the first of two; the second waits for its delay
      } else if (byte == '[' || byte == 'O' || byte == ']' || byte == 'P' || byte == '_' ||
                 byte == '^') {
        // CSI, SS3, or a terminal string (OSC, DCS, APC, PM) up to BEL or ESC backslash.
        begin(byte == '[' ? State::kCsi : byte == 'O' ? State::kSs3 : State::kString);
        hold(byte);
      } else {
        // Esc, then a key of its own: no Alt chord is read from a terminal.
        state_ = State::kGround;
        out.push_back(keys::kEscKey);
        ground(byte, out);
      }
      break;
    case State::kCsi:
      // Parameters and intermediates (0x20-0x3F) until a final byte (0x40-0x7E).
      if (byte < 0x20 || byte > 0x7E) {
        break_off(byte, out);
        break;
      }
      if (sequence_length_ <= kMaxSequence) ++sequence_length_;
      if (sequence_length_ > kMaxSequence) {
        // Too long to be a terminal's: read to its final byte however long, and dropped whole.
        if (byte >= 0x40) state_ = State::kGround;
        break;
      }
      hold(byte);
      if (byte == '[' && sequence_length_ == 1) {
        state_ = State::kLinuxFunction;  // the Linux console's F1-F5: ESC [ [ A to E
      } else if (byte >= 0x40 || (byte == '$' && parameters_[0] != 0 && parameter_index_ == 0)) {
        end_csi(byte, out);
      } else if ((byte >= '0' && byte <= '9') || byte == ';' || byte == ':') {
        number(byte);
      } else if (byte >= 0x3C && byte <= 0x3F) {
        private_marker_ = true;
        sgr_mouse_ = byte == '<' && sequence_length_ == 1;
      }
      break;
    case State::kLinuxFunction:
      if (byte < 0x20) {
        break_off(byte, out);
      } else {
        state_ = State::kGround;
        if (auto key = linux_console_key(byte)) out.push_back(*key);
      }
      break;
    case State::kSs3:
      // "ESC O", perhaps modifier digits, and a final letter.
      if ((byte >= '0' && byte <= '9') || byte == ';') {
        if (sequence_length_ <= kMaxSequence) ++sequence_length_;
        if (sequence_length_ <= kMaxSequence) {
          hold(byte);
          number(byte);
        }
      } else if (byte < 0x20 || byte > 0x7E) {
        break_off(byte, out);
      } else if (sequence_length_ > kMaxSequence) {
        state_ = State::kGround;  // too long: dropped whole, with its final byte
      } else {
        end_ss3(byte, out);
      }
      break;
    case State::kMouseX10:
      hold(byte);
      if (++sequence_length_ >= 3) end_x10_mouse(out);
      break;
    case State::kString:
      // A string past its limit is still read to its end, and dropped with it.
      if (sequence_length_ <= 4 * kMaxSequence) ++sequence_length_;
      if (byte == kBel) {
        state_ = State::kGround;
      } else if (byte == kEscByte) {
        hold(byte);
        state_ = State::kStringEscape;
      } else if (byte < 0x20) {
        // A terminal's string holds no other control byte: it was typed, and so was the rest.
        break_off(byte, out);
      } else {
        hold(byte);
      }
      break;
    case State::kStringEscape:
      hold(byte);
      state_ = byte == '\\' ? State::kGround : State::kString;
      break;
  }
}

}  // namespace console::stream
