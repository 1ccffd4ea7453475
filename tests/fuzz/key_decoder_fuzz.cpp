// Fuzz target: arbitrary terminal input through the key decoder, all at once and as timed chunks.
// Nothing may crash or hang, no invalid keystroke or mouse report may come out, and once the
// escape delay has passed with no input the decoder must hold nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "console/keys.h"
#include "console/stream/key_decoder.h"

namespace {

using console::KeyStroke;
using console::stream::KeyDecoder;

constexpr std::uint64_t kMs = 1'000'000;

void check(const std::vector<KeyStroke>& keys) {
  for (const KeyStroke& key : keys) {
    // A plain key has its character; an extended key has no character and a known scan code.
    if (key.char_code == 0 && !console::keys::is_extended_scan(key.scan_code)) std::abort();
  }
}

void check(const std::vector<KeyDecoder::MouseReport>& reports, std::size_t keys) {
  std::size_t before = 0;
  for (const KeyDecoder::MouseReport& report : reports) {
    // In their order among the keys, on a cell, with a button that exists (none for the wheel).
    const console::PointerAction& action = report.action;
    const bool wheel = action.kind == console::PointerAction::Kind::kWheelUp ||
                       action.kind == console::PointerAction::Kind::kWheelDown;
    if (report.keys_before < before || report.keys_before > keys || action.column < 1 ||
        action.row < 1 || action.button > 3 || (wheel && action.button != 0) ||
        (action.kind == console::PointerAction::Kind::kPress && action.button == 0)) {
      std::abort();
    }
    before = report.keys_before;
  }
}

void settle(KeyDecoder& decoder, std::uint64_t now, std::vector<KeyStroke>& keys) {
  decoder.advance_to(now + KeyDecoder::kDefaultEscapeDelayNs + 1, keys);
  if (decoder.deadline().has_value()) std::abort();
  check(keys);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 4096) return 0;
  const std::span<const std::uint8_t> input(data, size);
  std::vector<KeyStroke> keys;
  std::vector<KeyDecoder::MouseReport> reports;

  // 1. As one read of bytes a terminal sent.
  KeyDecoder at_once;
  at_once.feed(input, 0, keys, &reports);
  settle(at_once, 0, keys);
  check(reports, keys.size());

  // 2. As reads spread over time: each chunk is a gap in milliseconds, a length, and its bytes.
  for (const bool utf8 : {true, false}) {
    KeyDecoder timed(KeyDecoder::Options{KeyDecoder::kDefaultEscapeDelayNs, utf8});
    keys.clear();
    reports.clear();
    std::uint64_t now = 0;
    for (std::size_t i = 0; i + 2 <= size;) {
      now += data[i] * kMs;
      const std::size_t length = std::min<std::size_t>(data[i + 1] % 16, size - i - 2);
      timed.advance_to(now, keys);
      timed.feed(input.subspan(i + 2, length), now, keys, &reports);
      if (const auto deadline = timed.deadline(); deadline && *deadline <= now) std::abort();
      i += 2 + length;
    }
    settle(timed, now, keys);
    check(reports, keys.size());
  }
  return 0;
}
