/*
 * Runs a state machine over terminal input, one byte per step, and appends the resulting
 * keystrokes to the caller's vector. From the ground state a byte becomes a character, through
 * UTF-8 when that is on, or an Esc opens a sequence whose final byte is looked up in the host
 * keymap. The arrival time of the last byte outside the ground state is shared by feeding,
 * advancing and the deadline, so all three must be given the same monotonic clock.
 */
#include "console/terminal/key_decoder.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/host/keymap.h"
#include "console/keys.h"

namespace console::terminal {

namespace {

namespace keys = console::keys;

constexpr std::uint8_t kEscByte = 0x1B;
constexpr std::uint8_t kBel = 0x07;
// Bounds a sequence that never ends, so that it cannot swallow input indefinitely.
constexpr int kMaxSequence = 64;

std::optional<KeyStroke> from_character(std::uint32_t ch) {
  if (ch < 32 || ch == 127) {
    if (auto key = host::terminal_control_key(static_cast<std::uint8_t>(ch))) return key;
  }
  if (ch == 0 || ch > 0x10FFFF) return std::nullopt;
  if (ch < 32) return KeyStroke{static_cast<std::uint8_t>(ch), 0};  // Ctrl-A .. Ctrl-Z and kin
  // CP437 also has glyphs below 32; passed on, their bytes would read as control keys, so they are
  // dropped.
  if (auto byte = cp437_from_unicode(static_cast<char32_t>(ch)); byte && *byte >= 32) {
    return KeyStroke{*byte, 0};
  }
  return std::nullopt;
}

}  // namespace

void KeyDecoder::feed(std::span<const std::uint8_t> bytes, std::uint64_t now_ns,
                      std::vector<KeyStroke>& out) {
  for (const std::uint8_t byte : bytes) {
    // The delay is checked before the byte is decoded: with 25 ms, an Esc at 0 and a '[' at 30 ms
    // give the Esc key and then a plain '['. Bytes of one call share a time, so no delay can pass
    // between them.
    if (state_ != State::kGround && now_ns > last_ns_ + options_.escape_delay_ns) settle(out);
    step(byte, out);
    if (state_ != State::kGround) last_ns_ = now_ns;
  }
}

void KeyDecoder::advance_to(std::uint64_t now_ns, std::vector<KeyStroke>& out) {
  if (state_ != State::kGround && now_ns > last_ns_ + options_.escape_delay_ns) settle(out);
}

std::optional<std::uint64_t> KeyDecoder::deadline() const {
  if (state_ == State::kGround) return std::nullopt;
  // One past the delay, because the test for settling is strictly greater: waking at the delay
  // itself would settle nothing and the caller would wait again.
  return last_ns_ + options_.escape_delay_ns + 1;
}

// Only a lone Esc yields a key; any other unfinished sequence vanishes.
void KeyDecoder::settle(std::vector<KeyStroke>& out) {
  if (state_ == State::kEscape) out.push_back(keys::kEscKey);
  state_ = State::kGround;
}

void KeyDecoder::character(std::uint32_t code_point, std::vector<KeyStroke>& out) {
  if (auto key = from_character(code_point)) out.push_back(*key);
}

void KeyDecoder::ground(std::uint8_t byte, std::vector<KeyStroke>& out) {
  // A half-received character leaves the state at ground, so it has no deadline and waits for its
  // next byte however long that takes.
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
  // The length counts the final byte, so 1 means no parameters came before the M.
  if (final_byte == 'M' && sequence_length_ == 1) {
    state_ = State::kMouseX10;  // ESC [ M and three bytes of button and position
    sequence_length_ = 0;
    return;
  }
  if (final_byte >= 'P' && final_byte <= 'S') {
    if (parameter_ != 1 || private_marker_) return;  // only ESC [ 1 ; mods P and kin
  } else if (private_marker_) {
    return;
  }
  if (auto key = host::csi_key(final_byte, parameter_)) out.push_back(*key);
}

void KeyDecoder::step(std::uint8_t byte, std::vector<KeyStroke>& out) {
  switch (state_) {
    case State::kGround: ground(byte, out); break;
    case State::kEscape:
      if (byte == kEscByte) {
        out.push_back(keys::kEscKey);  // the first of two; the second waits for its delay
      } else if (byte == '[') {
        state_ = State::kCsi;
        sequence_length_ = 0;
        parameter_ = 0;
        first_parameter_done_ = false;
        private_marker_ = false;
      } else if (byte == 'O') {
        state_ = State::kSs3;
        sequence_length_ = 0;
      } else if (byte == ']' || byte == 'P' || byte == '_' || byte == '^') {
        state_ = State::kString;  // OSC, DCS, APC, PM: a string up to BEL or ESC backslash
        sequence_length_ = 0;
      } else {
        state_ = State::kGround;  // an Alt chord: no PC key for it here
      }
      break;
    case State::kCsi:
      // Parameters and intermediates (0x20-0x3F) until a final byte (0x40-0x7E).
      if (byte < 0x20 || byte > 0x7E || ++sequence_length_ > kMaxSequence) {
        state_ = State::kGround;
        ground(byte, out);
      } else if (byte == '[' && sequence_length_ == 1) {
        state_ = State::kLinuxFunction;  // the Linux console's F1-F5: ESC [ [ A to E
      } else if (byte >= 0x40) {
        end_csi(byte, out);
      } else if (byte >= '0' && byte <= '9' && !first_parameter_done_) {
        // Capped so that long digit runs cannot overflow: 9999 goes 9, 99, 999, 1000 and stays
        // there. Later parameters, such as the 5 in ESC [ 15 ; 5 ~, are skipped.
        parameter_ = std::min<std::uint32_t>(parameter_ * 10 + (byte - '0'), 1000);
      } else if (byte == ';') {
        first_parameter_done_ = true;
      } else if (byte >= 0x3C && byte <= 0x3F) {
        private_marker_ = true;
      }
      break;
    case State::kLinuxFunction:
      state_ = State::kGround;
      if (auto key = host::linux_console_key(byte)) {
        out.push_back(*key);
      } else if (byte < 0x20) {
        ground(byte, out);
      }
      break;
    case State::kSs3:
      // "ESC O", perhaps modifier digits, and a final letter.
      if (((byte >= '0' && byte <= '9') || byte == ';') && ++sequence_length_ <= kMaxSequence) {
        break;
      }
      state_ = State::kGround;
      if (byte < 0x20) {
        ground(byte, out);
      } else if (auto key = host::ss3_key(byte)) {
        out.push_back(*key);
      }
      break;
    case State::kMouseX10:
      // The three bytes are counted without being looked at, as they may have any value, even that
      // of a key.
      if (++sequence_length_ >= 3) state_ = State::kGround;
      break;
    case State::kString:
      if (byte == kBel || ++sequence_length_ > 4 * kMaxSequence) {
        state_ = State::kGround;
      } else if (byte == kEscByte) {
        state_ = State::kStringEscape;
      }
      break;
    case State::kStringEscape: state_ = byte == '\\' ? State::kGround : State::kString; break;
  }
}

}  // namespace console::terminal
