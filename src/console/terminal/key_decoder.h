// Turns the bytes a terminal sends into PC keystrokes (character code, scan code).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "console/platform.h"
#include "console/utf8.h"

namespace console::terminal {

// A byte-by-byte decoder that is told when each byte arrived, on a monotonic clock in
// nanoseconds, so that timing decides what an Esc means:
// - an Esc starts a sequence (cursor and function keys, or an Alt chord, which has no PC
//   keystroke and is dropped) only when the next byte arrived within the escape delay;
// - an Esc alone, or followed later by another key, is the Esc key. `advance_to` says so once the
//   delay has passed with no byte;
// - a sequence whose next byte does not come within the delay is given up, so nothing typed
//   later is taken for its remainder.
// Unknown sequences, mouse reports and terminal strings (OSC, DCS, APC, PM) are dropped whole.
// Bad UTF-8 is dropped as `Utf8Decoder` cuts it: a bad piece costs only itself.
// Keys that have no PC keystroke (or no CP437 character) are dropped.
class KeyDecoder {
 public:
  static constexpr std::uint64_t kDefaultEscapeDelayNs = 25'000'000;

  struct Options {
    std::uint64_t escape_delay_ns = kDefaultEscapeDelayNs;
    bool utf8 = true;  // false: bytes from 0x80 up are single characters of ISO 8859-1
  };

  KeyDecoder() : KeyDecoder(Options{}) {}
  explicit KeyDecoder(Options options) : options_(options) {}

  // Decodes bytes that arrived at `now_ns`, appending keystrokes to `out`.
  void feed(std::span<const std::uint8_t> bytes, std::uint64_t now_ns, std::vector<KeyStroke>& out);
  // No byte has come up to `now_ns`: an Esc or a sequence whose delay has passed is settled.
  void advance_to(std::uint64_t now_ns, std::vector<KeyStroke>& out);
  // When the decoder holds an Esc or an unfinished sequence, the time from which `advance_to` will
  // settle it; nullopt when nothing waits on the clock.
  std::optional<std::uint64_t> deadline() const;

 private:
  enum class State {
    kGround,
    kEscape,
    kCsi,
    kLinuxFunction,
    kSs3,
    kMouseX10,
    kString,
    kStringEscape
  };
  void step(std::uint8_t byte, std::vector<KeyStroke>& out);
  void ground(std::uint8_t byte, std::vector<KeyStroke>& out);
  void character(std::uint32_t code_point, std::vector<KeyStroke>& out);
  void end_csi(std::uint8_t final_byte, std::vector<KeyStroke>& out);
  void settle(std::vector<KeyStroke>& out);

  Options options_;
  State state_ = State::kGround;
  std::uint64_t last_ns_ = 0;  // arrival of the last byte taken outside the ground state
  int sequence_length_ = 0;
  std::uint32_t parameter_ = 0;  // the first numeric parameter of a control sequence
  bool first_parameter_done_ = false;
  bool private_marker_ = false;
  Utf8Decoder utf8_;  // a character may come in pieces across reads
};

}  // namespace console::terminal
