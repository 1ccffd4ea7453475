// The real program on a pseudo-terminal, started as a job-control shell starts it: Ctrl-Z,
// odd terminal types, stray signals, closed standard error, and what it leaves behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/run_ending.h"
#include "support/temp_folder.h"
#include "testing/pty_session.h"

#ifndef TALVIK_BINARY
#error "TALVIK_BINARY must name the program under test"
#endif
#ifndef JOB_SHELL
#error "JOB_SHELL must name the job-control launcher"
#endif

namespace {

using namespace std::chrono_literals;
using testing_support::PtySession;

const std::string kAltOn = "\x1b[?1049h";
const std::string kAltOff = "\x1b[?1049l";
const std::string kCursorShown = "\x1b[?25h";

std::string program_folder() {
  const std::string binary = TALVIK_BINARY;
  return binary.substr(0, binary.rfind('/'));
}

// The program under the launcher; `env` adds to what every run gets.
struct Job {
  explicit Job(std::vector<std::string> env, int columns = 80, int rows = 25)
      : session(JOB_SHELL, with_program(std::move(env)), program_folder(), columns, rows) {
    if (!session.wait_for("job ", 5s)) return;
    const std::string& out = session.output();
    pid = std::atoi(out.c_str() + out.find("job ") + 4);
  }
  static std::vector<std::string> with_program(std::vector<std::string> env) {
    env.push_back(std::string("JOB_PROGRAM=") + TALVIK_BINARY);
    bool audio = false;
    for (const std::string& e : env) audio = audio || e.rfind("SDL_AUDIODRIVER=", 0) == 0;
    if (!audio) env.push_back("SDL_AUDIODRIVER=dummy");
    return env;
  }
  // Reads the program's output for a while.
  void pump(std::chrono::milliseconds time) { session.wait_for("\x01never\x01", time); }
  // The process state letter from /proc (R, S, T ...).
  char state() const {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
  }
  bool wait_state(char wanted, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (state() != wanted) {
      if (std::chrono::steady_clock::now() >= end) return false;
      pump(10ms);
    }
    return true;
  }
  std::string since(std::size_t mark) const { return session.output().substr(mark); }
  // Title screen, Enter, main menu.
  bool at_main_menu() {
    if (!session.wait_for("Updated:", 10s)) return false;
    session.type("\r");
    if (!session.wait_for("Main Menu", 5s)) return false;
    pump(300ms);
    return true;
  }

  PtySession session;
  int pid = 0;
};

void expect_given_back(const Job& job) {
  const std::string& out = job.session.output();
  if (out.find(kAltOn) != std::string::npos) {
    EXPECT_GT(out.rfind(kAltOff), out.rfind(kAltOn)) << "still on the alternate screen";
  }
  // Where the terminal can hide the cursor, it is shown again after the last time it was hidden.
  const auto hidden = out.rfind("\x1b[?25l");
  if (hidden != std::string::npos) {
    EXPECT_NE(out.rfind(kCursorShown), std::string::npos) << "cursor never shown";
    EXPECT_GT(out.rfind(kCursorShown), hidden);
  }
  EXPECT_TRUE(
      testing_support::same_terminal_modes(job.session.modes(), job.session.modes_at_start()));
}

TEST(TerminalManners, CtrlZStopsAtAMenuEveryTimeAndContinueRedrawsTheScreen) {
  Job job({}, 80, 25);
  ASSERT_GT(job.pid, 0) << job.session.output();
  ASSERT_TRUE(job.at_main_menu()) << job.session.output();
  EXPECT_EQ(job.session.modes().c_iflag & (IXON | IXOFF), 0u) << "flow control left on";
  EXPECT_EQ(job.session.modes().c_lflag & ISIG, 0u) << "the terminal's signals left on";

  for (const char* when : {"fresh start", "after a resize"}) {
    SCOPED_TRACE(when);
    if (std::string(when) == "after a resize") {
      job.session.resize(100, 30);
      job.pump(500ms);
    }
    const std::size_t before_stop = job.session.output().size();
    const auto pressed = std::chrono::steady_clock::now();
    job.session.type("\x1a");
    ASSERT_TRUE(job.wait_state('T', 1s)) << "not stopped within 1 s, state " << job.state();
    EXPECT_LT(std::chrono::steady_clock::now() - pressed, 1s);
    job.pump(100ms);  // what it wrote before it stopped may still wait in the terminal
    // While stopped: the main screen, the cursor and the modes the program found.
    const std::string stopping = job.since(before_stop);
    EXPECT_NE(stopping.find(kAltOff), std::string::npos);
    EXPECT_NE(stopping.find(kCursorShown), std::string::npos);
    EXPECT_TRUE(
        testing_support::same_terminal_modes(job.session.modes(), job.session.modes_at_start()));

    const std::size_t before_continue = job.session.output().size();
    ::kill(job.pid, SIGCONT);
    ASSERT_TRUE(job.wait_state('S', 2s) || job.state() == 'R');
    job.pump(700ms);
    // The whole screen again, on the alternate screen, with the clock.
    const std::string continuing = job.since(before_continue);
    EXPECT_NE(continuing.find(kAltOn), std::string::npos);
    for (const char* text : {"Main Menu", "TALVIK v2.05", "xit TALVIK", "Credits"}) {
      EXPECT_NE(continuing.find(text), std::string::npos) << text;
    }
    EXPECT_TRUE(std::regex_search(continuing, std::regex("[0-9]:[0-9][0-9]:[0-9][0-9][ap]")));
    EXPECT_EQ(job.session.modes().c_iflag & IXON, 0u);
    EXPECT_EQ(job.session.modes().c_lflag & ISIG, 0u);
  }
  job.session.type("\x1b");
  ASSERT_TRUE(testing_support::ends_with_status(job.session, 0, 10s));
  expect_given_back(job);
}

// Under make or sh, Ctrl-Z stops the parent at once and the shell takes the terminal back, often
// before the program has given it back: the program's last change of modes then stops it ("tty
// output"). That was the stop; continued by `fg`, it must come back, not stop itself once more
// with nobody left to continue it.
TEST(TerminalManners, CtrlZLosingTheTerminalToTheShellFirstStopsOnceAndFgRedraws) {
  Job job({});
  ASSERT_TRUE(job.at_main_menu()) << job.session.output();
  job.session.signal(SIGUSR1);
  ASSERT_TRUE(job.wait_state('T', 2s)) << "not stopped, state " << job.state();
  job.pump(300ms);
  const std::size_t before_continue = job.session.output().size();
  job.session.signal(SIGUSR2);
  job.pump(700ms);
  EXPECT_NE(job.state(), 'T') << "stopped itself again after fg";
  const std::string continuing = job.since(before_continue);
  EXPECT_NE(continuing.find(kAltOn), std::string::npos);
  EXPECT_NE(continuing.find("Main Menu"), std::string::npos);
  job.session.type("\x1b");
  ASSERT_TRUE(testing_support::ends_with_status(job.session, 0, 10s));
  expect_given_back(job);
}

TEST(TerminalManners, TerminalTypes) {
  struct Case {
    std::string term;
    const char* refusal;                 // part of the message when refused, else nullptr
    std::vector<std::string> highlight;  // what the menu's highlight bar is drawn with
  };
  const std::string long_type(5000, 'x');
  const Case cases[] = {
      {"dumb", "'dumb' cannot place the cursor", {}},
      {"talvik-no-such-terminal", "'talvik-no-such-terminal'", {}},
      {long_type, " 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...'", {}},  // cut in the message
      {"vt100", nullptr, {"\x1b[7m", "\x1b[0;7m", ";7m"}},                // reverse video
      {"linux", nullptr, {"\x1b[42m", ";42m"}},                           // green background
      {"xterm-256color", nullptr, {"\x1b[42m", ";42m"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term.substr(0, 50));
    Job job({"TERM=" + c.term});
    ASSERT_GT(job.pid, 0);
    if (c.refusal != nullptr) {
      ASSERT_TRUE(testing_support::ends_with_status(job.session, 1, 5s));
      EXPECT_NE(job.session.output().find(c.refusal), std::string::npos) << job.session.output();
      EXPECT_EQ(job.session.output().find("\x1b["), std::string::npos) << "drew before refusing";
      continue;
    }
    ASSERT_TRUE(job.at_main_menu()) << job.session.output();
    bool highlighted = false;
    for (const std::string& code : c.highlight) {
      highlighted = highlighted || job.session.output().find(code) != std::string::npos;
    }
    EXPECT_TRUE(highlighted);
    const bool alternate = job.session.output().find(kAltOn) != std::string::npos;
    job.session.type("\x1b");
    ASSERT_TRUE(testing_support::ends_with_status(job.session, 0, 10s));
    expect_given_back(job);
    if (!alternate) {
      // The cleared screen stays; the cursor ends at the top left, where the program put it.
      const std::string& out = job.session.output();
      std::smatch last;
      std::string::const_iterator from = out.begin();
      std::string place;
      while (std::regex_search(from, out.end(), last, std::regex("\x1b\\[([0-9;]*)H"))) {
        place = last[1];
        from = last[0].second;
      }
      EXPECT_TRUE(place.empty() || place == "1;1") << place;
    }
  }
}

TEST(TerminalManners, StraySignalsAndClosedStderrLeaveTheTerminalRestored) {
  for (int sig : {SIGPIPE, SIGUSR1, SIGALRM, SIGXCPU}) {
    SCOPED_TRACE(strsignal(sig));
    Job job({});
    ASSERT_TRUE(job.at_main_menu());
    ::kill(job.pid, sig);
    if (sig == SIGPIPE) {
      job.pump(300ms);
      EXPECT_EQ(job.session.wait_exit(0ms), -1) << "ended by SIGPIPE";
      job.session.type("\x1b");
    }
    const int status = job.session.wait_exit(10s);
    if (sig == SIGPIPE) {
      ASSERT_TRUE(WIFEXITED(status)) << status;
    } else {
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), sig);
    }
    expect_given_back(job);
  }

  // Standard error closed: nothing the program opens later may become fd 2, so the disk
  // output gets no text of the libraries into its samples.
  testing_support::TempFolder folder("talvik-stderr");
  const std::string audio = (folder / "audio.raw").string();
  Job job({"JOB_CLOSE_STDERR=1", "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audio});
  ASSERT_TRUE(job.at_main_menu()) << job.session.output();
  job.session.type("\x1b");
  ASSERT_TRUE(testing_support::ends_with_status(job.session, 0, 10s));
  expect_given_back(job);
  std::ifstream file(audio, std::ios::binary);
  const std::string samples((std::istreambuf_iterator<char>(file)), {});
  EXPECT_EQ(samples.find("SDL"), std::string::npos) << "library text in the audio output";
}

TEST(TerminalManners, LeavesNoFileAndPrintsLibraryMessagesAfterTheEnd) {
  testing_support::TempFolder home("talvik-home");
  const std::string audio = (home / "audio.raw").string();
  for (bool chatty : {false, true}) {
    SCOPED_TRACE(chatty ? "a library speaks" : "nothing to say");
    std::vector<std::string> env = {"HOME=" + home.path().string(), "XDG_STATE_HOME="};
    if (chatty) {
      // SDL's notes about its disk output, which the player lets through only when asked.
      env.push_back("SDL_AUDIODRIVER=disk");
      env.push_back("SDL_DISKAUDIOFILE=" + audio);
      env.push_back("TALVIK_SOUND_LOG=1");
    }
    Job job(env);
    ASSERT_TRUE(job.at_main_menu()) << job.session.output();
    job.session.type("\x1b");
    const int status = job.session.wait_exit(10s);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    const std::string& out = job.session.output();
    if (!chatty) {
      EXPECT_TRUE(std::filesystem::is_empty(home.path())) << "the run left a file";
    } else {
      const auto message = out.find("disk");
      ASSERT_NE(message, std::string::npos) << "the library's message was lost";
      EXPECT_GT(message, out.rfind(kAltOff)) << "printed while the screen was owned";
    }
  }
}

}  // namespace
