// The cell screen: attributes, windows, text output with wrap and scroll, snapshots, cursor.
#include "console/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/offscreen/offscreen_platform.h"
#include "console/program_exit.h"
#include "support/screen_dump.h"

namespace {

using console::Console;
using console::offscreen::OffscreenPlatform;
using testing_support::cells_text;
using testing_support::row_text;

class ConsoleTest : public ::testing::Test {
 protected:
  // Declared before the console, which is built on it and must be destroyed first.
  OffscreenPlatform platform;
  Console console{platform};

  // Takes the column first, while text_at takes the row first. Both count screen cells from 1,
  // whatever the window is.
  std::uint8_t attr_at(int column, int row) { return console.screen().at(column, row).attribute; }
  std::string text_at(int row, int first, int last) {
    return cells_text(console.screen(), row, first, last);
  }
};

TEST_F(ConsoleTest, StartsBlankInLightGreyWithTheWholeScreenAsWindow) {
  EXPECT_EQ(console.attribute(), 0x07);
  EXPECT_EQ(console.window(), (console::Window{1, 1, 80, 25}));
  EXPECT_EQ(console.cursor_column(), 1);
  EXPECT_EQ(console.cursor_row(), 1);
  for (const console::Cell& cell : console.screen().cells) {
    EXPECT_EQ(cell, (console::Cell{' ', 0x07}));
  }
}

TEST_F(ConsoleTest, FormsAttributesFromColours) {
  struct Case {
    const char* what;
    void (*apply)(Console&);
    std::uint8_t attribute;
  };
  // The low four bits hold the text colour, the next three the background and the top bit blink.
  // Colour 17 is 16 + 1, blink and blue, so 0x81; background 9 keeps only its low three bits, 1,
  // so 14 on it gives 0x1E. Colour 28 gives 0x8C, and background 3 then makes it 0xBC.
  const Case cases[] = {
      {"set_colors(4, 3)", [](Console& c) { c.set_colors(4, 3); }, 0x34},
      {"set_colors(15, 0)", [](Console& c) { c.set_colors(15, 0); }, 0x0F},
      {"then set_text_color(17) blinks blue",
       [](Console& c) { c.set_colors(15, 0), c.set_text_color(17); }, 0x81},
      {"set_text_color(15) clears blink",
       [](Console& c) { c.set_text_color(17), c.set_text_color(15); }, 0x0F},
      {"set_text_background(9) gives blue",
       [](Console& c) { c.set_colors(14, 0), c.set_text_background(9); }, 0x1E},
      {"set_text_background keeps blink",
       [](Console& c) { c.set_text_color(28), c.set_text_background(3); }, 0xBC},
  };
  for (const Case& test : cases) {
    // A fresh console for each case, so that no attribute carries over from the one before.
    OffscreenPlatform p;
    Console c(p);
    test.apply(c);
    EXPECT_EQ(c.attribute(), test.attribute) << test.what;
  }
}

TEST_F(ConsoleTest, SetWindowMovesTheCursorAndIgnoresInvalidRectangles) {
  console.set_window(2, 5, 78, 23);
  EXPECT_EQ(console.window(), (console::Window{2, 5, 78, 23}));
  // cursor_column and cursor_row count from the screen's corner, where_x and where_y from the
  // window's: the window's home is 2, 5 in the first pair and 1, 1 in the second.
  EXPECT_EQ(console.cursor_column(), 2);
  EXPECT_EQ(console.cursor_row(), 5);
  // A place other than home, so that a rejected window that still moved the cursor would show.
  console.goto_xy(3, 4);
  // In turn: right edge past 80, left edge 0, top edge 0, bottom edge past 25, left beyond right,
  // top beyond bottom.
  const int invalid[][4] = {{1, 1, 81, 25}, {0, 1, 80, 25}, {1, 0, 80, 25},
                            {1, 1, 80, 26}, {10, 1, 9, 25}, {1, 10, 80, 9}};
  for (const auto& w : invalid) {
    console.set_window(w[0], w[1], w[2], w[3]);
    EXPECT_EQ(console.window(), (console::Window{2, 5, 78, 23}));
    EXPECT_EQ(console.where_x(), 3);
    EXPECT_EQ(console.where_y(), 4);
  }
}

TEST_F(ConsoleTest, GotoOutsideTheWindowIsIgnored) {
  console.set_window(2, 5, 78, 23);
  console.goto_xy(5, 7);
  console.goto_xy(35, 24);  // row 24 does not exist in a 19-row window
  // One too far: the window is 78 - 2 + 1 = 77 columns wide.
  console.goto_xy(78, 1);
  console.goto_xy(0, 1);
  EXPECT_EQ(console.where_x(), 5);
  EXPECT_EQ(console.where_y(), 7);
  console.write_text("x");
  // Window position 5, 7 is screen column 2 + 5 - 1 = 6 and row 5 + 7 - 1 = 11.
  EXPECT_EQ(text_at(11, 6, 6), "x");
}

TEST_F(ConsoleTest, ClearWindowTouchesOnlyTheWindow) {
  // Character 0xB0 reads back as the shade sign, so cells outside the window stay recognisable
  // after the clear.
  console.fill_screen(0xB0, 0x07);
  console.set_window(2, 5, 78, 23);
  console.set_colors(15, 0);
  console.goto_xy(4, 4);
  console.clear_window();
  EXPECT_EQ(console.where_x(), 1);
  EXPECT_EQ(console.where_y(), 1);
  EXPECT_EQ(text_at(5, 1, 3), "░  ");
  EXPECT_EQ(text_at(23, 77, 80), "  ░░");
  EXPECT_EQ(text_at(24, 2, 2), "░");
  // Cleared cells take the attribute current at the time, 15 on 0.
  EXPECT_EQ(attr_at(2, 5), 0x0F);
  EXPECT_EQ(attr_at(1, 5), 0x07);
}

TEST_F(ConsoleTest, A77CharacterLineInTheReadingWindowLeavesAnEmptyRow) {
  console.set_window(2, 5, 78, 23);
  console.write_line(std::string(77, 'a'));
  // The 77th character fills the row and wraps at once to row 2; the line end then moves on to row
  // 3.
  EXPECT_EQ(console.where_y(), 3);
  EXPECT_EQ(console.where_x(), 1);

  console.goto_xy(1, 18);
  console.write_text("z");
  console.goto_xy(1, 19);
  console.write_line(std::string(77, 'b'));  // wraps (one scroll), then the line end scrolls again
  // The b's are written on screen row 23 and scroll twice, to row 21; the z goes from row 22 to
  // row 20. substr(1, 77) skips column 1, which lies outside the window.
  EXPECT_EQ(row_text(console.screen(), 21).substr(1, 77), std::string(77, 'b'));
  EXPECT_EQ(text_at(22, 2, 78), std::string(77, ' '));
  EXPECT_EQ(text_at(23, 2, 78), std::string(77, ' '));
  EXPECT_EQ(text_at(20, 2, 2), "z");
  EXPECT_EQ(text_at(1, 2, 78), std::string(77, ' '));
}

TEST_F(ConsoleTest, TheNineteenthLineScrollsOnlyTheWindow) {
  console.fill_screen(0xB0, 0x07);
  console.set_window(2, 5, 78, 23);
  console.set_colors(15, 0);
  console.clear_window();
  for (int i = 1; i <= 19; ++i) console.write_line("  line " + std::to_string(i));
  EXPECT_EQ(text_at(5, 2, 9), "  line 2");
  EXPECT_EQ(text_at(22, 2, 10), "  line 19");
  EXPECT_EQ(text_at(23, 2, 78), std::string(77, ' '));
  EXPECT_EQ(attr_at(40, 23), 0x0F);
  // Appended piece by piece because the shade sign takes several bytes in UTF-8, so a repeated
  // char cannot make it.
  std::string shade;
  for (int i = 0; i < 80; ++i) shade += "░";
  EXPECT_EQ(row_text(console.screen(), 4), shade);  // outside the window nothing moved
  EXPECT_EQ(row_text(console.screen(), 24), shade);
  EXPECT_EQ(text_at(23, 1, 1), "░");
  EXPECT_EQ(text_at(23, 79, 80), "░░");
}

TEST_F(ConsoleTest, WriteLineOnTheBottomRowScrollsTheWholeScreen) {
  console.write_text("top");
  console.goto_xy(1, 25);
  console.write_line("bottom");
  EXPECT_EQ(text_at(24, 1, 6), "bottom");
  // With the whole screen as window, the one scroll pushes "top" off row 1.
  EXPECT_EQ(text_at(1, 1, 3), "   ");
  EXPECT_EQ(console.cursor_row(), 25);
}

TEST_F(ConsoleTest, WritingTheBottomRightCellScrollsAtOnce) {
  console.set_window(2, 5, 78, 23);
  // The window's last cell, screen column 78 and row 23; the scroll has moved the q to row 22 by
  // the time it is checked.
  console.goto_xy(77, 19);
  console.write_text("q");
  EXPECT_EQ(text_at(22, 78, 78), "q");
  EXPECT_EQ(console.where_x(), 1);
  EXPECT_EQ(console.where_y(), 19);
}

TEST_F(ConsoleTest, ControlCodes) {
  console.goto_xy(1, 3);
  // The first backspace has no effect at column 1. After "ab" two more return to column 1 without
  // erasing, so c replaces only the a and the cursor stands at column 2.
  console.write_text("\bab\b\bc\a");
  EXPECT_EQ(text_at(3, 1, 3), "cb ");
  EXPECT_EQ(platform.bells, 1);
  EXPECT_EQ(console.where_x(), 2);
  // The line feed keeps the column: X leaves the cursor at column 2, and Y lands there one row
  // down.
  console.write_text("\rX\nY");
  EXPECT_EQ(text_at(3, 1, 1), "X");
  EXPECT_EQ(text_at(4, 2, 2), "Y");
  console.write_text("\t");  // stored as its glyph, not expanded
  EXPECT_EQ(console.screen().at(3, 4).character, 9);
}

TEST_F(ConsoleTest, FieldWidths) {
  struct Case {
    void (*write)(Console&);
    const char* shown;
  };
  // A width pads on the left and does not cut: "abcdef" in 3 stays whole, and -42 in 5 gets two
  // blanks, its sign counted.
  const Case cases[] = {
      {[](Console& c) { c.write_text("ab", 5); }, "   ab|"},
      {[](Console& c) { c.write_text("abcdef", 3); }, "abcdef|"},
      {[](Console& c) { c.write_char('x', 3); }, "  x|"},
      {[](Console& c) { c.write_char('x', 1); }, "x|"},
      {[](Console& c) { c.write_char('x', 0); }, "x|"},
      {[](Console& c) { c.write_number(-42, 5); }, "  -42|"},
      {[](Console& c) { c.write_number(2000, 4); }, "2000|"},
      {[](Console& c) { c.write_number(9, 2); }, " 9|"},
      {[](Console& c) { c.write_number(12345, 2); }, "12345|"},
  };
  for (const Case& test : cases) {
    OffscreenPlatform p;
    Console c(p);
    test.write(c);
    // The bar marks where the cursor stopped, so a stray blank after the field would show.
    c.write_text("|");
    const std::string expected = test.shown;
    EXPECT_EQ(cells_text(c.screen(), 1, 1, static_cast<int>(expected.size())), expected);
  }
}

TEST_F(ConsoleTest, DirectCellAccessIgnoresWindowCursorAndAttribute) {
  console.set_window(2, 5, 78, 23);
  console.set_colors(15, 1);
  console.goto_xy(3, 3);
  console.fill_screen(0xB0, 0x07);
  // Column 80, row 25 lies outside the window, and the call changes the attribute while the
  // character from the fill stays.
  console.set_cell_attr(80, 25, 0x08);
  EXPECT_EQ(console.screen().at(80, 25), (console::Cell{0xB0, 0x08}));
  EXPECT_EQ(console.where_x(), 3);
  EXPECT_EQ(console.attribute(), 0x1F);
}

TEST_F(ConsoleTest, SnapshotsRestoreCellsButNotCursorWindowOrAttribute) {
  console.set_colors(14, 1);
  console.write_text("menu");
  console.set_cell_attr(40, 12, 0x08);
  // A copy, not a reference, so the drawing below does not change it.
  const console::TextScreen before = console.screen();
  console.save_screen(1);
  console.save_screen(2);
  console.fill_screen('x', 0x4F);
  // Set after the save, so the checks below can tell these values from those in force when the
  // snapshot was taken.
  console.set_window(2, 5, 78, 23);
  console.set_colors(15, 0);
  console.goto_xy(5, 6);
  console.restore_screen(1);
  EXPECT_EQ(console.screen(), before);
  EXPECT_EQ(console.window(), (console::Window{2, 5, 78, 23}));
  EXPECT_EQ(console.where_x(), 5);
  EXPECT_EQ(console.attribute(), 0x0F);
  console.fill_screen('y', 0x07);
  // The second slot still holds the old screen after the first was restored and the screen
  // overwritten.
  console.restore_screen(2);
  EXPECT_EQ(console.screen(), before);
}

TEST_F(ConsoleTest, HiddenCursorHasStartAfterEnd) {
  console.set_cursor_shape(6, 7, false);
  // The hidden form is 1, 0 whatever lines were asked for; here 6 and 7 are dropped.
  EXPECT_EQ(console.cursor_shape(), (console::CursorShape{1, 0, false}));
  console.set_cursor_shape(6, 7, true);
  EXPECT_EQ(console.cursor_shape(), (console::CursorShape{6, 7, true}));
}

TEST_F(ConsoleTest, OnlyChangedCellsCountAsChanges) {
  console.write_text("abc");
  console.present();
  // Counted from here on, as the first present has its own changes.
  const int changed = platform.changed_presents;
  console.goto_xy(1, 1);
  console.write_text("abc");  // the same cells again
  console.set_cursor_shape(6, 7, false);
  console.present();
  console.goto_xy(10, 10);  // a hidden cursor's moves are not a change
  console.present();
  EXPECT_EQ(platform.changed_presents, changed + 1);  // only the cursor shape changed
  // Shows that a real cell change is still counted while the cursor is hidden.
  console.write_text("d");
  console.present();
  EXPECT_EQ(platform.changed_presents, changed + 2);
}

// What a present hands over is all that changed: applied to what the presentation showed, the
// changes give the console's screen, through every kind of drawing.
TEST_F(ConsoleTest, ChangesHandedToThePresentationAreTheCellsThatChanged) {
  // Brings the platform's copy level with the console before the steps build on it.
  console.present();
  EXPECT_EQ(platform.shown, console.screen());
  struct Step {
    const char* what;
    std::function<void()> draw;
  };
  // The steps share one console and run in order, each starting from the screen the last one left.
  const Step steps[] = {
      {"text", [&] { console.write_line("hello"); }},
      {"fill", [&] { console.fill_screen(0xB0, 0x07); }},
      {"attribute", [&] { console.set_cell_attr(80, 25, 0x8F); }},
      {"save, draw, restore",
       [&] {
         console.save_screen(1);
         console.set_window(2, 5, 78, 23);
         console.set_colors(15, 0);
         console.clear_window();
         // More lines than the window's 19 rows, so the scrolls happen between two presents and
         // the restore must undo them all.
         for (int i = 0; i < 30; ++i) console.write_line("scrolling " + std::to_string(i));
         console.restore_screen(1);
         // A restore does not bring the window back. Without this the next step's move to row 25
         // would be ignored in the 19-row window.
         console.set_window(1, 1, 80, 25);
       }},
      {"scroll of the whole screen",
       [&] {
         console.goto_xy(1, 25);
         console.write_line("bottom");
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.draw();
    console.present();
    EXPECT_EQ(platform.shown, console.screen());
  }
}

TEST_F(ConsoleTest, BreakCheckAfterOutputWritesCaretCAndEnds) {
  console.goto_xy(1, 5);
  platform.press('a');
  platform.press_break();
  try {
    console.write_text("hi");
    // Reached only if write_text returns instead of throwing.
    FAIL() << "the break check did not end the run";
  } catch (const console::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 255);
  }
  EXPECT_EQ(text_at(5, 1, 4), "hi^C");
  // The row after the one holding "^C": the line was ended before the exception left write_text.
  EXPECT_EQ(console.where_y(), 6);
  EXPECT_EQ(console.where_x(), 1);
  // The 'a' pressed before the break is gone from the queue too.
  EXPECT_TRUE(platform.keys.empty());
}

}  // namespace
