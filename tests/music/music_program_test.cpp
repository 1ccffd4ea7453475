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
#include <string_view>
#include <thread>
#include <vector>

#include "support/run_ending.h"
#include "support/temp_folder.h"
#include "testing/disk_audio.h"
#include "testing/pty_session.h"
#include "testing/xvfb_server.h"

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
  ASSERT_TRUE(testing_support::ends_with_status(session, 0, 15s));

  const std::vector<std::int16_t> all = samples();
  const std::size_t frames = all.size() / 2;
  // The fade leaves the output nearly silent; how long its 256 pauses of 7 ms last is the
  // calibration's business. The last buffer keeps a trace: volumes take hold once a tick, and
  // the output is cut 7 ms after the volume 0.
  ASSERT_GT(frames, waited + kRate / 4);
  EXPECT_LT(peak(all, frames - 512, frames), peak(all, 0, waited) / 4);
  // Nothing to say, and nothing of SDL's notes about its disk output.
  EXPECT_EQ(session.output().find("talvik:"), std::string::npos) << session.output();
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

// The one line's place in the output: after the last switch back to the terminal's main screen.
std::size_t after_the_screen(const std::string& output) {
  const std::size_t back = output.rfind("\x1b[?1049l");
  return back == std::string::npos ? 0 : back;
}

struct SilentRun {
  const char* what;
  bool not_a_module;  // the current folder's TALVIK.DAT is text; otherwise the tune plays
  bool no_sound;      // ALSA without a single device; otherwise SDL's disk output
  bool sound_log;     // TALVIK_SOUND_LOG=1
  const char* said;   // how the one line begins, after "talvik: no music: "
};

// The run stays silent; the one line says why once the screen is given back, and the sound
// libraries' own lines come only when asked for.
TEST_F(ProgramOutput, WhyTheRunIsSilentIsSaidOnceAfterTheScreenIsGivenBack) {
  const fs::path no_devices = dir_ / "alsa.conf";
  std::ofstream(no_devices) << "# no devices\n";
  const std::string the_tune = "the tune at " + (dir_ / "TALVIK.DAT").string();
  const SilentRun runs[] = {
      {"not a module", true, false, false, nullptr},
      {"no sound output", false, true, false, "no sound output could be opened (ALSA: "},
      {"no sound output, log shown", false, true, true, "no sound output could be opened (ALSA: "},
  };
  for (const SilentRun& run : runs) {
    SCOPED_TRACE(run.what);
    std::error_code ignored;
    fs::remove(dir_ / "TALVIK.DAT", ignored);
    if (run.not_a_module) std::ofstream(dir_ / "TALVIK.DAT") << std::string(3000, 'a');
    std::vector<std::string> env = environment();
    if (run.no_sound) {
      env = {"SDL_AUDIODRIVER=alsa", "ALSA_CONFIG_PATH=" + no_devices.string()};
    }
    if (run.sound_log) env.push_back("TALVIK_SOUND_LOG=1");
    PtySession session(TALVIK_BINARY, env, dir_.path().string());
    ASSERT_TRUE(session.wait_for("Updated:", 10s)) << session.output();
    session.type("\x03");
    ASSERT_TRUE(testing_support::ends_with_status(session, 255, 5s));

    const std::string& out = session.output();
    const std::string said = std::string("talvik: no music: ") +
                             (run.said ? run.said : the_tune + " is not a 4-channel MOD module");
    const std::size_t line = out.find(said);
    ASSERT_NE(line, std::string::npos) << out;
    EXPECT_GT(line, after_the_screen(out)) << "said while the program held the screen";
    EXPECT_EQ(out.find("talvik:", line + 1), std::string::npos) << "more than one line:\n" << out;
    const std::size_t raw = out.find("ALSA lib");
    EXPECT_EQ(raw != std::string::npos, run.sound_log) << out;
    if (raw != std::string::npos) {
      EXPECT_GT(raw, after_the_screen(out));
    }
    EXPECT_FALSE(fs::exists(output_file()));
  }
}

// With no session bus named, SDL's start-up (audio and video alike) would have libdbus launch
// one through dbus-launch: a dbus-daemon that outlives the program and a file under
// ~/.dbus/session-bus. A dbus-launch of the test's own, first on the PATH, tells whether it was
// asked for.
TEST_F(ProgramOutput, NoSessionBusIsLaunchedWhenNoneIsNamed) {
  const fs::path bin = dir_ / "bin";
  const fs::path home = dir_ / "home";
  const fs::path launched = dir_ / "dbus-launch-ran";
  fs::create_directories(bin);
  fs::create_directories(home);
  std::ofstream(bin / "dbus-launch") << "#!/bin/sh\necho \"$@\" > " << launched << "\nexit 1\n";
  fs::permissions(bin / "dbus-launch", fs::perms::owner_all);
  testing_support::XvfbServer server;
  for (const char* presentation : {"terminal", "window"}) {
    SCOPED_TRACE(presentation);
    if (std::string_view(presentation) == "window" && !server.failure().empty()) {
      GTEST_SKIP() << server.failure();
    }
    std::error_code ignored;
    fs::remove(output_file(), ignored);
    // DISPLAY is all libdbus needs to try; the terminal run does not open it.
    PtySession session(
        TALVIK_BINARY,
        environment(
            {"TALVIK_PRESENTATION=" + std::string(presentation),
             "DISPLAY=" + (server.failure().empty() ? server.display() : std::string(":99")),
             "HOME=" + home.string(), "PATH=" + bin.string() + ":/usr/local/bin:/usr/bin:/bin"}),
        program_folder());
    const auto until = std::chrono::steady_clock::now() + 10s;
    const auto playing = [&] {
      std::error_code absent;
      return fs::file_size(output_file(), absent) > 0 && !absent;
    };
    while (!playing() && std::chrono::steady_clock::now() < until) session.pump_for(20ms);
    ASSERT_TRUE(playing()) << "the tune did not start\n" << session.output();
    session.signal(SIGTERM);
    const int status = session.wait_exit(5s);
    ASSERT_TRUE(WIFSIGNALED(status)) << status << "\n" << session.output();
    EXPECT_FALSE(fs::exists(launched)) << "dbus-launch was run";
    EXPECT_FALSE(fs::exists(home / ".dbus"));
    // Nor, in either, a word from SDL about its disk output.
    EXPECT_EQ(session.output().find("talvik:"), std::string::npos) << session.output();
  }
}

}  // namespace
