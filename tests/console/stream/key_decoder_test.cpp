// Terminal input bytes, with their arrival times, to PC keystrokes.
#include "console/stream/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"

namespace {

using console::KeyStroke;
using console::stream::KeyDecoder;

constexpr std::uint64_t kMs = 1'000'000;

// "c<code>" for a plain key, "x<scan>" for an extended key, space separated.
std::string describe(const std::vector<KeyStroke>& keys) {
  std::string out;
  for (const KeyStroke& key : keys) {
    if (!out.empty()) out += ' ';
    out += key.char_code != 0 ? "c" + std::to_string(key.char_code)
                              : "x" + std::to_string(key.scan_code);
  }
  return out;
}

std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Bytes that arrived together, `at_ms` after the start.
struct Chunk {
  int at_ms;
  std::string bytes;
};

// Feeds the chunks, then lets a second pass with nothing more, so every Esc is settled.
std::string decode(const std::vector<Chunk>& chunks, KeyDecoder::Options options = {}) {
  KeyDecoder decoder(options);
  std::vector<KeyStroke> keys;
  std::uint64_t last = 0;
  for (const Chunk& chunk : chunks) {
    last = static_cast<std::uint64_t>(chunk.at_ms) * kMs;
    decoder.feed(bytes_of(chunk.bytes), last, keys);
  }
  decoder.advance_to(last + 1000 * kMs, keys);
  return describe(keys);
}

struct Case {
  const char* what;
  std::string bytes;  // all arriving at once
  const char* keys;
};

const Case kCases[] = {
    {"Enter", "\r", "c13"},
    {"line feed is Ctrl-J, not Enter", "\n", "c10"},
    {"bare Esc", "\x1b", "c27"},
    {"Backspace as DEL", "\x7f", "c8"},
    {"Backspace as BS", "\b", "c8"},
    {"Tab", "\t", "c9"},
    {"Ctrl-S and Ctrl-Q", "\x13\x11", "c19 c17"},
    {"letters and digits", "eE3", "c101 c69 c51"},
    {"UTF-8 letter with a CP437 glyph", "\xc3\xa9", "c130"},
    {"UTF-8 box glyph", "\xe2\x95\x90", "c205"},
    {"character without a CP437 glyph", "\xe2\x82\xac", ""},
    {"Up, Down in keypad mode", "\x1bOA\x1bOB", "x72 x80"},
    {"Left, Right in cursor mode", "\x1b[D\x1b[C", "x75 x77"},
    {"Home, End", "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
     "x71 x79 x71 x79 x71 x79 x71 x79"},
    {"PgUp, PgDn", "\x1b[5~\x1b[6~", "x73 x81"},
    {"Insert, Delete", "\x1b[2~\x1b[3~", "x82 x83"},
    {"F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS\x1b[1;2P", "x59 x60 x61 x62 x59"},
    {"F1-F5 of the Linux console", "\x1b[[A\x1b[[E", "x59 x63"},
    {"F1-F10 as numbered sequences", "\x1b[11~\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
     "x59 x63 x64 x65 x66 x67 x68"},
    {"F11 and F12 mean nothing", "\x1b[23~\x1b[24~", ""},
    {"application keypad", "\x1bOp\x1bOy\x1bOM\x1bOk", "c48 c57 c13 c43"},
    {"unknown sequence is dropped whole", "\x1b[99~x", "c120"},
    {"private sequence is dropped", "\x1b[?1;2cq", "c113"},
    {"SGR mouse report", "\x1b[<0;3;4M\x1b[<0;3;4mz", "c122"},
    {"X10 mouse report", "\x1b[M !!y", "c121"},
    {"X10 mouse report with high bytes", "\x1b[M \xff\xfey", "c121"},
    {"Esc and a letter at once (an Alt chord) is Esc, then the letter",
     "\x1b"
     "e",
     "c27 c101"},
    {"Esc and a digit at once",
     "\x1b"
     "2",
     "c27 c50"},
    {"a sequence broken off by a control byte was typed", "\x1b[1\r", "c27 c91 c49 c13"},
    {"a string broken off by Ctrl-C was typed", "\x1b]0\x03", "c27 c93 c48 c3"},
    {"window title string", "\x1b]0;title 123\x07k", "c107"},
    {"device control string", "\x1bP1$r0m\x1b\\j", "c106"},
    {"two Esc presses", "\x1b\x1b", "c27 c27"},
    {"control letters", "\x01\x1a", "c1 c26"},
    {"Ctrl-C, Ctrl-\\ and Ctrl-Z are keys here", "\x03\x1c\x1a", "c3 c28 c26"},
    {"NUL is dropped", std::string(1, '\0') + "a", "c97"},
    // Broken UTF-8: each invalid byte costs only itself.
    {"invalid byte, then a digit", "\xff\x33", "c51"},
    {"cut character, then Enter", "\xe9\r", "c13"},
    {"cut character, then a letter", "\xc3(", "c40"},
    {"stray continuation bytes",
     "\x80\xbf"
     "a",
     "c97"},
    {"overlong form", "\xe0\x80\x80x", "c120"},
    {"surrogate", "\xed\xa0\x80y", "c121"},
    {"above U+10FFFF", "\xf4\x90\x80\x80z", "c122"},
    {"lead byte cuts a character", "\xe2\xc3\xa9", "c130"},
    {"Esc cuts a character", "\xe2\x1b[A", "x72"},
};

TEST(KeyDecoder, TerminalBytesToKeys) {
  for (const Case& test : kCases) EXPECT_EQ(decode({{0, test.bytes}}), test.keys) << test.what;
  // An invalid byte before many keys: all of them still arrive.
  std::string many;
  for (int i = 0; i < 142; ++i) many += "c120 ";
  EXPECT_EQ(decode({{0, "\xff" + std::string(142, 'x') + "3"}}), many + "c51");
}

// Modifiers as xterm (and tmux) send them, "ESC [ 1 ; m final" and "ESC [ n ; m ~" with m one
// more than Shift 1 + Alt 2 + Ctrl 4 (+ Meta 8); SS3 and rxvt's forms too.
TEST(KeyDecoder, CursorKeysWithCtrlOrAltGiveThePcsCodes) {
  const Case cases[] = {
      {"Ctrl+Up, Down, Left, Right", "\x1b[1;5A\x1b[1;5B\x1b[1;5D\x1b[1;5C", "x141 x145 x115 x116"},
      {"Ctrl+Home, End", "\x1b[1;5H\x1b[1;5F\x1b[1;5~\x1b[4;5~", "x119 x117 x119 x117"},
      {"Ctrl+PgUp, PgDn, Ins, Del", "\x1b[5;5~\x1b[6;5~\x1b[2;5~\x1b[3;5~", "x132 x118 x146 x147"},
      {"Alt+Up, Down, Left, Right", "\x1b[1;3A\x1b[1;3B\x1b[1;3D\x1b[1;3C", "x152 x160 x155 x157"},
      {"Alt+Home, End", "\x1b[1;3H\x1b[1;3F", "x151 x159"},
      {"Alt+PgUp, PgDn, Ins, Del", "\x1b[5;3~\x1b[6;3~\x1b[2;3~\x1b[3;3~", "x153 x161 x162 x163"},
      {"Shift changes nothing", "\x1b[1;2A\x1b[6;2~", "x72 x81"},
      {"Ctrl+Shift is Ctrl, Ctrl+Alt is Alt", "\x1b[1;6A\x1b[1;7A", "x141 x152"},
      {"Meta changes nothing", "\x1b[1;9A\x1b[1;13A", "x72 x141"},
      {"SS3 with modifiers", "\x1bO5A\x1bO1;3D", "x141 x155"},
      {"rxvt: Ctrl and Shift with the ~ keys", "\x1b[5^\x1b[3@\x1b[6$", "x132 x147 x81"},
      {"function keys keep their codes", "\x1b[1;5P\x1b[15;3~", "x59 x63"},
      {"the keypad's characters keep theirs", "\x1bO5M", "c13"},
  };
  for (const Case& test : cases) EXPECT_EQ(decode({{0, test.bytes}}), test.keys) << test.what;
}

TEST(KeyDecoder, TimingDecidesWhatAnEscMeans) {
  struct Timed {
    const char* what;
    std::vector<Chunk> chunks;
    const char* keys;
  };
  const Timed cases[] = {
      {"Esc, x within the delay: Esc then x", {{0, "\x1b"}, {10, "x"}}, "c27 c120"},
      {"Esc, 2 typed 20 ms apart: Esc then 2", {{0, "\x1b"}, {20, "2"}}, "c27 c50"},
      {"Esc, x after the delay: Esc then x", {{0, "\x1b"}, {40, "x"}}, "c27 c120"},
      {"Enter, Esc, E typed 40 ms apart", {{0, "\r"}, {40, "\x1b"}, {80, "E"}}, "c13 c27 c69"},
      {"Esc, then [A later: three keys", {{0, "\x1b"}, {40, "[A"}}, "c27 c91 c65"},
      {"a sequence split within the delay", {{0, "\x1b["}, {5, "5"}, {10, "~"}}, "x73"},
      // Not finished within the delay: typed by hand, so every byte is a key.
      {"a sequence left unfinished", {{0, "\x1b[1"}, {100, "E"}}, "c27 c91 c49 c69"},
      {"Esc, [ at once, then A later", {{0, "\x1b["}, {40, "A"}}, "c27 c91 c65"},
      {"an unfinished string", {{0, "\x1b]0;x"}, {100, "k"}}, "c27 c93 c48 c59 c120 c107"},
      {"an unfinished mouse report", {{0, "\x1b[M "}, {100, "k"}}, "c27 c91 c77 c32 c107"},
      {"an unfinished SS3 sequence", {{0, "\x1bO"}, {100, "k"}}, "c27 c79 c107"},
      {"Esc Esc, then x later", {{0, "\x1b\x1b"}, {40, "x"}}, "c27 c27 c120"},
      {"a character split across reads", {{0, "\xe2\x95"}, {40, "\x90"}}, "c205"},
  };
  for (const Timed& test : cases) EXPECT_EQ(decode(test.chunks), test.keys) << test.what;
}

TEST(KeyDecoder, ALoneEscIsSettledOnceItsDelayHasPassed) {
  KeyDecoder decoder(KeyDecoder::Options{25 * kMs, true});
  std::vector<KeyStroke> keys;
  EXPECT_FALSE(decoder.deadline().has_value());
  decoder.feed(bytes_of("\x1b"), 1000 * kMs, keys);
  ASSERT_TRUE(decoder.deadline().has_value());
  EXPECT_EQ(*decoder.deadline(), 1025 * kMs + 1);
  decoder.advance_to(1025 * kMs, keys);
  EXPECT_EQ(describe(keys), "");
  decoder.advance_to(1025 * kMs + 1, keys);
  EXPECT_EQ(describe(keys), "c27");
  EXPECT_FALSE(decoder.deadline().has_value());
}

TEST(KeyDecoder, EscapeDelayAndCharacterSetAreOptions) {
  // No delay: only what came in the same read is a sequence.
  EXPECT_EQ(decode({{0, "\x1b[A"}, {1, "\x1b"}, {2, "x"}}, {0, true}), "x72 c27 c120");
  // A long delay lets a slow sequence through.
  EXPECT_EQ(decode({{0, "\x1b"}, {400, "[A"}}, {500 * kMs, true}), "x72");
  // Without UTF-8, a high byte is one ISO 8859-1 character.
  EXPECT_EQ(decode({{0, "\xe9\r"}}, {25 * kMs, false}), "c130 c13");
}

// Keys and mouse reports as decoded: "c<code>", "x<scan>", and "P<button>@column,row" for a
// press, "R" a release, "U" and "D" the wheel.
std::string decode_with_mouse(const std::vector<Chunk>& chunks) {
  KeyDecoder decoder;
  std::vector<KeyStroke> keys;
  std::vector<KeyDecoder::MouseReport> reports;
  std::uint64_t last = 0;
  for (const Chunk& chunk : chunks) {
    last = static_cast<std::uint64_t>(chunk.at_ms) * kMs;
    decoder.feed(bytes_of(chunk.bytes), last, keys, &reports);
  }
  decoder.advance_to(last + 1000 * kMs, keys);
  std::string out;
  std::size_t report = 0;
  for (std::size_t i = 0; i <= keys.size(); ++i) {
    for (; report < reports.size() && reports[report].keys_before == i; ++report) {
      const console::PointerAction& a = reports[report].action;
      using Kind = console::PointerAction::Kind;
      const char kind = a.kind == Kind::kPress     ? 'P'
                        : a.kind == Kind::kRelease ? 'R'
                        : a.kind == Kind::kWheelUp ? 'U'
                                                   : 'D';
      out += (out.empty() ? "" : " ") + std::string(1, kind) + std::to_string(a.button) + "@" +
             std::to_string(a.column) + "," + std::to_string(a.row);
    }
    if (i < keys.size()) out += (out.empty() ? "" : " ") + describe({keys[i]});
  }
  return out;
}

// Both encodings, between keys, whole and split at every byte (the second part a millisecond
// later, as a terminal's write may come in two reads).
TEST(KeyDecoder, MouseReportsInBothEncodingsSplitAnywhere) {
  const Case cases[] = {
      {"SGR: left press and release", "a\x1b[<0;12;5M\x1b[<0;12;5mb", "c97 P1@12,5 R1@12,5 c98"},
      {"SGR: middle and right", "\x1b[<1;1;1M\x1b[<2;80;25M", "P2@1,1 P3@80,25"},
      {"SGR: the wheel", "\x1b[<64;3;4M\x1b[<65;3;4M", "U0@3,4 D0@3,4"},
      {"SGR: columns past 223", "\x1b[<0;300;7M", "P1@300,7"},
      {"SGR: with Shift, Alt, Ctrl", "\x1b[<4;2;2M\x1b[<8;2;2M\x1b[<16;2;2M",
       "P1@2,2 P1@2,2 P1@2,2"},
      {"SGR: motion, a sideways wheel, extra buttons are dropped",
       "\x1b[<32;2;2M\x1b[<35;2;2M\x1b[<66;2;2M\x1b[<128;2;2Mz", "c122"},
      {"legacy: left press and release", "\x1b[M ,%\x1b[M#,%", "P1@12,5 R0@12,5"},
      {"legacy: right, wheel up and down", "\x1b[M\"!!\x1b[M`!!\x1b[Ma!!", "P3@1,1 U0@1,1 D0@1,1"},
      {"legacy: high bytes", "\x1b[M \xff\xfe", "P1@223,222"},
      {"legacy: a position it cannot hold is dropped", "\x1b[M  !y", "c121"},
      {"legacy: motion is dropped", "\x1b[M@!!y", "c121"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(decode_with_mouse({{0, test.bytes}}), test.keys) << test.what;
    for (std::size_t cut = 1; cut < test.bytes.size(); ++cut) {
      EXPECT_EQ(decode_with_mouse({{0, test.bytes.substr(0, cut)}, {1, test.bytes.substr(cut)}}),
                test.keys)
          << test.what << ", cut after " << cut << " bytes";
    }
  }
  // Without a place for reports, they are dropped as before, and the keys stay.
  EXPECT_EQ(decode({{0, "a\x1b[<0;1;1Mb\x1b[M !!c"}}), "c97 c98 c99");
}

// "ESC [" or "ESC O", then `length` bytes: `head`, zeros, and `tail` (its last byte the final).
std::string padded(const char* introducer, const std::string& head, std::size_t length,
                   const std::string& tail) {
  return introducer + head + std::string(length - head.size() - tail.size(), '0') + tail;
}

// A terminal's sequences are short; one too long is no key and no pointer action, and nothing
// of it is read as typed keys, however long it runs, whether it ends with its final byte, a
// control byte, or the delay.
TEST(KeyDecoder, SequencesTooLongAreDroppedWholeUpToTheirFinalByte) {
  const struct {
    std::size_t length;  // the bytes after "ESC [" (or "ESC O", or "ESC ]")
    bool taken;
  } lengths[] = {{63, true}, {64, true}, {65, false}, {66, false}, {200, false}, {5000, false}};
  for (const auto& [length, taken] : lengths) {
    const std::string at = " at " + std::to_string(length) + " bytes";
    // An SGR report at column 5 whose number has leading zeros, and a key typed after it.
    const std::string report = padded("\x1b[", "<0;", length, "5;1M") + "3";
    EXPECT_EQ(decode_with_mouse({{0, report}}), taken ? "P1@5,1 c51" : "c51") << "report" << at;
    EXPECT_EQ(decode({{0, padded("\x1b[", "", length, "5~") + "3"}}), taken ? "x73 c51" : "c51")
        << "PgUp" << at;
    // SS3 counts its digits alone.
    EXPECT_EQ(decode({{0, padded("\x1bO", "", length + 1, "5A") + "3"}}),
              taken ? "x141 c51" : "c51")
        << "SS3 Ctrl+Up" << at;
    // In pieces, each within the delay of the one before.
    std::vector<Chunk> pieces;
    for (std::size_t i = 0; i < report.size(); i += 7) pieces.push_back({0, report.substr(i, 7)});
    for (std::size_t i = 0; i < pieces.size(); ++i) pieces[i].at_ms = static_cast<int>(i);
    EXPECT_EQ(decode_with_mouse(pieces), taken ? "P1@5,1 c51" : "c51") << "report in pieces" << at;
  }
  const std::string digits(100, '9');
  const Case cases[] = {
      {"the report that opened a section", "\x1b[<0;" + std::string(61, '9') + ";1M1", "c49"},
      {"a string of any length, to its BEL", "\x1b]0;" + std::string(5000, 't') + "\x07k", "c107"},
      {"a string to ESC \\", "\x1bP" + std::string(300, 'q') + "\x1b\\k", "c107"},
      {"broken off by a control byte: dropped, the byte typed", "\x1b[" + digits + "\r3",
       "c13 c51"},
      {"a long string broken off", "\x1b]" + std::string(300, 't') + "\x03", "c3"},
      {"broken off by an Esc that starts a key", "\x1b[" + digits + "\x1b[A", "x72"},
  };
  for (const Case& test : cases) EXPECT_EQ(decode({{0, test.bytes}}), test.keys) << test.what;
  // Left unfinished past the delay: the sequence is dropped, and what comes after is typed.
  EXPECT_EQ(decode({{0, "\x1b[" + digits}, {100, "3"}}), "c51");
  EXPECT_EQ(decode({{0, "\x1b]" + std::string(300, 't')}, {100, "3"}}), "c51");
}

}  // namespace
