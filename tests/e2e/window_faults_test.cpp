// Fault paths of the reader in a window: an X server that stops answering or goes away, a window
// destroyed by another client, drags, and a flood of full-screen toggles.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/e2e_support.h"
#include "support/run_ending.h"
#include "support/screen_dump.h"
#include "support/window_session.h"
#include "support/x11_requests.h"
#include "testing/proc_stats.h"

namespace {

using namespace std::chrono_literals;
using e2e::WindowSession;
using Clock = std::chrono::steady_clock;

std::vector<std::string> env() { return e2e::reader_options().env; }

// The program thread has been asleep (waiting on the server) for `span` without a break.
bool asleep_for(pid_t pid, std::chrono::milliseconds span) {
  const auto give_up = Clock::now() + 10s;
  for (auto since = Clock::now(); Clock::now() < give_up; std::this_thread::sleep_for(10ms)) {
    if (testing_support::thread_state(pid, pid).value_or('?') != 'S') since = Clock::now();
    if (Clock::now() - since >= span) return true;
  }
  return false;
}

class WindowFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server_.failure().empty()) GTEST_SKIP() << server_.failure();
  }
  e2e::XvfbServer server_;
};

// With the server stopped, the program waits in Xlib for an answer that does not come: opening
// the display at start, or the next frame at a menu, whose clock goes on. An ending signal, or
// Ctrl-C's SIGINT, still ends the run within about a second. Under a frozen clock nothing is drawn
// at a menu until the break's "^C", which then waits in turn.
TEST_F(WindowFaults, EndingSignalsEndTheRunWhileTheServerIsStopped) {
  enum class When { kAtStart, kDrawing, kFrozen };
  struct Case {
    When when;
    int sig, status, signal;
  };
  for (const Case& c :
       {Case{When::kAtStart, SIGTERM, 128 + SIGTERM, SIGTERM},
        Case{When::kDrawing, SIGTERM, 128 + SIGTERM, SIGTERM},
        Case{When::kDrawing, SIGHUP, 128 + SIGHUP, SIGHUP}, Case{When::kDrawing, SIGINT, 255, 0},
        Case{When::kFrozen, SIGINT, 255, 0}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.when)) + ", " + strsignal(c.sig));
    if (c.when == When::kAtStart) ::kill(server_.pid(), SIGSTOP);
    WindowSession session(server_.display(),
                          c.when == When::kFrozen ? env() : e2e::reader_options("").env);
    if (c.when != When::kAtStart) {
      ASSERT_NO_FATAL_FAILURE(e2e::to_main_menu(session));
      ::kill(server_.pid(), SIGSTOP);
    }
    if (c.when != When::kFrozen) {
      EXPECT_TRUE(asleep_for(session.pid(), 300ms)) << "never waited on the stopped server";
    }
    const auto sent = Clock::now();
    ::kill(session.pid(), c.sig);
    const auto ending = session.wait_exit(5s);
    const auto took = Clock::now() - sent;
    ::kill(server_.pid(), SIGCONT);
    ASSERT_TRUE(ending.has_value());
    EXPECT_LT(took, 1500ms);
    EXPECT_EQ(ending->status, c.status) << session.output();
    EXPECT_EQ(ending->signal, c.signal);
  }
}

// The server ends under the program: a message naming the display, status 1. A window destroyed
// by another client ends the run as a close does.
TEST_F(WindowFaults, ALostConnectionOrADestroyedWindowEndsTheRun) {
  for (bool server_killed : {true, false}) {
    SCOPED_TRACE(server_killed ? "server killed" : "window destroyed");
    e2e::XvfbServer server;
    ASSERT_TRUE(server.failure().empty()) << server.failure();
    WindowSession session(server.display(), env());
    ASSERT_NO_FATAL_FAILURE(e2e::to_main_menu(session));
    if (server_killed) {
      ::kill(server.pid(), SIGKILL);
    } else {
      e2e::destroy_window(server.display(), session.window_id());
    }
    const auto ending = session.wait_exit(5s);
    ASSERT_TRUE(ending.has_value()) << session.output();
    EXPECT_EQ(ending->status, server_killed ? 1 : 0) << session.output();
    EXPECT_EQ(ending->signal, 0);
    const std::string message =
        "talvik: the connection to the X display '" + server.display() + "' was lost";
    EXPECT_EQ(session.output().find(message) != std::string::npos, server_killed)
        << session.output();
  }
}

// A window destroyed by another client ends the run as a close does, wherever the reader is:
// just mapped (calibrating its pause, or starting the title), at the title's prompt, at a menu
// with nothing to draw (a frozen clock), at a menu whose clock runs, and between the art page's
// pauses; with the busy waits and with the sleeping wait. Under a window manager, SDL takes the
// destruction for a hide and then a show, and would wait for ever to see the window unmapped.
void expect_destroy_ends_the_run(const std::string& display) {
  enum class Moment { kMapped, kTitle, kFrozenMenu, kMenu, kArtPage };
  const char* const names[] = {"just mapped", "title", "menu, frozen clock", "menu", "art page"};
  for (const char* wait : {"", "TALVIK_WAIT=sleep"}) {
    for (Moment moment :
         {Moment::kMapped, Moment::kTitle, Moment::kFrozenMenu, Moment::kMenu, Moment::kArtPage}) {
      SCOPED_TRACE(std::string(names[static_cast<int>(moment)]) + (*wait ? ", sleeping" : ""));
      std::vector<std::string> environment =
          moment == Moment::kMenu ? e2e::reader_options("").env : env();
      if (*wait) environment.push_back(wait);
      WindowSession session(display, environment);
      ASSERT_TRUE(session.wait_window(15s)) << session.output();
      switch (moment) {
        case Moment::kMapped: break;
        case Moment::kTitle: ASSERT_EQ(session.wait_screen("e2e_title", true), ""); break;
        case Moment::kFrozenMenu:
        case Moment::kMenu: ASSERT_NO_FATAL_FAILURE(e2e::to_main_menu(session)); break;
        case Moment::kArtPage:
          ASSERT_NO_FATAL_FAILURE(e2e::to_main_menu(session));
          session.keys({"8"});
          ASSERT_EQ(session.wait_screen("menu_section_8", false), "");
          session.keys({"2"});
          std::this_thread::sleep_for(200ms);
          break;
      }
      e2e::destroy_window(display, session.window_id());
      const auto destroyed = Clock::now();
      const auto ending = session.wait_exit(5s);
      if (!ending) {
        ADD_FAILURE() << "still running 5 s after the window was destroyed";
        continue;
      }
      EXPECT_LT(Clock::now() - destroyed, 3s);
      EXPECT_EQ(ending->status, 0) << session.output();
      EXPECT_EQ(ending->signal, 0);
    }
  }
}

TEST_F(WindowFaults, ADestroyedWindowEndsTheRunUnderAWindowManager) {
  e2e::WindowManager manager(server_.display());
  ASSERT_TRUE(manager.failure().empty()) << manager.failure();
  expect_destroy_ends_the_run(server_.display());
}

TEST_F(WindowFaults, ADestroyedWindowEndsTheRunWithoutAWindowManager) {
  expect_destroy_ends_the_run(server_.display());
}

// The window takes no drops, so no drag can aim at it; and the messages of a drag sent to it
// all the same, from a source window that has gone, change nothing.
TEST_F(WindowFaults, TakesNoDrops) {
  WindowSession session(server_.display(), env());
  ASSERT_NO_FATAL_FAILURE(e2e::to_main_menu(session));
  EXPECT_FALSE(e2e::has_property(server_.display(), session.window_id(), "XdndAware"));
  e2e::drag_from_a_vanished_window(server_.display(), session.window_id());
  std::this_thread::sleep_for(500ms);
  ASSERT_FALSE(session.wait_exit(0ms).has_value()) << session.output();
  session.keys({"3"});
  EXPECT_TRUE(session.wait_screen("menu_section_3", false).empty());
  session.keys({"Escape"});
  EXPECT_TRUE(session.wait_screen("e2e_main_item_3", false).empty());
  session.keys({"E"});
  ASSERT_TRUE(testing_support::ends_with_status(session, 0, 10s)) << session.output();
}

// Under a window manager each change to or from full screen may wait for it. A flood of Alt+Enter
// still leaves a close to act within a second or two.
TEST_F(WindowFaults, AFloodOfAltEnterDelaysACloseByLittle) {
  e2e::WindowManager manager(server_.display());
  ASSERT_TRUE(manager.failure().empty()) << manager.failure();
  WindowSession session(server_.display(), env());
  ASSERT_NO_FATAL_FAILURE(e2e::to_main_menu(session));
  session.keys_at_once(std::vector<std::string>(400, "alt+Return"));
  const auto closed = Clock::now();
  session.close_window();
  const auto ending = session.wait_exit(10s);
  ASSERT_TRUE(ending.has_value());
  EXPECT_LT(Clock::now() - closed, 2s);
  EXPECT_EQ(ending->status, 0) << session.output();
}

}  // namespace
