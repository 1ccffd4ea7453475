// The pixel screen: what a run of frames leaves in the picture, and when it asks for a present.
#include "console/raster/pixel_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace console::raster {
namespace {

using Drawn = PixelScreen::Drawn;

constexpr CursorShape kHidden{1, 0, false};
constexpr CursorShape kShown{6, 7, true};

// Each step changes the screen as it says, then draws at `at_ns`: the picture must then be the
// whole frame drawn afresh in that moment's phases, however few cells were drawn again.
TEST(PixelScreen, EveryDrawLeavesTheWholeFrameAsItShowsAtThatMoment) {
  struct Step {
    std::string what;
    std::vector<std::uint16_t> changed;  // set to 'A' + step in attribute 0x1E, or 0x9E (blinks)
    bool blinks;
    int cursor_column;
    CursorShape cursor;
    std::uint64_t at_ns;
    Drawn drawn;
  };
  const std::uint64_t blink = kBlinkHalfPeriodNs, cursor = kCursorHalfPeriodNs;
  const std::vector<Step> steps = {
      {"the first frame", {0, 1, 2}, false, 1, kHidden, 0, Drawn::kAll},
      {"nothing new", {}, false, 1, kHidden, 1000, Drawn::kNothing},
      {"one cell", {81}, false, 1, kHidden, 2000, Drawn::kCells},
      {"a blinking cell", {160}, true, 1, kHidden, 3000, Drawn::kCells},
      {"its blink turns off", {}, false, 1, kHidden, blink, Drawn::kCells},
      {"the cursor shows", {}, false, 5, kShown, blink + 1, Drawn::kCells},
      {"the cursor's phase turns", {}, false, 5, kShown, blink + cursor, Drawn::kCells},
      {"it moves, the blink turns on", {7}, false, 9, kShown, 2 * blink, Drawn::kCells},
  };
  TextScreen screen{};
  screen.cells.fill(kBlankCell);
  PixelScreen pixels(PixelFormat::kRgbaBytes);
  std::vector<std::uint32_t> expected(pixels.pixels().size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    SCOPED_TRACE(step.what);
    for (const std::uint16_t offset : step.changed) {
      screen.cells[offset] = {static_cast<std::uint8_t>('A' + i),
                              static_cast<std::uint8_t>(step.blinks ? 0x9E : 0x1E)};
    }
    const Frame frame{screen, step.cursor_column, 1, step.cursor};
    const bool cursor_changed = i > 0 && (steps[i - 1].cursor != step.cursor ||
                                          steps[i - 1].cursor_column != step.cursor_column);
    EXPECT_EQ(pixels.draw(frame, Changes{step.changed, cursor_changed}, step.at_ns), step.drawn);
    EXPECT_EQ(pixels.phases().blink_visible, phases_at(step.at_ns).blink_visible);
    rasterise(frame, phases_at(step.at_ns), expected, PixelFormat::kRgbaBytes);
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), pixels.pixels().begin()));
  }
  pixels.redraw_all();
  const Frame frame{screen, 9, 1, kShown};
  EXPECT_EQ(pixels.draw(frame, Changes{}, 2 * blink + 1), Drawn::kAll);
}

// A present is due when a redraw is pending or a phase that the picture shows has turned; the
// sleep between presents ends at the next turn of what is shown.
TEST(PixelScreen, AsksForAPresentWhenWhatItShowsBlinks) {
  TextScreen screen{};
  screen.cells.fill(kBlankCell);
  PixelScreen pixels;
  EXPECT_TRUE(pixels.wants_present(0)) << "the first frame is due";
  pixels.draw(Frame{screen, 1, 1, kHidden}, Changes{}, 0);
  EXPECT_FALSE(pixels.wants_present(10 * kBlinkHalfPeriodNs)) << "nothing blinks";
  EXPECT_EQ(pixels.next_turn_ns(0), PixelScreen::kNever);

  screen.cells[3].attribute = 0x87;
  const std::uint16_t changed[] = {3};
  pixels.draw(Frame{screen, 1, 1, kHidden}, Changes{changed}, 0);
  EXPECT_FALSE(pixels.wants_present(kBlinkHalfPeriodNs - 1));
  EXPECT_TRUE(pixels.wants_present(kBlinkHalfPeriodNs));
  EXPECT_EQ(pixels.next_turn_ns(1), kBlinkHalfPeriodNs);

  pixels.draw(Frame{screen, 1, 1, kShown}, Changes{{}, true}, 0);
  EXPECT_TRUE(pixels.wants_present(kCursorHalfPeriodNs)) << "the cursor turns twice as often";
  EXPECT_EQ(pixels.next_turn_ns(1), kCursorHalfPeriodNs);

  // Standing still, the blink's hidden half is never drawn and nothing more is due.
  pixels.stand_still();
  EXPECT_FALSE(pixels.wants_present(kBlinkHalfPeriodNs));
  EXPECT_EQ(pixels.next_turn_ns(1), PixelScreen::kNever);
  pixels.draw(Frame{screen, 1, 1, kShown}, Changes{}, kBlinkHalfPeriodNs + kCursorHalfPeriodNs);
  EXPECT_TRUE(pixels.phases().blink_visible);
  EXPECT_TRUE(pixels.phases().cursor_visible);
}

// With the blink held, a blinking cell shows in its visible half at every moment and its turns
// ask for nothing; let go, the next present shows the phase of its moment again.
TEST(PixelScreen, AHeldBlinkShowsBlinkingCellsStill) {
  TextScreen screen{};
  screen.cells.fill(kBlankCell);
  screen.cells[3].attribute = 0x87;
  PixelScreen pixels;
  pixels.hold_blink(true);
  pixels.draw(Frame{screen, 1, 1, kHidden}, Changes{}, kBlinkHalfPeriodNs);
  EXPECT_TRUE(pixels.phases().blink_visible);
  EXPECT_FALSE(pixels.wants_present(3 * kBlinkHalfPeriodNs));
  pixels.hold_blink(false);
  EXPECT_TRUE(pixels.wants_present(3 * kBlinkHalfPeriodNs));
  pixels.draw(Frame{screen, 1, 1, kHidden}, Changes{}, 3 * kBlinkHalfPeriodNs);
  EXPECT_FALSE(pixels.phases().blink_visible);
}

}  // namespace
}  // namespace console::raster
