// The art page's picture and caption, and the title screen's text: their fixed shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "reader/document/document.h"

namespace {

std::size_t leading_spaces(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string_view::npos ? s.size() : first;
}

// The lines are counted as the screen shows them: one CP437 byte for each character.
TEST(ArtPicture, HasItsLinesWidthsIndentsAndShadeCounts) {
  const auto lines = reader::art_picture_lines();
  ASSERT_EQ(lines.size(), 160u);

  std::map<unsigned char, int> counts;
  int total = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE("picture line " + std::to_string(i + 1));
    const std::string line = console::cp437_from_utf8(lines[i]);
    EXPECT_GE(line.size(), 40u);
    EXPECT_LE(line.size(), 68u);  // never wraps on an 80-column screen
    EXPECT_GE(leading_spaces(line), 2u);
    EXPECT_LE(leading_spaces(line), 39u);
    ASSERT_FALSE(line.empty());
    EXPECT_NE(line.back(), ' ');
    for (const char ch : line) ++counts[static_cast<unsigned char>(ch)];
    total += static_cast<int>(line.size());
  }

  // Anything else, a stray '?' from a glyph without a CP437 byte included, shows up as a key
  // of its own and fails the comparison.
  const std::map<unsigned char, int> expected = {
      {0x20, 2984}, {0xB0, 3453}, {0xB1, 819}, {0xB2, 1361}, {0xDB, 9}};
  EXPECT_EQ(counts, expected);
  EXPECT_EQ(total, 8626);
}

TEST(ArtPicture, CaptionIsTenCharactersBetweenFiveDotsEachSide) {
  const std::string_view caption = reader::art_caption_line();
  ASSERT_EQ(caption.size(), 49u);
  EXPECT_EQ(console::cp437_from_utf8(caption), caption);  // plain ASCII, one byte a character
  EXPECT_EQ(caption.substr(0, 29), std::string(29, ' '));
  EXPECT_EQ(caption.substr(29, 5), ".....");
  EXPECT_EQ(caption.substr(44, 5), ".....");
  const std::string_view text = caption.substr(34, 10);
  EXPECT_NE(text.front(), ' ');
  EXPECT_NE(text.back(), ' ');
  EXPECT_NE(text.front(), '.');
  EXPECT_NE(text.back(), '.');
}

bool is_logo_character(char ch) {
  return ch == '_' || ch == '/' || ch == '|' || ch == '\\' || ch == '=';
}

TEST(TitleScreenText, HeadingLogoRowsAndTailHaveTheirWidthsAndIndents) {
  const reader::TitleScreenText& text = reader::title_screen_text();

  EXPECT_EQ(text.heading.size(), 13u);
  EXPECT_EQ(console::cp437_from_utf8(text.heading), text.heading);
  EXPECT_EQ(leading_spaces(text.heading), 0u);
  EXPECT_NE(text.heading.back(), ' ');

  // Each row starts one column further left, and every row's drawing reaches column 41.
  for (std::size_t row = 0; row < 5; ++row) {
    SCOPED_TRACE("logo row " + std::to_string(row + 1));
    const std::string_view line = text.logo[row];
    ASSERT_EQ(line.size(), 41u);
    EXPECT_EQ(leading_spaces(line), 15 - row);
    EXPECT_NE(line.back(), ' ');
    EXPECT_TRUE(std::all_of(line.begin() + leading_spaces(line), line.end(), [](char ch) {
      return ch == ' ' || is_logo_character(ch);
    })) << line;
  }

  ASSERT_EQ(text.logo_tail.size(), 2u);
  EXPECT_TRUE(is_logo_character(text.logo_tail[0]));
  EXPECT_TRUE(is_logo_character(text.logo_tail[1]));
}

}  // namespace
