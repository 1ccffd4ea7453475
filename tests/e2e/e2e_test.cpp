// The reader as a person uses it, in a real terminal (tmux), screens checked cell by cell.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "support/e2e_support.h"
#include "support/run_ending.h"
#include "support/screen_dump.h"

namespace {

using namespace std::chrono_literals;
using e2e::expect_screen;
using e2e::TmuxTerminal;
using testing_support::cells_text;

TEST(EndToEnd, CaptureParsesColoursAndGlyphs) {
  const console::TextScreen screen = e2e::parse_capture(
      "\x1b[31m\x1b[46mR\x1b[91m\xe2\x96\x91\x1b[38;5;12m\x1b[48;5;4mB\x1b[5m\x1b[33m\x1b[40mz\n"
      "\x1b[0mx");
  EXPECT_EQ(screen.at(1, 1), (console::Cell{'R', 0x34}));   // red on cyan
  EXPECT_EQ(screen.at(2, 1), (console::Cell{0xB0, 0x3C}));  // light red
  EXPECT_EQ(screen.at(3, 1), (console::Cell{'B', 0x19}));   // light blue on blue
  EXPECT_EQ(screen.at(4, 1), (console::Cell{'z', 0x86}));   // blinking brown on black
  EXPECT_EQ(screen.at(1, 2), (console::Cell{'x', 0x07}));
}

// Title, Enter, 3, 2, Enter, Esc, E: the run of the program's description, every screen checked.
TEST(EndToEnd, TypicalRun) {
  TmuxTerminal terminal(e2e::reader_options());
  expect_screen(terminal, "e2e_title", "Updated:03/20/97", true);
  terminal.send_keys({"Enter"});
  expect_screen(terminal, "menu_main", "Main Menu");
  terminal.send_keys({"3"});
  expect_screen(terminal, "menu_section_3", "Select Subsection");
  terminal.send_keys({"2"});
  expect_screen(terminal, "e2e_entry_3_2", "3.2 Sega Master System", true);
  terminal.send_keys({"Enter"});
  expect_screen(terminal, "e2e_section_3_item_2", "Select Subsection");
  terminal.send_keys({"Escape"});
  ASSERT_TRUE(terminal.wait_for(
      [](const console::TextScreen& s) {
        return s.at(5, 13).character != 0xB3;  // the section box's left side is gone
      },
      5s));
  expect_screen(terminal, "e2e_main_item_3", "Main Menu");
  terminal.send_keys({"E"});
  ASSERT_TRUE(testing_support::ends_with_status(terminal, 0, 10s));
  e2e::expect_terminal_restored(terminal);
}

TEST(EndToEnd, TheClockRunsFromAFixedStartTime) {
  TmuxTerminal terminal(e2e::reader_options("@1997-03-20 21:05:07"));
  ASSERT_TRUE(terminal.wait_for_text("Updated:", 15s));
  terminal.send_keys({"Enter"});
  ASSERT_TRUE(terminal.wait_for_text("Main Menu", 10s));
  const std::string first = cells_text(terminal.capture(), 2, 70, 78);
  EXPECT_EQ(cells_text(terminal.capture(), 2, 3, 12), "03-20-1997");
  EXPECT_TRUE(first.rfind(" 9:05:0", 0) == 0 && first.back() == 'p') << first;
  std::this_thread::sleep_for(2200ms);
  const std::string later = cells_text(terminal.capture(), 2, 70, 78);
  // " 9:05:0Xp": the seconds are the two digits before the "p".
  const auto seconds = [](const std::string& clock) { return std::stoi(clock.substr(6, 2)); };
  EXPECT_GE(seconds(later) - seconds(first), 2) << first << " then " << later;
}

TEST(EndToEnd, OnePageOfEverySection) {
  TmuxTerminal terminal(e2e::reader_options());
  ASSERT_TRUE(terminal.wait_for_text("Updated:", 15s));
  terminal.send_keys({"Enter"});
  const char* headings[] = {"1.1 What is an emulator?",
                            "2.1 What is a console copier?",
                            "3.1 NES Roms",
                            "4.1 PlayStation",
                            "5.1 What is",
                            "6.1 List of",
                            "7.1 List of Lamers",
                            "8.1 Thanx to...."};
  for (int s = 1; s <= 8; ++s) {
    ASSERT_TRUE(terminal.wait_for_text("Main Menu", 10s));
    terminal.send_keys({std::to_string(s)});
    ASSERT_TRUE(terminal.wait_for_text("Select Subsection", 10s));
    terminal.send_keys({"1"});
    expect_screen(terminal, "e2e_page_" + std::to_string(s) + "_1", headings[s - 1], true);
    terminal.send_keys({"Enter"});
    if (s == 7 || s == 8) {  // 7.1 and the credits have a second page
      expect_screen(terminal, "e2e_page_" + std::to_string(s) + "_1_second", "03/20/97", true);
      terminal.send_keys({"Enter"});
    }
    ASSERT_TRUE(terminal.wait_for(e2e::prompt_gone, 5s)) << terminal.capture_text();
    terminal.send_keys({"Escape"});
    // The main menu first, then the next section, as a person would.
    ASSERT_TRUE(terminal.wait_for(
        [s](const console::TextScreen& screen) { return screen.at(5, s + 7).character != 0xD5; },
        5s));
  }
}

TEST(EndToEnd, ArtPageAtItsPrompt) {
  TmuxTerminal terminal(e2e::reader_options());
  ASSERT_TRUE(terminal.wait_for_text("Updated:", 15s));
  terminal.send_keys({"Enter", "8", "2"});
  ASSERT_TRUE(terminal.wait_for_text("8.2 Kewl Ascii Art", 5s));
  // 163 paced lines of 50 ms: the picture rises for about eight seconds before the prompt.
  ASSERT_TRUE(terminal.wait_for(e2e::prompt_shown, 30s));
  expect_screen(terminal, "e2e_art_prompt", "Enter", true);
  terminal.send_keys({"Enter"});
  expect_screen(terminal, "e2e_section_8_item_2", "Select Subsection");
}

TEST(EndToEnd, CtrlCAtAMenuAndDuringTheArtPageEndsWith255) {
  for (bool during_art : {false, true}) {
    TmuxTerminal terminal(e2e::reader_options());
    ASSERT_TRUE(terminal.wait_for_text("Updated:", 15s));
    terminal.send_keys({"Enter"});
    ASSERT_TRUE(terminal.wait_for_text("Main Menu", 10s));
    if (during_art) {
      terminal.send_keys({"8", "2"});
      ASSERT_TRUE(terminal.wait_for_text("8.2 Kewl Ascii Art", 5s));
      std::this_thread::sleep_for(1s);
    }
    terminal.send_keys({"C-c"});
    ASSERT_TRUE(testing_support::ends_with_status(terminal, 255, 5s))
        << (during_art ? "art page" : "menu");
    e2e::expect_terminal_restored(terminal);
  }
}

// Ctrl-C is the reader's own break, wherever it is pressed: the reader ends with 255, and the
// script that started it (a dash script, which a SIGINT to the whole group would end as well) goes
// on to its next line. "^C" and a line end stand on the terminal's own screen, where the
// script's output follows. Pressed during the exit's fade, the fade runs to its end.
TEST(EndToEnd, CtrlCEndsTheReaderAloneAndTheScriptThatStartedItGoesOn) {
  enum class When { kCalibrating, kTitle, kMenu, kPause, kFade };
  struct Case {
    const char* what;
    When when;
    const char* said;  // what the pane shows once the script has gone on
  };
  const Case cases[] = {
      {"during the calibration", When::kCalibrating, "^C\nINNER=255\nNEXT"},
      {"at the title", When::kTitle, "^C\nINNER=255\nNEXT"},
      {"at a menu", When::kMenu, "^C\nINNER=255\nNEXT"},
      {"in a pause of the art page", When::kPause, "^C\nINNER=255\nNEXT"},
      {"during the fade", When::kFade, "INNER=0\nNEXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::Options options = e2e::reader_options();
    options.arguments = {"-c", options.program + "; echo INNER=$?; echo NEXT"};
    options.program = "dash";
    TmuxTerminal terminal(options);
    switch (c.when) {
      case When::kCalibrating:
        // The screen is taken before the calibration, and the title drawn after it.
        ASSERT_TRUE(terminal.wait_for(
            [&](const console::TextScreen&) { return terminal.alternate_screen_on(); }, 10s));
        break;
      case When::kTitle: ASSERT_TRUE(terminal.wait_for_text("Updated:", 15s)); break;
      case When::kMenu: ASSERT_NO_FATAL_FAILURE(e2e::to_main_menu(terminal)); break;
      case When::kPause:
        ASSERT_NO_FATAL_FAILURE(e2e::to_main_menu(terminal));
        terminal.send_keys({"8"});
        ASSERT_TRUE(terminal.wait_for_text("Select Subsection", 5s));
        terminal.send_keys({"2"});
        ASSERT_TRUE(terminal.wait_for_text("8.2 Kewl Ascii Art", 5s));
        std::this_thread::sleep_for(500ms);
        break;
      case When::kFade:
        ASSERT_NO_FATAL_FAILURE(e2e::to_main_menu(terminal));
        terminal.send_keys({"Escape"});
        std::this_thread::sleep_for(500ms);  // of the fade's 1.8 s
        break;
    }
    if (HasFatalFailure()) return;
    terminal.send_keys({"C-c"});
    ASSERT_TRUE(testing_support::ends_with_status(terminal, 0, 10s))
        << "the script did not go on:\n"
        << terminal.capture_text();
    std::string text = terminal.capture_text();
    text.erase(text.find_last_not_of('\n') + 1);
    EXPECT_EQ(text, c.said);
    e2e::expect_terminal_restored(terminal);
  }
}

TEST(EndToEnd, EscAtTheMainMenuEndsWith0) {
  TmuxTerminal terminal(e2e::reader_options());
  ASSERT_TRUE(terminal.wait_for_text("Updated:", 15s));
  terminal.send_keys({"Enter"});
  ASSERT_TRUE(terminal.wait_for_text("Main Menu", 10s));
  terminal.send_keys({"Escape"});
  ASSERT_TRUE(testing_support::ends_with_status(terminal, 0, 10s)) << terminal.capture_text();
  e2e::expect_terminal_restored(terminal);
}

}  // namespace
