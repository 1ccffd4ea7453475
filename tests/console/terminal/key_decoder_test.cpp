// Terminal input bytes, read by curses from a pipe, to PC keystrokes.
#include <curses.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "console/terminal/key_decoder.h"

namespace {

using console::KeyStroke;
using console::terminal::InputEvent;
using console::terminal::KeyDecoder;

// "c<code>" for a plain key, "x<scan>" for an extended key, space separated.
std::string describe(const std::vector<KeyStroke>& keys) {
  // A char_code of 0 marks an extended key, so Enter reads "c13" and Up "x72". An empty list gives
  // "", which is what the cases for dropped input expect.
  std::string out;
  for (const KeyStroke& key : keys) {
    if (!out.empty()) out += ' ';
    out += key.char_code != 0 ? "c" + std::to_string(key.char_code)
                              : "x" + std::to_string(key.scan_code);
  }
  return out;
}

// A curses screen of the given terminal type whose keyboard is a pipe the test writes into.
class PipeTerminal {
 public:
  explicit PipeTerminal(const char* type) {
    // Set before newterm, because curses uses the locale to join UTF-8 bytes into one character.
    std::setlocale(LC_ALL, "C.UTF-8");
    if (::pipe(fds_) != 0) throw std::runtime_error("pipe");
    in_ = ::fdopen(fds_[0], "r");
    out_ = std::fopen("/dev/null", "w");
    screen_ = newterm(type, out_, in_);
    if (screen_ == nullptr) throw std::runtime_error("no terminal description");
    // Curses waits this many milliseconds after an Esc for the rest of a sequence before it hands
    // over a bare Esc.
    set_escdelay(25);
    keypad(stdscr, TRUE);
    // Reads return at once when the pipe is empty; otherwise draining it would block for good, as
    // the write end stays open.
    nodelay(stdscr, TRUE);
    noecho();
    // Keeps curses from turning "\r" into "\n", so the Enter and line feed cases reach the decoder
    // as different input.
    nonl();
  }
  ~PipeTerminal() {
    // Curses still uses both streams here, so they are closed only after the screen is gone.
    // Closing in_ also closes fds_[0], which leaves just the write end to close by hand.
    endwin();
    delscreen(screen_);
    std::fclose(in_);
    std::fclose(out_);
    ::close(fds_[1]);
  }

  // Writes everything before reading on the same thread, so the bytes must fit in the pipe's
  // buffer. The decoder outlives the call, and what one call leaves in it meets the next call's
  // bytes.
  std::string keys_for(const std::string& bytes) {
    if (::write(fds_[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      return "write failed";
    }
    std::vector<InputEvent> batch;
    console::terminal::read_pending_input(batch);
    std::vector<KeyStroke> keys;
    decoder_.decode(batch, keys);
    return describe(keys);
  }

 private:
  int fds_[2];
  FILE* in_;
  FILE* out_;
  SCREEN* screen_;
  KeyDecoder decoder_;
};

struct Case {
  const char* what;
  // A std::string rather than a C string, so that a case can hold a NUL byte.
  std::string bytes;
  const char* keys;
};

// A letter after a sequence shows where dropping stops: "\x1b[99~x" must give only c120, the 'x'.
// The Alt chord is split into two literals because 'e' would otherwise be read as a further hex
// digit of the escape.
const Case kCases[] = {
    {"Enter", "\r", "c13"},
    {"line feed as Enter", "\n", "c13"},
    {"bare Esc", "\x1b", "c27"},
    {"Backspace as DEL", "\x7f", "c8"},
    {"Backspace as BS", "\b", "c8"},
    {"Tab", "\t", "c9"},
    {"letters and digits", "eE3", "c101 c69 c51"},
    {"UTF-8 letter with a CP437 glyph", "\xc3\xa9", "c130"},
    {"UTF-8 box glyph", "\xe2\x95\x90", "c205"},
    {"character without a CP437 glyph", "\xe2\x82\xac", ""},
    {"Up, Down in keypad mode", "\x1bOA\x1bOB", "x72 x80"},
    {"Left, Right in cursor mode", "\x1b[D\x1b[C", "x75 x77"},
    {"Home, End", "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~", "x71 x79 x71 x79 x71 x79"},
    {"PgUp, PgDn", "\x1b[5~\x1b[6~", "x73 x81"},
    {"Insert, Delete", "\x1b[2~\x1b[3~", "x82 x83"},
    {"F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", "x59 x60 x61 x62"},
    {"F5-F10", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", "x63 x64 x65 x66 x67 x68"},
    {"F11 and F12 mean nothing", "\x1b[23~\x1b[24~", ""},
    {"unknown sequence is dropped whole", "\x1b[99~x", "c120"},
    {"private sequence is dropped", "\x1b[?1;2cq", "c113"},
    {"SGR mouse report", "\x1b[<0;3;4M\x1b[<0;3;4mz", "c122"},
    {"X10 mouse report", "\x1b[M !!y", "c121"},
    {"Alt chord", "\x1b" "e", ""},
    {"window title string", "\x1b]0;title 123\x07k", "c107"},
    {"device control string", "\x1bP1$r0m\x1b\\j", "c106"},
    {"two Esc presses", "\x1b\x1b", "c27 c27"},
    {"control letters", "\x01\x1a", "c1 c26"},
    {"NUL is dropped", std::string(1, '\0') + "a", "c97"},
    {"invalid UTF-8 lead byte", "\xff", ""},
    {"cut UTF-8 sequence", "\xc3(", ""},
};

TEST(KeyDecoder, TerminalBytesToKeys) {
  for (const char* type : {"xterm-256color", "tmux-256color"}) {
    for (const Case& test : kCases) {
      // A new screen, pipe and decoder for each case, so no leftover state reaches the next one.
      PipeTerminal terminal(type);
      EXPECT_EQ(terminal.keys_for(test.bytes), test.keys) << type << ": " << test.what;
    }
  }
}

// One terminal serves all four calls, so a stuck byte from "\xff" or "\xc3(" would spoil the "b"
// or Enter that follows.
TEST(KeyDecoder, InputAfterInvalidUtf8StillArrives) {
  PipeTerminal terminal("xterm-256color");
  EXPECT_EQ(terminal.keys_for("\xff"), "");
  EXPECT_EQ(terminal.keys_for("b"), "c98");
  EXPECT_EQ(terminal.keys_for("\xc3("), "");
  EXPECT_EQ(terminal.keys_for("\r"), "c13");
}

TEST(KeyDecoder, ResizeIsNoticedNotTyped) {
  KeyDecoder decoder;
  std::vector<KeyStroke> keys;
  // Built by hand, without curses: true marks a curses key code, false a character.
  const InputEvent batch[] = {{true, static_cast<std::uint32_t>(KEY_RESIZE)}, {false, 'a'}};
  decoder.decode(batch, keys);
  EXPECT_EQ(describe(keys), "c97");
  EXPECT_TRUE(decoder.take_resize());
  // Taking the resize clears it, so one KEY_RESIZE is reported once.
  EXPECT_FALSE(decoder.take_resize());
}

TEST(KeyDecoder, ASequenceCutByTheBatchEndDoesNotSwallowLaterKeys) {
  KeyDecoder decoder;
  std::vector<KeyStroke> keys;
  const InputEvent first[] = {{false, 27}, {false, '['}, {false, '1'}};
  const InputEvent second[] = {{false, 'E'}};
  // Both calls append to the same keys, so the final "c69" also shows that the cut sequence itself
  // produced nothing. Had it carried over, 'E' would have been taken as its last byte.
  decoder.decode(first, keys);
  decoder.decode(second, keys);
  EXPECT_EQ(describe(keys), "c69");
}

}  // namespace
