// The real program on a pseudo-terminal with SDL's disk output: the tune from start to end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/disk_audio.h"
#include "support/pty_session.h"
#include "support/temp_folder.h"

#ifndef TALVIK_BINARY
#error "TALVIK_BINARY must name the program under test"
#endif

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::level;
using testing_support::peak;
using testing_support::PtySession;

constexpr std::size_t kRate = 10000;

std::string program_folder() {
  const std::string binary = TALVIK_BINARY;
  return binary.substr(0, binary.rfind('/'));
}

// The disk output of one run, in a folder of its own.
class ProgramOutput : public testing::Test {
 protected:
  fs::path output_file() const { return dir_ / "out.raw"; }
  std::vector<std::string> environment(std::vector<std::string> more = {}) const {
    more.push_back("SDL_AUDIODRIVER=disk");
    more.push_back("SDL_DISKAUDIOFILE=" + output_file().string());
    return more;
  }
  // Frames written so far, 16-bit stereo.
  std::vector<std::int16_t> samples() const { return testing_support::read_samples(output_file()); }

  testing_support::TempFolder dir_{"talvik-program"};
};

TEST_F(ProgramOutput, TheTunePlaysFromTheTitleToTheExitAndFadesOut) {
  PtySession session(TALVIK_BINARY, environment(), program_folder());
  ASSERT_TRUE(session.wait_for("Updated:", 10s)) << session.output();
  std::this_thread::sleep_for(800ms);
  const std::size_t waited = samples().size() / 2;
  EXPECT_GT(waited, kRate / 2);
  EXPECT_GT(level(samples(), 0, waited), 500);

  session.type("\r");
  std::this_thread::sleep_for(300ms);
  session.type("\x1b");
  const int status = session.wait_exit(15s);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);

  const std::vector<std::int16_t> all = samples();
  const std::size_t frames = all.size() / 2;
  // The fade leaves the output nearly silent; how long its 256 pauses of 7 ms last is the
  // calibration's business. The last buffer keeps a trace: volumes take hold once a tick, and
  // the output is cut 7 ms after the volume 0.
  ASSERT_GT(frames, waited + kRate / 4);
  EXPECT_LT(peak(all, frames - 512, frames), peak(all, 0, waited) / 4);
}

TEST_F(ProgramOutput, UnderWindowsNothingIsPlayedAndTheExitTakesNoFade) {
  PtySession session(TALVIK_BINARY, environment({"WINDIR=C:\\WINDOWS"}), program_folder());
  ASSERT_TRUE(session.wait_for("Windows", 10s)) << session.output();
  ASSERT_TRUE(session.wait_for("Updated:", 10s));
  session.type("\r");
  std::this_thread::sleep_for(300ms);
  session.type("\x1b");
  const auto asked = std::chrono::steady_clock::now();
  const int status = session.wait_exit(10s);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 1500ms);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(fs::exists(output_file()));
}

struct WayOut {
  const char* what;
  int signal;  // 0: Ctrl-C typed
};

TEST_F(ProgramOutput, EveryOtherWayOutStopsTheTuneAtOnce) {
  const WayOut ways[] = {{"Ctrl-C", 0}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
  for (const WayOut& way : ways) {
    SCOPED_TRACE(way.what);
    std::error_code ignored;
    fs::remove(output_file(), ignored);
    PtySession session(TALVIK_BINARY, environment(), program_folder());
    ASSERT_TRUE(session.wait_for("Updated:", 10s));
    std::this_thread::sleep_for(400ms);
    EXPECT_GT(level(samples(), 0, kRate), 500);
    const auto sent = std::chrono::steady_clock::now();
    if (way.signal == 0) {
      session.type("\x03");
    } else {
      session.signal(way.signal);
    }
    const int status = session.wait_exit(5s);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 1s);
    if (way.signal == 0) {
      ASSERT_TRUE(WIFEXITED(status)) << status;
      EXPECT_EQ(WEXITSTATUS(status), 255);
    } else {
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), way.signal);
    }
  }
}

}  // namespace
