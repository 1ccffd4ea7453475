// The reader in a window of its own on an X server of the test's own, screens read back as cells
// and compared with the goldens of the terminal's end-to-end tests.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/e2e_support.h"
#include "support/run_ending.h"
#include "support/window_session.h"
#include "support/x11_requests.h"
#include "testing/pty_session.h"

namespace {

using namespace std::chrono_literals;
using e2e::WindowSession;

// The window comes to show the golden screen <name> within a few seconds.
void expect_screen(WindowSession& session, const std::string& name, bool mask_prompt) {
  const std::string difference = session.wait_screen(name, mask_prompt);
  EXPECT_TRUE(difference.empty()) << difference;
}

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server_.failure().empty()) GTEST_SKIP() << server_.failure();
  }
  // A frozen clock, as for the terminal's goldens, and no sound device.
  static std::vector<std::string> env() { return e2e::reader_options().env; }

  e2e::XvfbServer server_;
};

// Title, Enter, 3, 2, Enter, Esc, E: the same run and the same goldens as in the terminal.
TEST_F(Window, TypicalRun) {
  WindowSession session(server_.display(), env());
  ASSERT_TRUE(session.wait_window(15s)) << session.output();
  expect_screen(session, "e2e_title", true);
  session.keys({"Return"});
  expect_screen(session, "menu_main", false);
  session.keys({"3"});
  expect_screen(session, "menu_section_3", false);
  session.keys({"2"});
  expect_screen(session, "e2e_entry_3_2", true);
  session.keys({"Return"});
  expect_screen(session, "e2e_section_3_item_2", false);
  session.keys({"Escape"});
  expect_screen(session, "e2e_main_item_3", false);
  session.keys({"E"});
  ASSERT_TRUE(testing_support::ends_with_status(session, 0, 10s)) << session.output();
}

// The cursor keys arrive as the PC's scan codes: Down twice and Enter open section 3; End and
// Enter choose Exit.
TEST_F(Window, CursorKeysMoveTheMenus) {
  WindowSession session(server_.display(), env());
  ASSERT_NO_FATAL_FAILURE(e2e::to_main_menu(session));
  expect_screen(session, "menu_main", false);
  session.keys({"Down", "Down", "Return"});
  expect_screen(session, "menu_section_3", false);
  session.keys({"Escape"});
  expect_screen(session, "e2e_main_item_3", false);
  session.keys({"End", "Return"});
  ASSERT_TRUE(testing_support::ends_with_status(session, 0, 10s));
}

// Ctrl-C is the break, as in the terminal; closing the window ends the run at once, cleanly; a
// SIGTERM ends it by that signal once the window is gone.
TEST_F(Window, CtrlCClosingTheWindowAndSigtermEndTheRun) {
  enum class End { kCtrlC, kClose, kTerminate };
  struct Case {
    End end;
    int status, signal;
  };
  for (const Case& c : {Case{End::kCtrlC, 255, 0}, Case{End::kClose, 0, 0},
                        Case{End::kTerminate, 128 + SIGTERM, SIGTERM}}) {
    WindowSession session(server_.display(), env());
    ASSERT_TRUE(session.wait_window(15s)) << session.output();
    session.keys({"Return"});
    ASSERT_TRUE(session.wait_screen("menu_main", false).empty());
    switch (c.end) {
      case End::kCtrlC: session.keys({"ctrl+c"}); break;
      case End::kClose: session.close_window(); break;
      case End::kTerminate: ::kill(session.pid(), SIGTERM); break;
    }
    const auto ending = session.wait_exit(3s);
    ASSERT_TRUE(ending.has_value()) << c.status;
    EXPECT_EQ(ending->status, c.status) << session.output();
    EXPECT_EQ(ending->signal, c.signal);
  }
}

// The window's title, once it reads `wanted` (within a second), or as it reads then.
std::string name_once(const WindowSession& session, const std::string& wanted) {
  const auto deadline = std::chrono::steady_clock::now() + 1s;
  std::string name = session.window_name();
  while (name != wanted && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
    name = session.window_name();
  }
  return name;
}

// The title follows the reader: the program's name at the main menu, then the section and the
// entry the reader has open. Started from a desktop menu, nobody reads standard error: a run
// without sound says so in the title as well, at once, and on standard error after its end as in
// the terminal.
TEST_F(Window, TheTitleSaysWhereTheReaderIsAndWhenTheRunIsSilent) {
  for (const bool sound : {true, false}) {
    SCOPED_TRACE(sound ? "with sound" : "without");
    std::vector<std::string> environment = env();
    if (!sound) {
      std::erase_if(environment, [](const std::string& e) { return e.starts_with("SDL_AUDIO"); });
      environment.push_back("SDL_AUDIODRIVER=talvik-no-such-output");
    }
    const std::string silent = sound ? "" : " (no sound)";
    WindowSession session(server_.display(), environment);
    ASSERT_TRUE(session.wait_window(15s)) << session.output();
    session.keys({"Return"});
    ASSERT_TRUE(session.wait_screen("menu_main", false).empty());
    EXPECT_EQ(name_once(session, "TALVIK" + silent), "TALVIK" + silent);
    session.keys({"3"});
    const std::string section = "TALVIK — 3 Formats of Different Emulator Roms" + silent;
    EXPECT_EQ(name_once(session, section), section);
    session.keys({"2"});
    const std::string entry = "TALVIK — 3.2 Sega Master System and Game Gear Roms" + silent;
    EXPECT_EQ(name_once(session, entry), entry);
    session.keys({"Return"});
    EXPECT_EQ(name_once(session, section), section);
    session.keys({"Escape"});
    EXPECT_EQ(name_once(session, "TALVIK" + silent), "TALVIK" + silent);
    session.keys({"E"});
    ASSERT_TRUE(testing_support::ends_with_status(session, 0, 10s));
    EXPECT_EQ(session.output().find("talvik: no music: no sound output could be opened") !=
                  std::string::npos,
              !sound)
        << session.output();
  }
}

// Alt+Enter asks the window manager for full screen and back, and is no Enter key; the screen
// stays whole, scaled and centred in the larger window the window manager gives it.
TEST_F(Window, AltEnterTogglesFullScreen) {
  e2e::WindowManager manager(server_.display());
  ASSERT_TRUE(manager.failure().empty()) << manager.failure();
  WindowSession session(server_.display(), env());
  ASSERT_NO_FATAL_FAILURE(e2e::to_main_menu(session));
  expect_screen(session, "menu_main", false);
  session.keys({"alt+Return"});
  EXPECT_TRUE(session.wait_full_screen(true, 5s));
  expect_screen(session, "menu_main", false);
  session.keys({"alt+Return"});
  EXPECT_TRUE(session.wait_full_screen(false, 5s));
  expect_screen(session, "menu_main", false);
  session.keys({"E"});
  ASSERT_TRUE(testing_support::ends_with_status(session, 0, 10s));
}

// Clicks go where the keys go, the screen at 1x, at 2x (the first window on this display) and in
// full screen, black around it: the title, section 3 of the main menu, entry 3.2, its prompt,
// the right button back, the wheel to section 4 (opened with Enter), and Exit.
TEST_F(Window, ClicksGoTheWayOfTheKeysAtAnyScale) {
  enum class Size { kOnce, kTwice, kFullScreen };
  for (const Size size : {Size::kOnce, Size::kTwice, Size::kFullScreen}) {
    SCOPED_TRACE(size == Size::kOnce ? "1x" : size == Size::kTwice ? "2x" : "full screen");
    std::optional<e2e::WindowManager> manager;
    if (size == Size::kFullScreen) {
      manager.emplace(server_.display());
      ASSERT_TRUE(manager->failure().empty()) << manager->failure();
    }
    WindowSession session(server_.display(), env());
    ASSERT_TRUE(session.wait_window(15s)) << session.output();
    expect_screen(session, "e2e_title", true);
    if (size == Size::kOnce) session.resize(720, 400);
    if (size == Size::kFullScreen) {
      session.keys({"alt+Return"});
      ASSERT_TRUE(session.wait_full_screen(true, 5s));
    }
    const int scale = size == Size::kOnce ? 1 : 2;
    ASSERT_TRUE(session.wait_screen("e2e_title", true).empty());
    EXPECT_EQ(session.grab().width, size == Size::kFullScreen ? 1600 : 720 * scale);
    session.click(40, 12);
    expect_screen(session, "menu_main", false);
    session.click(2, 10);  // section 3's line, at its first cell
    expect_screen(session, "menu_section_3", false);
    session.click(48, 14);  // entry 3.2, at its last cell
    expect_screen(session, "e2e_entry_3_2", true);
    session.click(80, 25);
    expect_screen(session, "e2e_section_3_item_2", false);
    session.click(70, 20, 3);
    expect_screen(session, "e2e_main_item_3", false);
    session.click(60, 10, 5);  // the wheel, anywhere: Down, Down, Up
    session.click(60, 10, 5);
    session.click(60, 10, 4);
    session.keys({"Return"});
    expect_screen(session, "menu_section_4", false);
    session.click(1, 1, 3);
    // Back on the main menu: the section box is gone, the backdrop's shade where it stood.
    for (auto end = std::chrono::steady_clock::now() + 5s;
         e2e::decode_cells(session.grab()).at(50, 14).character != 0xB0 &&
         std::chrono::steady_clock::now() < end;) {
      std::this_thread::sleep_for(50ms);
    }
    session.click(20, 17);  // Exit
    ASSERT_TRUE(testing_support::ends_with_status(session, 0, 10s)) << session.output();
  }
}

// In full screen the pointer shows while it moves and goes after three idle seconds; in a
// window it stays.
TEST_F(Window, ThePointerHidesWhenIdleInFullScreen) {
  e2e::WindowManager manager(server_.display());
  ASSERT_TRUE(manager.failure().empty()) << manager.failure();
  WindowSession session(server_.display(), env());
  ASSERT_NO_FATAL_FAILURE(e2e::to_main_menu(session));
  expect_screen(session, "menu_main", false);
  session.move_pointer(300, 300);
  std::this_thread::sleep_for(3500ms);
  EXPECT_FALSE(e2e::pointer_hidden(server_.display())) << "hidden in a window";
  session.keys({"alt+Return"});
  ASSERT_TRUE(session.wait_full_screen(true, 5s));
  session.move_pointer(310, 300);
  std::this_thread::sleep_for(500ms);
  EXPECT_FALSE(e2e::pointer_hidden(server_.display())) << "hidden while it moves";
  std::this_thread::sleep_for(3500ms);
  EXPECT_TRUE(e2e::pointer_hidden(server_.display())) << "shown, idle in full screen";
  session.move_pointer(320, 300);
  std::this_thread::sleep_for(500ms);
  EXPECT_FALSE(e2e::pointer_hidden(server_.display())) << "hidden after it moved again";
  session.keys({"E"});
  ASSERT_TRUE(session.wait_exit(10s).has_value());
}

// Without a terminal the window opens when a display is named; the variable asks for either.
TEST_F(Window, ThePresentationFollowsTheTerminalTheDisplayAndTheVariable) {
  struct Case {
    const char* display;  // "x": the test's server
    const char* variable;
    const char* message;  // what the refusal says
  };
  const Case cases[] = {
      {"", nullptr, "standard input and output must be a terminal"},
      {":9999", nullptr, "standard input and output must be a terminal"},
      {"x", "terminal", "standard input and output must be a terminal"},
      {"", "window", "no display to open a window on"},
      {":9999", "window", "cannot open a window"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> entries = env();
    if (c.variable) entries.push_back(std::string("TALVIK_PRESENTATION=") + c.variable);
    const std::string display = std::string(c.display) == "x" ? server_.display() : c.display;
    WindowSession session(display, entries);
    ASSERT_TRUE(testing_support::ends_with_status(session, 1, 10s))
        << c.display << " " << (c.variable ? c.variable : "-");
    EXPECT_NE(session.output().find(c.message), std::string::npos) << session.output();
  }
  // From a terminal, the variable asks for the window.
  std::vector<std::string> entries = env();
  entries.push_back("TALVIK_PRESENTATION=window");
  entries.push_back("DISPLAY=" + server_.display());
  testing_support::PtySession terminal(TALVIK_BINARY, entries, e2e::program_folder());
  e2e::WindowDriver look(server_.display());
  ASSERT_TRUE(look.wait_window(15s)) << terminal.output();
  look.close_window();
  EXPECT_EQ(terminal.wait_exit(5s), 0);
}

}  // namespace
