// The one UTF-8 decoder: what is a character, and how bad input is cut into pieces.
#include "console/utf8.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The code points in hex and "bad" for each bad piece, space separated.
std::string pieces(std::string_view text) {
  // Separators go before a piece, so there is none at either end; empty input gives an empty
  // string.
  std::string out;
  console::decode_utf8(text, [&out](std::optional<char32_t> ch) {
    if (!out.empty()) out += ' ';
    char hex[16];
    // A bad piece has no value, so 0 stands in only to keep the call valid, and the next line
    // writes "bad" instead. Eight hex digits and the terminator fit in the buffer.
    std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(ch.value_or(0)));
    out += ch ? hex : "bad";
  });
  return out;
}

TEST(Utf8, CharactersAndBadPieces) {
  struct Case {
    const char* what;
    const char* bytes;
    const char* pieces;
  };
  // A prefix that was valid until it broke off is one bad piece, so E2 82 before 'A' gives a
  // single "bad". E0 80 AF gives three, because 80 may not follow E0 and each byte then fails
  // alone. Literals are split before "A" and "a" because a \x escape takes in all the hex digits
  // that follow it.
  const Case cases[] = {
      {"ASCII", "A~", "41 7E"},
      {"two, three and four bytes", "\xC3\xA9\xE2\x95\x90\xF0\x9F\x98\x80", "E9 2550 1F600"},
      {"the first of each length", "\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80", "80 800 10000"},
      {"the last of each length", "\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF", "7FF FFFF 10FFFF"},
      {"either side of the surrogates", "\xED\x9F\xBF\xEE\x80\x80", "D7FF E000"},
      {"overlong two bytes", "\xC0\xAF\xC1\xBF", "bad bad bad bad"},
      {"overlong three bytes", "\xE0\x80\xAF", "bad bad bad"},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", "bad bad bad bad"},
      {"surrogate", "\xED\xA0\x80", "bad bad bad"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "bad bad bad bad"},
      {"no such lead byte", "\xF5\x80\xFF", "bad bad bad"},
      {"cut short, then ASCII",
       "\xE2\x82"
       "A",
       "bad 41"},
      {"four bytes cut after three, then ASCII", "\xF0\x9F\x98!", "bad 21"},
      {"cut short by a lead byte", "\xE2\xC3\xA9", "bad E9"},
      {"cut short by the end", "x\xF0\x9F\x98", "78 bad"},
      {"stray continuation bytes",
       "\x80\xBF"
       "a",
       "bad bad 61"},
  };
  // The bytes reach pieces() as a C string that ends at its first zero byte, so a case with U+0000
  // would need an explicit length.
  for (const Case& c : cases) EXPECT_EQ(pieces(c.bytes), c.pieces) << c.what;
}

TEST(Utf8, ACharacterMayArriveAByteAtATime) {
  console::Utf8Decoder decoder;
  using Status = console::Utf8Decoder::Status;
  // The payload bits of F0 9F 98 80 are 0, 1F, 18 and 0, which join as 1F000 + 600 = 1F600.
  EXPECT_EQ(decoder.feed(0xF0), Status::kPending);
  EXPECT_EQ(decoder.feed(0x9F), Status::kPending);
  EXPECT_TRUE(decoder.pending());
  EXPECT_EQ(decoder.feed(0x98), Status::kPending);
  EXPECT_EQ(decoder.feed(0x80), Status::kCharacter);
  EXPECT_EQ(decoder.character(), U'\U0001F600');
  EXPECT_FALSE(decoder.pending());
  // C3 needs a continuation byte and 'x' is none. The caller must feed the same 'x' again after
  // kCut, or the character is lost.
  EXPECT_EQ(decoder.feed(0xC3), Status::kPending);
  EXPECT_EQ(decoder.feed('x'), Status::kCut);  // not taken: it starts afresh
  EXPECT_EQ(decoder.feed('x'), Status::kCharacter);
  EXPECT_EQ(decoder.character(), U'x');
  EXPECT_FALSE(decoder.cut());
}

TEST(Utf8, EncodesEveryLength) {
  std::string out;
  // These take one, two, three and four bytes in turn.
  for (char32_t ch : {U'A', U'\u00E9', U'\u2550', U'\U0010FFFF'}) console::append_utf8(out, ch);
  EXPECT_EQ(out, "A\xC3\xA9\xE2\x95\x90\xF4\x8F\xBF\xBF");
  EXPECT_EQ(pieces(out), "41 E9 2550 10FFFF");
}

}  // namespace
