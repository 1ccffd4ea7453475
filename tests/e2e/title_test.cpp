// The terminal's title follows the reader as a window's does, and the title the terminal had is
// given back on every way out: the end, Ctrl-C, Ctrl-Z (and again after fg).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

using namespace std::chrono_literals;
using e2e::TmuxTerminal;

// The pane's title once it is `wanted` (within a few seconds), or as it is then.
std::string title_once(TmuxTerminal& terminal, const std::string& wanted) {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  std::string title = terminal.display("#{pane_title}");
  while (title != wanted && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(30ms);
    title = terminal.display("#{pane_title}");
  }
  return title;
}

const std::string kSection3 = "TALVIK \u2014 3 Formats of Different Emulator Roms";
const std::string kEntry3_2 = "TALVIK \u2014 3.2 Sega Master System and Game Gear Roms";

TEST(TerminalTitle, FollowsTheReaderAndIsGivenBackAtTheEnd) {
  for (const char* leave : {"E", "C-c"}) {
    SCOPED_TRACE(leave);
    TmuxTerminal terminal(e2e::reader_options());
    // tmux names a pane by its host until a program in it says otherwise.
    const std::string found = terminal.display("#{host}");
    e2e::to_main_menu(terminal);
    EXPECT_EQ(title_once(terminal, "TALVIK"), "TALVIK");
    terminal.send_keys({"3"});
    EXPECT_EQ(title_once(terminal, kSection3), kSection3);
    terminal.send_keys({"2"});
    EXPECT_EQ(title_once(terminal, kEntry3_2), kEntry3_2);
    terminal.send_keys({"Enter"});
    EXPECT_EQ(title_once(terminal, kSection3), kSection3);
    terminal.send_keys({"Escape", leave});
    ASSERT_TRUE(terminal.wait_exit(10s));
    EXPECT_EQ(title_once(terminal, found), found);
  }
}

TEST(TerminalTitle, SaysWhenNoSoundPlaysAndTalvikTitleOffLeavesItAlone) {
  {
    e2e::Options options = e2e::reader_options();
    options.env = {"SDL_AUDIODRIVER=no-such-driver"};
    TmuxTerminal terminal(options);
    e2e::to_main_menu(terminal);
    EXPECT_EQ(title_once(terminal, "TALVIK (no sound)"), "TALVIK (no sound)");
    terminal.send_keys({"3"});
    EXPECT_EQ(title_once(terminal, kSection3 + " (no sound)"), kSection3 + " (no sound)");
  }
  {
    e2e::Options options = e2e::reader_options();
    options.env.push_back("TALVIK_TITLE=off");
    TmuxTerminal terminal(options);
    const std::string found = terminal.display("#{host}");
    e2e::to_main_menu(terminal);
    terminal.send_keys({"3"});
    ASSERT_TRUE(terminal.wait_for_text("Select Subsection", 5s));
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(terminal.display("#{pane_title}"), found);
  }
}

// Stopped, the reader gives the title back to the shell; brought back, it names its place again.
TEST(TerminalTitle, CtrlZGivesItBackAndFgTakesItAgain) {
  e2e::Options options = e2e::reader_options();
  options.job_control = true;
  TmuxTerminal terminal(options);
  const std::string found = terminal.display("#{host}");
  e2e::to_main_menu(terminal);
  terminal.send_keys({"3"});
  EXPECT_EQ(title_once(terminal, kSection3), kSection3);
  terminal.send_keys({"C-z"});
  ASSERT_TRUE(terminal.wait_for_text("Stopped", 10s)) << terminal.capture_text();
  EXPECT_EQ(title_once(terminal, found), found);
  terminal.send_literal("fg");
  terminal.send_keys({"Enter"});
  EXPECT_EQ(title_once(terminal, kSection3), kSection3);
  terminal.send_keys({"Escape", "E"});
  ASSERT_TRUE(terminal.wait_for_text(testing_support::kShellPrompt, 10s));
  EXPECT_EQ(title_once(terminal, found), found);
}

}  // namespace
