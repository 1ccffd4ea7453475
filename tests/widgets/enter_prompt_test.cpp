// The "-=Enter=-" prompt: its light and trail frame by frame, its key reading, the page break.
#include "widgets/enter_prompt.h"

#include <gtest/gtest.h>

#include <string>

#include "console/offscreen/offscreen_platform.h"
#include "support/screen_dump.h"
#include "support/screen_golden.h"
#include "widgets/box.h"

namespace {

using console::offscreen::OffscreenPlatform;
using testing_support::attributes_text;
using testing_support::cells_text;
using widgets::ClockState;

class EnterPromptTest : public ::testing::Test {
 protected:
  OffscreenPlatform platform;
  console::Console console{platform};
  ClockState clock;
  int key_looks = 0;

  // The prompt's key test in frame `frames` finds Enter, so it runs that many frames.
  void enter_on_frame(int frames) {
    key_looks = 0;
    platform.on_idle = [this, frames](OffscreenPlatform& p) {
      if (++key_looks == frames) p.press(13);
    };
  }
  void run_frames(int frames) {
    enter_on_frame(frames);
    widgets::enter_prompt(console, clock);
  }
  std::string prompt_attributes() { return attributes_text(console.screen(), 24, 35, 43); }
};

TEST_F(EnterPromptTest, LightAndTrailAfterSoManyFrames) {
  struct Case {
    int frames;
    const char* attributes;  // columns 35 to 43, all on black
  };
  const Case cases[] = {
      {1, "0f 01 01 01 01 01 01 01 0f"},
      {2, "07 0f 01 01 01 01 01 0f 07"},
      {4, "07 07 07 0f 01 0f 07 07 07"},
      {5, "07 07 07 07 0f 07 07 07 07"},  // the centre lit, everything else grey
      {6, "07 07 07 0f 02 0f 07 07 07"},  // turned at the centre: trail colour 2
      {8, "07 0f 02 02 02 02 02 0f 07"},
      {9, "0f 02 02 02 02 02 02 02 0f"},   // the ends lit, green between them
      {10, "07 0f 02 02 02 02 02 0f 07"},  // turned at the ends: grey behind the light
      {13, "07 07 07 07 0f 07 07 07 07"},
      {14, "07 07 07 0f 03 0f 07 07 07"},
      {17, "0f 03 03 03 03 03 03 03 0f"},
      {105, "0f 0e 0e 0e 0e 0e 0e 0e 0f"},  // thirteenth turn: yellow
      {120, "07 0f 01 01 01 01 01 0f 07"},  // fifteenth turn wraps to blue, never black
      {129, "0f 02 02 02 02 02 02 02 0f"},
  };
  for (const Case& test : cases) {
    OffscreenPlatform p;
    console::Console c(p);
    int looks = 0;
    p.on_idle = [&looks, &test](OffscreenPlatform& q) {
      if (++looks == test.frames) q.press(13);
    };
    widgets::enter_prompt(c, clock);
    EXPECT_EQ(cells_text(c.screen(), 24, 35, 43), "-=Enter=-");
    EXPECT_EQ(attributes_text(c.screen(), 24, 35, 43), test.attributes)
        << "after " << test.frames << " frames";
  }
}

// With less motion asked for, the prompt keeps its first colours through every frame, and
// reads its keys and pauses exactly as it does otherwise.
TEST_F(EnterPromptTest, WithLessMotionItHoldsStillAtTheSamePace) {
  for (const int frames : {1, 6, 105}) {
    std::uint64_t clock_after[2] = {};
    for (const bool less : {false, true}) {
      OffscreenPlatform p;
      p.less_motion = less;
      console::Console c(p);
      int looks = 0;
      p.on_idle = [&looks, frames](OffscreenPlatform& q) {
        if (++looks == frames) q.press(13);
      };
      widgets::enter_prompt(c, clock);
      clock_after[less ? 1 : 0] = p.clock_ns;
      EXPECT_EQ(looks, frames);
      if (less) {
        EXPECT_EQ(attributes_text(c.screen(), 24, 35, 43), "01 01 01 01 01 01 01 01 01")
            << "after " << frames << " frames";
      }
    }
    EXPECT_EQ(clock_after[0], clock_after[1]) << "the pace changed after " << frames << " frames";
  }
}

TEST_F(EnterPromptTest, AfterFiveAndNineFramesOverThePageFrame) {
  platform.today = {1997, 3, 20, 4};
  platform.now = {9, 41, 3, 0};
  widgets::draw_desktop(console, clock);
  widgets::draw_box(console, 1, 4, 79, 24, 15, 0, "", 3, true);
  run_frames(5);
  testing_support::expect_screen_golden("widgets_prompt_5_frames", console.screen());

  run_frames(9);
  testing_support::expect_screen_golden("widgets_prompt_9_frames", console.screen());
}

TEST_F(EnterPromptTest, WaitingEnterEndsAfterOneFullFrame) {
  console.set_loops_per_ms(3);
  widgets::draw_desktop(console, clock);
  platform.now = {13, 5, 0, 0};
  console.goto_xy(1, 10);
  platform.press(13);
  platform.on_idle = [](OffscreenPlatform&) { ADD_FAILURE() << "looked for a second key"; };
  widgets::enter_prompt(console, clock);
  EXPECT_EQ(prompt_attributes(), "0f 01 01 01 01 01 01 01 0f");
  EXPECT_EQ(console.delay_passes(), 300u);
  EXPECT_EQ(cells_text(console.screen(), 2, 70, 78), " 1:05:00p");
  // The clock puts the cursor back after the frame's last character and leaves red on black.
  EXPECT_EQ(console.cursor_column(), 44);
  EXPECT_EQ(console.cursor_row(), 24);
  EXPECT_EQ(console.attribute(), 0x04);
}

// Each frame reads one code: 'x', the two codes of Up, 'y', then Enter take five frames.
TEST_F(EnterPromptTest, OtherKeysAreDroppedOneCodeAFrame) {
  platform.press('x');
  platform.press_extended(72);
  platform.press('y');
  platform.press(13);
  platform.press('z');
  widgets::enter_prompt(console, clock);
  EXPECT_EQ(prompt_attributes(), "07 07 07 07 0f 07 07 07 07");
  ASSERT_EQ(platform.keys.size(), 1u);
  EXPECT_EQ(platform.keys.front().char_code, 'z');
}

// A press anywhere is Enter; a second press before the prompt has read the first does nothing,
// so a double tap cannot pass the next prompt or choose in the next menu. Only the left button
// continues; the wheel and the right button are keys the prompt has no use for, and give none.
TEST_F(EnterPromptTest, APressAnywhereIsEnterOnce) {
  using Kind = console::PointerAction::Kind;
  int looks = 0;
  platform.on_idle = [&looks](OffscreenPlatform& p) {
    if (++looks < 3) {
      EXPECT_FALSE(p.point({Kind::kPress, 3, 40, 24}));
      EXPECT_FALSE(p.point({Kind::kWheelDown, 0, 40, 24}));
      EXPECT_FALSE(p.point({Kind::kRelease, 1, 1, 1}));
      return;
    }
    EXPECT_TRUE(p.point({Kind::kPress, 1, 80, 1}));
    EXPECT_FALSE(p.point({Kind::kPress, 1, 40, 24}));
  };
  widgets::enter_prompt(console, clock);
  EXPECT_EQ(looks, 3);
  EXPECT_TRUE(platform.keys.empty());
  EXPECT_TRUE(platform.pointer_targets.empty()) << "nothing waits any more";
}

TEST_F(EnterPromptTest, SuppressedClockLeavesTheHeaderRowsAlone) {
  console.fill_screen('#', 0x5A);
  clock.clock_suppressed = true;
  run_frames(12);
  for (int row = 1; row <= 3; ++row) {
    EXPECT_EQ(cells_text(console.screen(), row, 1, 80), std::string(80, '#'));
    EXPECT_EQ(attributes_text(console.screen(), row, 1, 2), "5a 5a");
  }
  // Frame 12 ends by greying pair 3 behind the light.
  EXPECT_EQ(console.attribute(), 0x07);
}

TEST_F(EnterPromptTest, PageBreakEmptiesTheReadingWindowOnly) {
  widgets::draw_desktop(console, clock);
  widgets::draw_box(console, 1, 4, 79, 24, 15, 0, "", 3, true);
  console.set_window(2, 5, 78, 23);
  for (int line = 0; line < 19; ++line) console.write_text(std::string(77, 'a' + line));
  const console::TextScreen before = console.screen();

  enter_on_frame(3);
  widgets::page_break(console, clock);

  EXPECT_EQ(console.window(), (console::Window{2, 5, 78, 23}));
  EXPECT_EQ(console.cursor_column(), 2);
  EXPECT_EQ(console.cursor_row(), 5);
  EXPECT_EQ(console.attribute(), 0x0F);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const console::Cell cell = console.screen().at(column, row);
      if (row >= 5 && row <= 23 && column >= 2 && column <= 78) {
        ASSERT_EQ(cell, (console::Cell{' ', 0x0F})) << column << "," << row;
      } else if (row != 24 || column < 35 || column > 43) {
        ASSERT_EQ(cell, before.at(column, row)) << column << "," << row;
      }
    }
  }
  EXPECT_EQ(cells_text(console.screen(), 24, 34, 44), "═-=Enter=-═");
  EXPECT_EQ(prompt_attributes(), "07 07 0f 01 01 01 0f 07 07");
}

}  // namespace
