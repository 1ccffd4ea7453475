// Turns the bytes a terminal sends into PC keystrokes (character code, scan code).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "console/platform.h"
#include "console/utf8.h"

namespace console::stream {

// A byte-by-byte decoder that is told when each byte arrived, on a monotonic clock in
// nanoseconds, so that timing tells a terminal's sequence from keys typed one after the other.
// Every key typed is a key, as on the PC; no Alt chord is read from a terminal:
// - Esc followed by "[" or "O" within the escape delay starts a control or SS3 sequence (the
//   cursor and function keys, with the modifiers a terminal adds: Ctrl+Up is "ESC [ 1 ; 5 A"), and
//   by "]", "P", "_" or "^" a terminal string (OSC, DCS, APC, PM); each next byte of a sequence
//   must come within the delay of the one before it, as a terminal sends them, at once;
// - Esc followed by any other byte, whatever the gap, is the Esc key and then that byte's key
//   (a terminal's Alt chord "ESC x" is Esc, then x); Esc alone is the Esc key once the delay has
//   passed with no byte (`advance_to` says so);
// - a sequence not finished within the delay, or broken off by a control byte, was typed by hand:
//   its bytes come out as the keys they are, Esc first, and nothing is lost. Only "ESC [" or
//   "ESC O" and the rest typed within the delay of each other read as a sequence.
// Mouse reports, in the SGR encoding ("ESC [ < b ; x ; y M", "m" for a release) and in the
// legacy one ("ESC [ M" and three bytes of 32 + button, column, row), are pointer actions at the
// terminal's cells, for whoever asks for them; like any sequence they may come in pieces across
// reads, within the delay of each other. Reports of motion and of buttons beyond the wheel are
// dropped. Complete sequences that name no key (F11, focus reports, private ones) and terminal
// strings are dropped whole, as are sequences too long to be a terminal's: those are read to their
// final byte however long they run, and even unfinished or broken off give no keys back.
// Bad UTF-8 is dropped as `Utf8Decoder` cuts it: a bad piece costs only itself.
// Keys that have no PC keystroke (or no CP437 character) are dropped. Control bytes are keys
// with their codes: Ctrl-C is 3 and Ctrl-Z is 26, which the caller may act on.
class KeyDecoder {
 public:
  static constexpr std::uint64_t kDefaultEscapeDelayNs = 25'000'000;

  // A mouse report, in its place among the keys: it came after the first `keys_before` keys of
  // the output it was decoded with. Column and row are the terminal's, 1-based.
  struct MouseReport {
    std::size_t keys_before;
    PointerAction action;

    friend bool operator==(const MouseReport&, const MouseReport&) = default;
  };

  struct Options {
    std::uint64_t escape_delay_ns = kDefaultEscapeDelayNs;
    bool utf8 = true;  // false: bytes from 0x80 up are single characters of ISO 8859-1
  };

  KeyDecoder() : KeyDecoder(Options{}) {}
  explicit KeyDecoder(Options options) : options_(options) {}

  // Decodes bytes that arrived at `now_ns`, appending keystrokes to `out`, and mouse reports to
  // `reports` (dropped without it).
  void feed(std::span<const std::uint8_t> bytes, std::uint64_t now_ns, std::vector<KeyStroke>& out,
            std::vector<MouseReport>* reports = nullptr);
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
  // Room for the longest sequence taken: a terminal string's limit, its introducer and its end.
  static constexpr std::size_t kMostHeld = 260;

  void step(std::uint8_t byte, std::vector<KeyStroke>& out);
  void ground(std::uint8_t byte, std::vector<KeyStroke>& out);
  void character(std::uint32_t code_point, std::vector<KeyStroke>& out);
  void end_csi(std::uint8_t final_byte, std::vector<KeyStroke>& out);
  void end_ss3(std::uint8_t final_byte, std::vector<KeyStroke>& out);
  void end_x10_mouse(const std::vector<KeyStroke>& out);
  // A report of button code `code` (the terminal's: 0-2 the buttons, 3 a release, +32 motion,
  // +64 the wheel) at a terminal cell.
  void mouse(std::uint32_t code, bool release, std::uint32_t column, std::uint32_t row,
             const std::vector<KeyStroke>& out);
  void begin(State state);
  void number(std::uint8_t byte);
  void settle(std::vector<KeyStroke>& out);
  // The sequence under way was typed, not sent: Esc and the bytes after it as keys.
  void give_back_as_keys(std::vector<KeyStroke>& out);
  // The same, for a sequence that `byte` breaks off; then `byte` as typed.
  void break_off(std::uint8_t byte, std::vector<KeyStroke>& out);
  void hold(std::uint8_t byte);

  Options options_;
  State state_ = State::kGround;
  std::uint64_t last_ns_ = 0;  // arrival of the last byte taken outside the ground state
  int sequence_length_ = 0;
  // The first numeric parameters of a control sequence (the key's number and the modifiers; a
  // mouse report's button, column and row), or the numbers of an SS3 sequence (the last is the
  // modifiers).
  std::array<std::uint32_t, 3> parameters_{};
  int parameter_index_ = 0;
  bool private_marker_ = false;
  bool sgr_mouse_ = false;                       // "ESC [ <": an SGR mouse report
  std::vector<MouseReport>* reports_ = nullptr;  // during a feed
  // The bytes after the Esc of the sequence under way.
  std::array<std::uint8_t, kMostHeld> held_{};
  std::size_t held_count_ = 0;
  Utf8Decoder utf8_;  // a character may come in pieces across reads
};

}  // namespace console::stream
