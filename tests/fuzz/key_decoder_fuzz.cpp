// Fuzz target: arbitrary terminal input through curses and the key decoder, and arbitrary
// event batches straight into the decoder. Nothing may crash, hang or yield an invalid key.
#include <curses.h>
#include <unistd.h>

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "console/terminal/key_decoder.h"

namespace {

using console::KeyStroke;
using console::terminal::InputEvent;
using console::terminal::KeyDecoder;

struct PipeScreen {
  int fds[2];
  FILE* in;
  FILE* out;
  PipeScreen() {
    std::setlocale(LC_ALL, "C.UTF-8");
    if (::pipe(fds) != 0) std::abort();
    in = ::fdopen(fds[0], "r");
    out = std::fopen("/dev/null", "w");
    if (newterm("xterm-256color", out, in) == nullptr) std::abort();
    set_escdelay(0);  // no waiting on a lone Esc: every input is read at once
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    noecho();
    nonl();
  }
};

void check(const std::vector<KeyStroke>& keys) {
  for (const KeyStroke& key : keys) {
    // A plain key has its character; an extended key has no character and a known scan code.
    if (key.char_code == 0) {
      const bool known = (key.scan_code >= 59 && key.scan_code <= 68) ||
                         (key.scan_code >= 71 && key.scan_code <= 83);
      if (!known) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static PipeScreen screen;
  static KeyDecoder through_curses;
  if (size == 0 || size > 4096) return 0;
  std::vector<KeyStroke> keys;

  // 1. As bytes a terminal sent.
  if (::write(screen.fds[1], data, size) != static_cast<ssize_t>(size)) std::abort();
  std::vector<InputEvent> batch;
  for (int rounds = 0; rounds < 64; ++rounds) {
    console::terminal::read_pending_input(batch);
    if (batch.empty()) break;
    through_curses.decode(batch, keys);
  }
  check(keys);

  // 2. As events: each 5 bytes a flag and a 32-bit value.
  KeyDecoder direct;
  std::vector<InputEvent> events;
  for (std::size_t i = 0; i + 5 <= size; i += 5) {
    const std::uint32_t value = data[i + 1] | (data[i + 2] << 8) | (data[i + 3] << 16) |
                                (static_cast<std::uint32_t>(data[i + 4]) << 24);
    events.push_back(InputEvent{(data[i] & 1) != 0, (data[i] & 2) ? value : value & 0x7FF});
  }
  keys.clear();
  direct.decode(events, keys);
  check(keys);
  return 0;
}
