// Keys as a person types them in a real terminal (tmux): typed ahead, Esc alone or followed at
// once by a key, Ctrl-S, Ctrl or Alt with cursor keys, keys during the art page's rise, and a
// paste of garbage. One row per key script.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "support/e2e_support.h"
#include "support/run_ending.h"
#include "support/screen_dump.h"

namespace {

using namespace std::chrono_literals;
using e2e::TmuxTerminal;
using testing_support::cells_text;

enum class Start { kMainMenu, kSectionMenu3, kEntryPrompt32, kArtRise };

// Keys sent with one tmux command (or bytes pasted at once), then a pause before the next step.
struct Step {
  std::vector<std::string> keys;
  std::chrono::milliseconds pause_after = 0ms;
  std::string paste = {};
};

struct Row {
  const char* name;  // a test name
  Start start;
  std::vector<Step> script;
  std::function<void(TmuxTerminal&, std::chrono::steady_clock::time_point script_end)> expect;
  bool clock_runs = false;  // the clock runs from a fixed start instead of standing still
};

void go_to(TmuxTerminal& terminal, Start start) {
  ASSERT_NO_FATAL_FAILURE(e2e::to_main_menu(terminal));
  switch (start) {
    case Start::kMainMenu: return;
    case Start::kSectionMenu3:
      terminal.send_keys({"3"});
      ASSERT_TRUE(terminal.wait_for_text("Select Subsection", 5s));
      return;
    case Start::kEntryPrompt32:
      terminal.send_keys({"3"});
      ASSERT_TRUE(terminal.wait_for_text("Select Subsection", 5s));
      terminal.send_keys({"2"});
      ASSERT_TRUE(terminal.wait_for(e2e::prompt_shown, 5s));
      ASSERT_TRUE(terminal.wait_for_text("3.2 Sega Master System", 5s));
      return;
    case Start::kArtRise:
      terminal.send_keys({"8"});
      ASSERT_TRUE(terminal.wait_for_text("Select Subsection", 5s));
      terminal.send_keys({"2"});
      ASSERT_TRUE(terminal.wait_for_text("8.2 Kewl Ascii Art", 5s));
      std::this_thread::sleep_for(1s);  // well into the rise, long before its prompt
      ASSERT_FALSE(e2e::prompt_shown(terminal.capture()));
      return;
  }
}

auto ends_with_status(int status) {
  return [status](TmuxTerminal& terminal, std::chrono::steady_clock::time_point) {
    ASSERT_TRUE(testing_support::ends_with_status(terminal, status, 10s))
        << terminal.capture_text();
  };
}

auto shows(std::string golden, std::string needle) {
  return [golden, needle](TmuxTerminal& terminal, std::chrono::steady_clock::time_point) {
    e2e::expect_screen(terminal, golden, needle);
  };
}

void section_menu_with_the_clock_running(TmuxTerminal& terminal,
                                         std::chrono::steady_clock::time_point) {
  ASSERT_TRUE(terminal.wait_for_text("Select Subsection", 5s)) << terminal.capture_text();
  const std::string first = cells_text(terminal.capture(), 2, 70, 78);
  std::this_thread::sleep_for(1500ms);
  EXPECT_NE(cells_text(terminal.capture(), 2, 70, 78), first) << "the clock stood still";
}

void prompt_ends_within_half_a_second(TmuxTerminal& terminal,
                                      std::chrono::steady_clock::time_point script_end) {
  ASSERT_TRUE(terminal.wait_for(e2e::prompt_gone, 5s)) << terminal.capture_text();
  const auto took = std::chrono::steady_clock::now() - script_end;
  std::cout << "prompt ended "
            << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
            << " ms after the paste and Enter were sent\n";
  EXPECT_LT(took, 500ms);
  e2e::expect_screen(terminal, "e2e_section_3_item_2", "Select Subsection");
}

const std::vector<Row>& rows() {
  static const std::vector<Row> table = {
      {"EnterEscETypedAheadAtAnEntryPrompt",
       Start::kEntryPrompt32,
       {{{"Enter"}, 40ms}, {{"Escape"}, 40ms}, {{"E"}}},
       ends_with_status(0)},
      {"EscAloneAtTheMainMenu", Start::kMainMenu, {{{"Escape"}}}, ends_with_status(0)},
      {"EscThenAKeyLaterIsEsc",
       Start::kSectionMenu3,
       {{{"Escape"}, 40ms}, {{"x"}}},
       shows("e2e_main_item_3", "Main Menu")},
      // No Alt chord is read from a terminal: Esc and a key typed at once are both keys.
      {"EscThen2AtOnceGoesBackAndOpensSection2",
       Start::kSectionMenu3,
       {{{"Escape", "2"}}},
       shows("menu_section_2", "Select Subsection")},
      {"AltXIsEscThenX", Start::kSectionMenu3, {{{"M-x"}}}, shows("e2e_main_item_3", "Main Menu")},
      // Ctrl or Alt with a cursor key, and Ctrl-J, are keys the menus ignore; Enter then opens
      // the first section, still highlighted.
      {"CtrlUpAltDownAndCtrlJAreIgnored",
       Start::kMainMenu,
       {{{"C-Up"}, 100ms}, {{"M-Down"}, 100ms}, {{"C-End"}, 100ms}, {{"C-j"}, 100ms}, {{"Enter"}}},
       shows("menu_section_1", "Select Subsection")},
      {"CtrlBackslashIsAKeyLikeOthers",
       Start::kMainMenu,
       {{{"C-\\"}, 100ms}, {{"3"}}},
       shows("menu_section_3", "Select Subsection")},
      {"CtrlSThen3OpensSection3",
       Start::kMainMenu,
       {{{"C-s"}, 100ms}, {{"3"}}},
       section_menu_with_the_clock_running,
       true},
      {"EnterThen20KeysDuringTheArtRiseEndsItsPrompt",
       Start::kArtRise,
       {{{"Enter"}}, {std::vector<std::string>(20, "x")}},
       [](TmuxTerminal& terminal, std::chrono::steady_clock::time_point) {
         // The rise goes on for some seconds; then the Enter waiting first ends the prompt.
         ASSERT_TRUE(terminal.wait_for_text("Select Subsection", 30s)) << terminal.capture_text();
         e2e::expect_screen(terminal, "e2e_section_8_item_2", "Select Subsection");
       }},
      // Mouse reports too long to be a terminal's, one a 5,000-digit column: no digit of theirs
      // opens a section, and the key typed after them does.
      {"OverlongMouseReportsAtTheMainMenuAreDroppedWhole",
       Start::kMainMenu,
       {{{},
         200ms,
         "\x1b[<0;" + std::string(61, '9') + ";1M" + "\x1b[<0;" + std::string(5000, '1') + ";1M"},
        {{"3"}}},
       shows("menu_section_3", "Select Subsection")},
      {"PasteOf32000InvalidBytesThenEnterAtAPagePrompt",
       Start::kEntryPrompt32,
       {{{}, 0ms, std::string(32'000, '\xff')}, {{"Enter"}}},
       prompt_ends_within_half_a_second},
  };
  return table;
}

class KeyScript : public ::testing::TestWithParam<std::size_t> {};

TEST_P(KeyScript, EndsAsExpected) {
  const Row& row = rows()[GetParam()];
  TmuxTerminal terminal(
      e2e::reader_options(row.clock_runs ? "@1997-03-20 21:05:07" : "1997-03-20 21:05:07"));
  go_to(terminal, row.start);
  if (HasFatalFailure()) return;
  const auto script_start = std::chrono::steady_clock::now();
  for (const Step& step : row.script) {
    if (!step.paste.empty()) terminal.paste(step.paste);
    if (!step.keys.empty()) terminal.send_keys(step.keys);
    std::this_thread::sleep_for(step.pause_after);
  }
  row.expect(terminal, script_start);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyScript, ::testing::Range<std::size_t>(0, rows().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& param_info) {
                           return std::string(rows()[param_info.param].name);
                         });

}  // namespace
