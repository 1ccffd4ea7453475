// Which cells a rasterised picture draws again: a table of frames after a first whole one.
#include "console/raster/redraw_tracker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using console::Changes;
using console::CursorShape;
using console::Frame;
using console::TextScreen;
using console::raster::Phases;
using console::raster::RedrawTracker;

constexpr CursorShape kHidden{1, 0, false};
constexpr CursorShape kShown{6, 7, true};

struct Case {
  std::string what;
  // Cell offsets from 0, row by row, so column 9 of row 1 is offset 8.
  std::vector<std::uint16_t> changed;
  bool cursor_changed;
  int cursor_column;  // row 1 throughout
  CursorShape shape;
  Phases phases;
  // The exact list expected, in ascending order.
  std::vector<std::uint16_t> drawn;
};

TEST(RedrawTracker, NamesTheCellsEachFrameMustDrawAgain) {
  TextScreen screen{};
  screen.cells.fill({' ', 0x07});
  // The only cell with bit 7 set, so a turn of the blink phase concerns this one alone.
  screen.at(80, 25).attribute = 0x87;  // blinks
  const std::uint16_t blinking = TextScreen::offset(80, 25);
  const Phases on{true, true}, blink_off{false, true}, cursor_off{true, false};
  // Each case follows the one before it; the tracker starts at the cursor (1, 1), hidden.
  const std::vector<Case> cases = {
      {"nothing changed", {}, false, 1, kHidden, on, {}},
      {"two cells", {5, 7}, false, 1, kHidden, on, {5, 7}},
      {"a hidden cursor moves", {}, false, 9, kHidden, on, {}},
      {"the cursor shows", {}, true, 9, kShown, on, {8}},
      {"it moves", {}, true, 12, kShown, on, {8, 11}},
      {"its phase turns", {}, false, 12, kShown, cursor_off, {11}},
      {"the blink phase turns, a cell changes",
       {3},
       false,
       12,
       kShown,
       Phases{false, false},
       {3, blinking}},
      {"both turn back", {}, false, 12, kShown, on, {11, blinking}},
  };
  // One tracker serves all cases, because each expectation depends on the cursor and phases of the
  // frame before. Reordering the table changes the results.
  RedrawTracker tracker;
  std::vector<std::uint16_t> cells;
  // The first frame has nothing to compare with, so the whole picture must be drawn.
  ASSERT_TRUE(tracker.take(Frame{screen, 1, 1, kHidden}, Changes{}, on, cells));
  EXPECT_TRUE(tracker.needs_blink());
  for (const Case& c : cases) {
    const bool all = tracker.take(Frame{screen, c.cursor_column, 1, c.shape},
                                  Changes{c.changed, c.cursor_changed}, c.phases, cells);
    EXPECT_FALSE(all) << c.what;
    // The same vector is passed each time without clearing, so take must replace its contents. A
    // moved cursor names both its old cell and its new one: 9 to 12 gives {8, 11}.
    EXPECT_EQ(cells, c.drawn) << c.what;
  }
  // The last frame was taken with both phases on. Asking about another phase does not store it, or
  // the second question would also be answered with true.
  EXPECT_TRUE(tracker.phase_turned(blink_off));
  EXPECT_FALSE(tracker.phase_turned(on));
  // Nothing has changed since the last frame, so only this request can make the next one whole.
  tracker.redraw_all();
  EXPECT_TRUE(tracker.take(Frame{screen, 12, 1, kShown}, Changes{}, on, cells));
}

}  // namespace
