// The real program on a pseudo-terminal: it gives the terminal back on every way out.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/run_ending.h"
#include "testing/pty_session.h"

#ifndef TALVIK_BINARY
#error "TALVIK_BINARY must name the program under test"
#endif

namespace {

using namespace std::chrono_literals;
using testing_support::PtySession;

const std::vector<std::string> kQuietAudio = {"SDL_AUDIODRIVER=dummy"};

std::string program_folder() {
  const std::string binary = TALVIK_BINARY;
  return binary.substr(0, binary.rfind('/'));
}

constexpr const char* kMouseOn = "\x1b[?1000h\x1b[?1006h";
constexpr const char* kMouseOff = "\x1b[?1006l\x1b[?1000l";

// The alternate screen is left, mouse reports are off again, and the cursor is shown after the
// last time it was hidden.
void expect_restored(const PtySession& session) {
  const std::string& out = session.output();
  const auto mouse_on = out.rfind(kMouseOn);
  ASSERT_NE(mouse_on, std::string::npos) << "never asked for mouse reports";
  EXPECT_GT(out.rfind(kMouseOff) + 1, mouse_on + 1) << "mouse reports left on";
  const auto entered = out.rfind("\x1b[?1049h");
  const auto left = out.rfind("\x1b[?1049l");
  ASSERT_NE(entered, std::string::npos) << "never took the alternate screen";
  ASSERT_NE(left, std::string::npos) << "never left the alternate screen";
  EXPECT_GT(left, entered);
  const auto hidden = out.rfind("\x1b[?25l");
  const auto shown = out.rfind("\x1b[?25h");
  ASSERT_NE(shown, std::string::npos);
  if (hidden != std::string::npos) {
    EXPECT_GT(shown, hidden);
  }
  EXPECT_TRUE(testing_support::same_terminal_modes(session.modes(), session.modes_at_start()));
}

TEST(ProgramOnATerminal, NormalEndRestoresTheTerminalWithStatus0) {
  PtySession session(TALVIK_BINARY, kQuietAudio, program_folder());
  ASSERT_TRUE(session.wait_for("Updated:", 10s)) << session.output();
  session.type("\r");
  std::this_thread::sleep_for(300ms);
  session.type("\x1b");
  ASSERT_TRUE(testing_support::ends_with_status(session, 0, 10s));
  expect_restored(session);
}

TEST(ProgramOnATerminal, CtrlCEndsWithStatus255AndRestores) {
  PtySession session(TALVIK_BINARY, kQuietAudio, program_folder());
  ASSERT_TRUE(session.wait_for("Updated:", 10s));
  session.type("\x03");
  ASSERT_TRUE(testing_support::ends_with_status(session, 255, 5s));
  expect_restored(session);
}

TEST(ProgramOnATerminal, TerminateAndHangUpSignalsRestoreAndEndByTheSignal) {
  for (int sig : {SIGTERM, SIGHUP}) {
    PtySession session(TALVIK_BINARY, kQuietAudio, program_folder());
    ASSERT_TRUE(session.wait_for("Updated:", 10s));
    const auto sent = std::chrono::steady_clock::now();
    session.signal(sig);
    const int status = session.wait_exit(5s);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 1s);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), sig);
    expect_restored(session);
  }
}

// SGR reports at the terminal's cells, on a terminal larger than the screen, which is centred:
// the title continues, then section 3's line of the main menu opens it. The legacy encoding
// opens its entry 3.2, and the right button goes back.
TEST(ProgramOnATerminal, MouseReportsAtTheTerminalsCellsAreTheScreensCells) {
  PtySession session(TALVIK_BINARY, kQuietAudio, program_folder(), 100, 31);
  ASSERT_TRUE(session.wait_for("Updated:", 10s));
  // The screen's top-left cell is the terminal's (11, 4), 1-based: column c is c + 10, row r is
  // r + 3.
  session.type("\x1b[<0;50;15M\x1b[<0;50;15m");
  ASSERT_TRUE(session.wait_for("Main Menu", 10s)) << session.output();
  const std::size_t before = session.output().size();
  session.type("\x1b[<0;11;13M");  // column 1, row 10: the box's border, nothing
  session.type("\x1b[<0;12;13M");  // column 2, row 10: section 3
  ASSERT_TRUE(session.wait_for("Select Subsection", before, 10s)) << session.output();
  session.type(std::string("\x1b[M ") + static_cast<char>(32 + 30) + static_cast<char>(32 + 17));
  ASSERT_TRUE(session.wait_for("TMR SEGA", before, 10s));
  const std::size_t on_page = session.output().size();
  session.type("\x1b[<0;1;1M");  // off the screen: the prompt continues all the same
  ASSERT_TRUE(session.wait_for("GameBoy Roms", on_page, 10s));
  const std::size_t on_menu = session.output().size();
  session.type("\x1b[<2;90;30M\x1b[<2;90;30m");  // the right button, anywhere
  ASSERT_TRUE(session.wait_for("it TALVIK", on_menu, 10s));
  session.type("\x1b[<0;30;20M");  // Exit
  ASSERT_TRUE(testing_support::ends_with_status(session, 0, 10s));
  expect_restored(session);
}

// TALVIK_MOUSE=off leaves the mouse to the terminal: no reports are asked for.
TEST(ProgramOnATerminal, TheMouseCanBeLeftToTheTerminal) {
  std::vector<std::string> env = kQuietAudio;
  env.push_back("TALVIK_MOUSE=off");
  PtySession session(TALVIK_BINARY, env, program_folder());
  ASSERT_TRUE(session.wait_for("Updated:", 10s));
  session.type("\r");
  ASSERT_TRUE(session.wait_for("Main Menu", 10s));
  session.type("\x1b");
  const int status = session.wait_exit(10s);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(session.output().find("\x1b[?1000h"), std::string::npos);
}

TEST(ProgramOnATerminal, RefusesInputOrOutputThatIsNotATerminal) {
  const std::string stem = "/tmp/talvik_" + std::to_string(::getpid());
  const std::string redirections[] = {
      "</dev/null >" + stem + ".out",  // input from a file
      "<" + std::string(TALVIK_BINARY) + " >" + stem + ".out",
      "> " + stem + ".out < /dev/null",
  };
  const std::string piped = "echo keys | " + std::string(TALVIK_BINARY) + " >" + stem + ".out";
  std::vector<std::string> commands;
  for (const std::string& r : redirections) commands.push_back(TALVIK_BINARY + (" " + r));
  commands.push_back(piped);
  for (const std::string& command : commands) {
    const std::string full = "cd '" + program_folder() + "' && " + command + " 2>" + stem + ".err";
    const int status = std::system(full.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), 1) << command;
    std::FILE* out = std::fopen((stem + ".out").c_str(), "r");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::fgetc(out), EOF) << command << ": wrote to standard output";
    std::fclose(out);
    std::FILE* err = std::fopen((stem + ".err").c_str(), "r");
    char line[200] = {};
    ASSERT_NE(std::fgets(line, sizeof line, err), nullptr) << command;
    std::fclose(err);
    EXPECT_NE(std::string(line).find("must be a terminal"), std::string::npos) << line;
  }
  std::remove((stem + ".out").c_str());
  std::remove((stem + ".err").c_str());
}

// The terminal as standard input but open only for writing (`0>/dev/tty`), or as standard output
// but open only for reading (`1</dev/tty`): said at once, status 1, nothing drawn.
TEST(ProgramOnATerminal, RefusesATerminalOpenTheWrongWay) {
  const std::pair<const char*, const char*> cases[] = {
      {"0>/dev/tty", "open only for writing: keys cannot be read"},
      {"1</dev/tty", "open only for reading: nothing can be shown"},
  };
  for (const auto& [redirection, said] : cases) {
    SCOPED_TRACE(redirection);
    PtySession session(
        {"/bin/sh", "-c", "exec '" + std::string(TALVIK_BINARY) + "' " + redirection}, kQuietAudio,
        program_folder());
    ASSERT_TRUE(testing_support::ends_with_status(session, 1, 5000ms));
    EXPECT_NE(session.output().find(said), std::string::npos) << session.output();
    EXPECT_EQ(session.output().find("\x1b[?1049h"), std::string::npos) << "took the screen";
  }
}

// A display named but not there (no server answers at :9731): the message names it and what
// failed, whether the window was asked for or only tried for want of a terminal.
TEST(ProgramOnATerminal, ADisplayThatIsNotThereIsNamed) {
  const std::string err = "/tmp/talvik_display_" + std::to_string(::getpid()) + ".err";
  const std::pair<const char*, const char*> cases[] = {
      {"",
       "standard input and output must be a terminal\n"
       "talvik: cannot open a window: the X display ':9731' cannot be reached"},
      {"TALVIK_PRESENTATION=window ",
       "talvik: cannot open a window: the X display ':9731' cannot be reached"},
  };
  for (const auto& [asked, said] : cases) {
    SCOPED_TRACE(asked);
    const std::string command = "cd '" + program_folder() + "' && env -u WAYLAND_DISPLAY " + asked +
                                "DISPLAY=:9731 SDL_AUDIODRIVER=dummy '" + TALVIK_BINARY +
                                "' </dev/null >/dev/null 2>" + err;
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::FILE* file = std::fopen(err.c_str(), "r");
    ASSERT_NE(file, nullptr);
    std::string text(4096, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
    EXPECT_NE(text.find(said), std::string::npos) << text;
  }
  std::remove(err.c_str());
}

}  // namespace
