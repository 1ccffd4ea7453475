// The real program on a pseudo-terminal: it gives the terminal back on every way out.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/pty_session.h"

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

// The alternate screen is left and the cursor shown after the last time it was hidden.
void expect_restored(const PtySession& session) {
  const std::string& out = session.output();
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
  const int status = session.wait_exit(10s);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  expect_restored(session);
}

TEST(ProgramOnATerminal, CtrlCEndsWithStatus255AndRestores) {
  PtySession session(TALVIK_BINARY, kQuietAudio, program_folder());
  ASSERT_TRUE(session.wait_for("Updated:", 10s));
  session.type("\x03");
  const int status = session.wait_exit(5s);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 255);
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

}  // namespace
