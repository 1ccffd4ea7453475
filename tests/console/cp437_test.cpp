// Code page 437 glyphs and the conversion of UTF-8 source texts.
#include "console/cp437.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp437, GlyphsRoundTripForEveryByteButBlanks) {
  for (int byte = 1; byte < 256; ++byte) {
    if (byte == 0x20) continue;
    const char32_t glyph = console::kCp437Glyphs[byte];
    const auto back = console::cp437_from_unicode(glyph);
    ASSERT_TRUE(back.has_value()) << byte;
    EXPECT_EQ(*back, byte) << byte;
  }
}

TEST(Cp437, ConvertsUtf8Texts) {
  const std::pair<const char*, std::string> cases[] = {
      {"plain", "plain"},
      {"  º rule", "  \xA7 rule"},
      {"█▄▀░▒▓", "\xDB\xDC\xDF\xB0\xB1\xB2"},
      {"a\tb", "a\tb"},
      {"╔═╗", "\xC9\xCD\xBB"},
      {"€", "?"},     // no CP437 glyph
      {"\xC3", "?"},  // cut short
      {"\xE2\x82"
       "A",
       "?A"},  // one bad piece, and the letter that cut it
      {"\xFF"
       "x",
       "?x"},  // not UTF-8 at all
  };
  for (const auto& [utf8, cp437] : cases) EXPECT_EQ(console::cp437_from_utf8(utf8), cp437) << utf8;
}

}  // namespace
