// The framed entry pages, the credits page and the art page: what stands on the screen at each
// prompt, and the screen given back afterwards.
#include "reader/pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "console/cp437.h"
#include "console/offscreen/offscreen_platform.h"
#include "reader/document/document.h"
#include "reader/menu_tree.h"
#include "reader/prompted_pages.h"
#include "support/screen_dump.h"
#include "support/screen_golden.h"
#include "widgets/box.h"
#include "widgets/desktop.h"

namespace {

using console::offscreen::OffscreenPlatform;
using testing_support::cells_text;
using testing_support::expect_screen_golden;

// Scan code of the Down arrow, sent with press_extended. Enter and Esc go through press as the
// character codes 13 and 27.
constexpr std::uint8_t kDownScan = 80;
// A text attribute holds the background in its high four bits and the foreground in its low four:
// 0x0F is 15, white, on 0, black.
constexpr std::uint8_t kWhiteOnBlack = 0x0F;

// The text of screen row `row` between two columns, as CP437 bytes, trailing blanks dropped.
std::string row_bytes(const console::TextScreen& screen, int row, int first = 1, int last = 80) {
  std::string out;
  for (int column = first; column <= last; ++column) {
    out += static_cast<char>(screen.at(column, row).character);
  }
  // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the result is the
  // empty string. That is why tests compare an empty row with "". Only spaces are dropped; a TAB
  // byte at the end would stay.
  return out.substr(0, out.find_last_not_of(' ') + 1);
}

// Window row r of the reading window (2, 5)-(78, 23).
std::string window_row(const console::TextScreen& screen, int r) {
  // r runs from 1 to 19: row 1 of the window is screen row 5 and row 19 is screen row 23. Columns
  // 2 to 78 leave out the frame's sides.
  return row_bytes(screen, r + 4, 2, 78);
}

// The entry's line ends in order, as CP437, both texts of a composite line joined.
std::vector<std::string> page_lines(std::span<const reader::PageStep> steps) {
  std::vector<std::string> lines;
  for (const reader::PageStep& step : steps) {
    // Other kinds of step, a page break among them, add nothing here, so an index into the result
    // counts line ends across the whole entry and not within a page. The tests work out their
    // offsets from that.
    if (step.kind == reader::StepKind::kText || step.kind == reader::StepKind::kComposite ||
        step.kind == reader::StepKind::kBlank) {
      lines.push_back(console::cp437_from_utf8(step.text) + console::cp437_from_utf8(step.text2));
    }
  }
  return lines;
}

std::vector<std::string> entry_lines(std::uint8_t section, std::uint8_t subsection) {
  // The result of find_entry is dereferenced at once, so the pair must name an entry the catalogue
  // has. 3.6, for one, must not be asked for here.
  return page_lines(reader::find_entry(section, subsection)->steps);
}

// Fixture for tests that read pages through to the end. The hooks below note the pause count and
// the clock flag at each prompt, so that element i of both vectors belongs to prompts[i].
class PageTest : public testing_support::PromptedPages {
 protected:
  std::vector<std::uint32_t> delay_passes_at_prompt;
  std::vector<bool> clock_suppressed_at_prompt;
  int idle_calls = 0;

  // A fixed date and time keep whatever the clock draws the same from run to run, which the
  // comparisons with stored screens depend on.
  void SetUp() override {
    platform.today = {1997, 3, 20, 4};
    platform.now = {9, 41, 3, 0};
    PromptedPages::SetUp();
  }
  void at_idle() override { ++idle_calls; }
  void at_prompt() override {
    // delay_passes is a running total, not the pause since the last prompt; a test that wants one
    // page's share has to take the difference.
    delay_passes_at_prompt.push_back(console.delay_passes());
    clock_suppressed_at_prompt.push_back(clock.clock_suppressed);
  }
};

// The entry has 19 lines and the window 19 rows. The line end after the 19th line scrolls the
// window once, so lines[0] is gone, row r shows lines[r], and row 19 is left blank.
TEST_F(PageTest, Entry42AtItsPromptHasLostItsHeading) {
  reader::show_entry(console, clock, 4, 2);
  ASSERT_EQ(prompts.size(), 1u);
  const console::TextScreen& screen = prompts[0];
  const std::vector<std::string> lines = entry_lines(4, 2);
  ASSERT_EQ(lines.size(), 19u);
  for (int r = 1; r <= 18; ++r) EXPECT_EQ(window_row(screen, r), lines[r]) << "row " << r;
  EXPECT_EQ(window_row(screen, 19), "");
  expect_screen_golden("page_4_2_prompt", screen);
}

TEST_F(PageTest, Entry52ScrollsItsFirstPageAndStartsTheSecondAtRowOne) {
  // Of the 30 lines, the first 19 (indices 0 to 18) belong to page one and scroll it by one row.
  // The other 11 fill rows 1 to 11 of page two: row 1 is lines[19] and row 11 is lines[29].
  reader::show_entry(console, clock, 5, 2);
  ASSERT_EQ(prompts.size(), 2u);
  const std::vector<std::string> lines = entry_lines(5, 2);
  ASSERT_EQ(lines.size(), 30u);
  for (int r = 1; r <= 18; ++r) EXPECT_EQ(window_row(prompts[0], r), lines[r]) << "row " << r;
  EXPECT_EQ(window_row(prompts[0], 19), "");
  // The second page: the third line of the fourth item comes first.
  for (int r = 1; r <= 11; ++r) EXPECT_EQ(window_row(prompts[1], r), lines[18 + r]) << r;
  for (int r = 12; r <= 19; ++r) EXPECT_EQ(window_row(prompts[1], r), "") << "row " << r;
  expect_screen_golden("page_5_2_page1", prompts[0]);
  expect_screen_golden("page_5_2_page2", prompts[1]);
}

TEST_F(PageTest, Entry61PutsItsOrnamentOnRow18) {
  reader::show_entry(console, clock, 6, 1);
  ASSERT_EQ(prompts.size(), 1u);
  const std::vector<std::string> lines = entry_lines(6, 1);
  for (int r = 1; r <= 9; ++r) EXPECT_EQ(window_row(prompts[0], r), lines[r - 1]) << r;
  for (int r = 10; r <= 17; ++r) EXPECT_EQ(window_row(prompts[0], r), "") << "row " << r;
  // lines[9] comes directly after lines[8] in the steps, yet stands nine rows below it, so the
  // blank rows between them are not lines of the entry. Row 19 staying empty with lines[0] still
  // on row 1 shows that nothing scrolled.
  EXPECT_EQ(window_row(prompts[0], 18), lines[9]);
  EXPECT_EQ(window_row(prompts[0], 19), "");
  // The TAB in the name table stands as the glyph of code 9, in place.
  bool tab_shown = false;
  for (int r = 4; r <= 9; ++r)
    tab_shown |= window_row(prompts[0], r).find('\t') != std::string::npos;
  EXPECT_TRUE(tab_shown);
  expect_screen_golden("page_6_1", prompts[0]);
}

TEST_F(PageTest, Entry62ShowsThreeLinesAndTheOrnamentOnItsSecondPage) {
  reader::show_entry(console, clock, 6, 2);
  ASSERT_EQ(prompts.size(), 2u);
  const std::vector<std::string> lines = entry_lines(6, 2);
  // Page one takes lines[0] to lines[13], page two lines[14] to lines[16], and the ornament is
  // lines[17], again on row 18.
  for (int r = 1; r <= 14; ++r) EXPECT_EQ(window_row(prompts[0], r), lines[r - 1]) << r;
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(window_row(prompts[1], r), lines[13 + r]) << r;
  for (int r = 4; r <= 17; ++r) EXPECT_EQ(window_row(prompts[1], r), "") << "row " << r;
  EXPECT_EQ(window_row(prompts[1], 18), lines[17]);
}

TEST_F(PageTest, Entry71KeepsAllEighteenLinesAndJoinsTheDateOnPageTwo) {
  reader::show_entry(console, clock, 7, 1);
  ASSERT_EQ(prompts.size(), 2u);
  const std::vector<std::string> lines = entry_lines(7, 1);
  // Eighteen line ends move the cursor from row 1 to row 19 without a scroll, so the heading
  // survives here, unlike in entry 4.2 with its 19 lines.
  for (int r = 1; r <= 18; ++r) EXPECT_EQ(window_row(prompts[0], r), lines[r - 1]) << r;
  EXPECT_EQ(window_row(prompts[0], 19), "");
  for (int r = 1; r <= 7; ++r) EXPECT_EQ(window_row(prompts[1], r), lines[17 + r]) << r;
  // Row 6 of page two is lines[23], a line put together from two texts; the literal checks that
  // they meet without a gap or an extra blank.
  EXPECT_EQ(window_row(prompts[1], 6), "  This list is as of 03/20/97");
  expect_screen_golden("page_7_1_page2", prompts[1]);
}

TEST_F(PageTest, CreditsSecondPageShowsItsRedLinesOnRows12And13) {
  reader::show_credits_page(console, clock, 1);
  ASSERT_EQ(prompts.size(), 2u);
  const std::vector<std::string> lines = page_lines(reader::credits_steps());
  ASSERT_EQ(lines.size(), 40u);
  for (int r = 1; r <= 18; ++r) EXPECT_EQ(window_row(prompts[0], r), lines[r - 1]) << r;
  // Page two prints 22 lines, indices 18 to 39, into 19 rows. Four scroll off the top, so row 1
  // shows lines[22] and row 18 shows lines[39].
  for (int r = 1; r <= 18; ++r) EXPECT_EQ(window_row(prompts[1], r), lines[21 + r]) << r;
  EXPECT_EQ(window_row(prompts[1], 19), "");
  for (int r = 1; r <= 19; ++r) {
    const std::uint8_t expected = (r == 12 || r == 13) ? 0x0C : kWhiteOnBlack;
    const int length = static_cast<int>(window_row(prompts[1], r).size());
    for (int x = 1; x <= length; ++x) {
      // x counts from the window's left edge, which is screen column 2, hence x + 1. Only cells up
      // to the end of the row's text are checked; a blank row has length 0 and is skipped.
      ASSERT_EQ(prompts[1].at(x + 1, r + 4).attribute, expected) << "row " << r << " col " << x;
    }
  }
  // The clock runs above the frame while a credits prompt waits.
  EXPECT_EQ(clock_suppressed_at_prompt, (std::vector<bool>{false, false}));
  expect_screen_golden("page_credits_page2", prompts[1]);
}

TEST_F(PageTest, ArtPageHasRisenToItsLastLinesWhenThePromptComes) {
  console.set_loops_per_ms(1);  // each millisecond of pause is one counted pass
  reader::show_credits_page(console, clock, 2);
  ASSERT_EQ(prompts.size(), 1u);
  const console::TextScreen& screen = prompts[0];
  const auto picture = reader::art_picture_lines();
  for (int row = 1; row <= 21; ++row) {
    // Rows 1 to 21 hold picture[139] to picture[159].
    EXPECT_EQ(row_bytes(screen, row), console::cp437_from_utf8(picture[138 + row]))
        << "row " << row;
  }
  EXPECT_EQ(row_bytes(screen, 22), "");
  EXPECT_EQ(row_bytes(screen, 23), reader::art_caption_line());
  EXPECT_EQ(row_bytes(screen, 24), std::string(34, ' ') + "-=Enter=-");
  EXPECT_EQ(row_bytes(screen, 25), "");
  // Everything above the prompt is light grey on black, blanks included.
  for (int row = 1; row <= 23; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(screen.at(column, row).attribute, 0x07) << column << "," << row;
    }
  }
  // 163 paced lines of 50 ms before the prompt, and no other pause.
  EXPECT_EQ(delay_passes_at_prompt[0], 163u * 50u);
  // The picture also covers the rows above the frame's place, where a running clock would write
  // over it. The flag must be down again once the page has returned.
  EXPECT_EQ(clock_suppressed_at_prompt[0], true);
  EXPECT_FALSE(clock.clock_suppressed);
  expect_screen_golden("page_art_prompt", screen);
}

// Records the top row each time the picture's pause shows the screen, keyed by the pause
// passes counted so far: with one pass a millisecond, paced line k shows at 50 * (k - 1).
class PacingPlatform : public OffscreenPlatform {
 public:
  // Null until the test sets it, because the console is built from this platform and so cannot
  // exist first. Frames presented before that are not recorded.
  const console::Console* console = nullptr;
  std::map<std::uint32_t, std::pair<std::string, std::string>> rows_1_and_24;

  void present(const console::Frame& frame, const console::Changes& changes) override {
    OffscreenPlatform::present(frame, changes);
    if (console == nullptr) return;
    rows_1_and_24.try_emplace(console->delay_passes(), row_bytes(frame.screen, 1),
                              row_bytes(frame.screen, 24));
  }
};

TEST(ArtPage, HeadingStaysOnRowOneUntilThe24thPictureLineScrollsIt) {
  PacingPlatform platform;
  console::Console console(platform);
  widgets::ClockState clock;
  console.set_loops_per_ms(1);
  // Set only after the console is built and its loop count chosen, so that key 0 is left for the
  // page's own first frame.
  platform.console = &console;
  platform.on_idle = [](OffscreenPlatform& p) { p.press(13); };
  reader::show_credits_page(console, clock, 2);

  const auto picture = reader::art_picture_lines();
  const auto shown_after = [&](int k) { return platform.rows_1_and_24.at(50u * (k - 1)); };
  EXPECT_EQ(shown_after(1).first, "8.2 Kewl Ascii Art");
  // The heading holds row 1 and picture line k lands on row k + 1, so the 23rd line reaches row 24
  // with nothing scrolled yet.
  EXPECT_EQ(shown_after(23).first, "8.2 Kewl Ascii Art");
  EXPECT_EQ(shown_after(23).second, console::cp437_from_utf8(picture[22]));
  // From the 24th line on, each line end lifts the picture one row.
  EXPECT_EQ(shown_after(24).first, console::cp437_from_utf8(picture[0]));
  EXPECT_EQ(shown_after(24).second, console::cp437_from_utf8(picture[23]));
  // Once scrolling has begun, row 1 shows picture[k - 24]: for k = 100 that is picture[76].
  EXPECT_EQ(shown_after(100).first, console::cp437_from_utf8(picture[76]));
}

TEST_F(PageTest, ArtPromptChangesNothingButItself) {
  std::vector<console::TextScreen> frames;
  platform.on_idle = [&](OffscreenPlatform& p) {
    frames.push_back(console.screen());
    // No key is sent until the twelfth wait, which keeps the prompt running long enough to compare
    // twelve frames; Enter then ends the page.
    if (frames.size() == 12) p.press(13);
  };
  reader::show_credits_page(console, clock, 2);
  ASSERT_EQ(frames.size(), 12u);
  for (std::size_t i = 1; i < frames.size(); ++i) {
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        // These nine cells are the "-=Enter=-" text itself, the one place where frames may differ.
        if (row == 24 && column >= 35 && column <= 43) continue;
        ASSERT_EQ(frames[i].at(column, row), frames[0].at(column, row))
            << "frame " << i + 1 << " changed " << column << "," << row;
      }
    }
  }
}

TEST_F(PageTest, EntryPagesArePrintedWithoutPause) {
  console.set_loops_per_ms(1);
  reader::show_entry(console, clock, 5, 2);
  ASSERT_EQ(delay_passes_at_prompt.size(), 2u);
  // With one pass per millisecond, even a 1 ms pause while printing page one would make this count
  // nonzero.
  EXPECT_EQ(delay_passes_at_prompt[0], 0u);
  // Between the prompts: the first prompt's one 100 ms frame, nothing else.
  EXPECT_EQ(delay_passes_at_prompt[1], 100u);
}

// Every page leaves the screen as it found it, after as many prompts as it has pages.
TEST_F(PageTest, EveryPageGivesTheScreenBack) {
  struct Case {
    std::uint8_t section, subsection;
    bool credits;  // subsection is show_credits_page's n
    std::size_t prompts;
  };
  std::vector<Case> cases;
  for (const auto part : {reader::entries_sections_1_to_4(), reader::entries_sections_5_to_7()}) {
    for (const reader::CatalogueEntry& entry : part) {
      // One prompt ends each page, so an entry with one page break, such as 5.2, expects two
      // prompts.
      std::size_t pages = 1;
      for (const reader::PageStep& step : entry.steps) {
        pages += step.kind == reader::StepKind::kPageBreak ? 1 : 0;
      }
      cases.push_back({entry.section, entry.subsection, false, pages});
    }
  }
  cases.push_back({3, 6, false, 1});  // no such entry: the empty frame and its prompt
  cases.push_back({8, 1, false, 1});
  cases.push_back({0, 1, false, 1});
  cases.push_back({8, 1, true, 2});
  cases.push_back({8, 2, true, 1});
  cases.push_back({8, 0, true, 0});  // nothing shown, no prompt
  cases.push_back({8, 3, true, 0});
  // The catalogue's 34 entries are the subsections of sections 1 to 7: 7 + 4 + 5 + 7 + 7 + 2 + 2.
  // The 7 others are the cases added by hand above.
  ASSERT_EQ(cases.size(), 34u + 7u);

  // A section menu over the desktop, as the pages are called from.
  widgets::draw_box(console, 5, 11, 58, 21, 15, 1, "Select Subsection", 3, true);
  console.set_colors(14, 1);
  // Taken once for all cases, so a change left behind by one page also shows up in the cases after
  // it; the first failing trace names the culprit.
  const console::TextScreen before = console.screen();
  for (const Case& test : cases) {
    SCOPED_TRACE(std::to_string(test.section) + "." + std::to_string(test.subsection) +
                 (test.credits ? " (section 8 page)" : ""));
    // The fixture collects over the whole test, so both counters start afresh for each case.
    prompts.clear();
    idle_calls = 0;
    if (test.credits) {
      reader::show_credits_page(console, clock, test.subsection);
    } else {
      reader::show_entry(console, clock, test.section, test.subsection);
    }
    EXPECT_EQ(prompts.size(), test.prompts);
    // More idle calls than prompts would mean that the page waited for a key somewhere else, or
    // longer than one wait at a prompt.
    EXPECT_EQ(idle_calls, static_cast<int>(test.prompts));
    EXPECT_TRUE(console.screen() == before)
        << testing_support::first_difference(testing_support::dump_glyphs(before),
                                             testing_support::dump_glyphs(console.screen()))
        << testing_support::first_difference(testing_support::dump_attributes(before),
                                             testing_support::dump_attributes(console.screen()));
    // The page narrows output to its reading window and must set the default window again, or the
    // menu's next output would be placed wrongly.
    EXPECT_EQ(console.window(), console::Window{});
    EXPECT_FALSE(clock.clock_suppressed);
  }
}

TEST_F(PageTest, MissingEntryShowsTheEmptyFrameAndItsPrompt) {
  reader::show_entry(console, clock, 3, 6);
  ASSERT_EQ(prompts.size(), 1u);
  const console::TextScreen& screen = prompts[0];
  for (int r = 1; r <= 19; ++r) {
    EXPECT_EQ(window_row(screen, r), "") << "row " << r;
    EXPECT_EQ(screen.at(2, r + 4).attribute, kWhiteOnBlack);
  }
  EXPECT_EQ(cells_text(screen, 4, 1, 3), "╒══");
  // The prompt sits in the frame's bottom border: columns 35 to 43, with five border cells checked
  // on either side.
  EXPECT_EQ(cells_text(screen, 24, 30, 48), "═════-=Enter=-═════");
}

TEST_F(PageTest, SectionMenuReopensOnTheEntryJustRead) {
  reader::MenuState menus;
  menus.section_menu_choice = 1;
  std::vector<console::TextScreen> menu_screens;
  int menu_waits = 0;
  platform.on_idle = [&](OffscreenPlatform& p) {
    // The same idle handler serves pages and menus; the prompt text on row 24 tells them apart, so
    // page waits do not advance menu_waits.
    if (cells_text(console.screen(), 24, 35, 43) == "-=Enter=-") {
      prompts.push_back(console.screen());
      p.press(13);
      return;
    }
    // The first wait of each menu pass: down to item 2 and open it, then leave.
    ++menu_waits;
    menu_screens.push_back(console.screen());
    // Wait 1 finds item 1 and moves down, wait 2 finds item 2 and opens it, and wait 3 comes after
    // the page has closed and leaves with Esc. Screens 1 and 2 of the vector are thus the menu
    // just before and just after the page.
    if (menu_waits == 1) p.press_extended(kDownScan);
    if (menu_waits == 2) p.press(13);
    if (menu_waits == 3) p.press(27);
  };
  reader::run_section_menu(console, clock, menus, 4);
  ASSERT_EQ(menu_screens.size(), 3u);
  ASSERT_EQ(prompts.size(), 1u);
  // Entry 4.2 has scrolled by one row, so its last line, lines[18], stands on row 18.
  EXPECT_EQ(window_row(prompts[0], 18), entry_lines(4, 2).back());  // it was entry 4.2
  EXPECT_TRUE(menu_screens[2] == menu_screens[1])
      << testing_support::first_difference(testing_support::dump_glyphs(menu_screens[1]),
                                           testing_support::dump_glyphs(menu_screens[2]))
      << testing_support::first_difference(testing_support::dump_attributes(menu_screens[1]),
                                           testing_support::dump_attributes(menu_screens[2]));
  // Item 2 of section 4 stands on row 15 and carries the highlight bar.
  EXPECT_EQ(menu_screens[2].at(6, 15).attribute, 0x2F);
  EXPECT_NE(menu_screens[2].at(6, 14).attribute, 0x2F);
}

}  // namespace
