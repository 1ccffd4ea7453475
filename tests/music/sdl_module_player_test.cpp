// The real player on SDL's disk output: what it writes, its stop, the outputs it finds.
#include "music/sdl_module_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/offscreen/offscreen_platform.h"
#include "music/mod_image.h"
#include "music/music.h"
#include "support/temp_folder.h"
#include "testing/disk_audio.h"
#include "testing/measured_player.h"

#ifndef TALVIK_TUNE
#error "TALVIK_TUNE must name the tune"
#endif

namespace {

using testing_support::level;
using testing_support::peak;

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace std::string_view_literals;
using music::SdlModulePlayer;

constexpr int kRate = testing_support::kMeasuredRate;
constexpr int kFrameBytes = 4;  // 16-bit stereo

// Each test runs in a folder of its own, which holds the output file of SDL's disk driver and
// whatever TALVIK.DAT the test puts there.
class DiskAudio : public testing::Test {
 protected:
  void SetUp() override {
    previous_dir_ = fs::current_path();
    fs::current_path(dir_);
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", (dir_ / "out.raw").c_str(), 1);
    ::unsetenv("SDL_DISKAUDIODELAY");
  }
  void TearDown() override {
    fs::current_path(previous_dir_);
    std::error_code ignored;
    fs::permissions(dir_ / "TALVIK.DAT", fs::perms::owner_all, ignored);
    for (const char* name : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY",
                             "ALSA_CONFIG_PATH", SdlModulePlayer::kSoundLogVariable}) {
      ::unsetenv(name);
    }
  }

  void put_tune() { fs::copy_file(TALVIK_TUNE, dir_ / "TALVIK.DAT"); }
  std::vector<char> tune_bytes() const {
    std::ifstream in(TALVIK_TUNE, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void write_module(const std::vector<char>& bytes) {
    std::ofstream(dir_ / "TALVIK.DAT", std::ios::binary).write(bytes.data(), bytes.size());
  }

  bool output_exists() const { return fs::exists(dir_ / "out.raw"); }
  std::uintmax_t output_frames() const {
    std::error_code error;
    const std::uintmax_t bytes = fs::file_size(dir_ / "out.raw", error);
    return error ? 0 : bytes / kFrameBytes;
  }
  std::vector<std::int16_t> output() const {
    return testing_support::read_samples(dir_ / "out.raw");
  }

  static void play(SdlModulePlayer& player, std::uint16_t& result, int device = 3) {
    player.play_module(result, static_cast<std::uint8_t>(device), kRate, 0, 4, "TALVIK.DAT");
  }
  // The tune put in place and started at full volume on `player`, measured by `meter`.
  void play_tune_measured(SdlModulePlayer& player) {
    put_tune();
    ASSERT_EQ(testing_support::start_measured(player, meter), music::kPlaying);
  }

  testing_support::TempFolder folder_{"talvik-music"};
  // Outlives every player of a test, which measures into it until it stops.
  music::PlaybackMeter meter;
  const fs::path dir_ = folder_.path();
  fs::path previous_dir_;
};

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// Makes the console's pauses last real milliseconds, as the calibration does on the terminal.
void pause_in_real_time(console::Console& console) {
  constexpr std::int32_t kProbe = 1'000'000;
  console.set_loops_per_ms(kProbe);
  const auto start = std::chrono::steady_clock::now();
  console.delay_ms(20);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  console.set_loops_per_ms(std::max<std::int32_t>(1, static_cast<std::int32_t>(kProbe * 20 / ms)));
}

TEST_F(DiskAudio, TheTunePlaysWhileTheReaderWaitsAndTheFadeEndsItInSilence) {
  put_tune();
  console::offscreen::OffscreenPlatform platform;
  console::Console console(platform);
  pause_in_real_time(console);
  std::uint64_t before_fade = 0;
  {
    SdlModulePlayer player;
    player.measure_with(&meter);
    music::NoMultiplexInterrupt multiplex;
    music::Music music(console, player, multiplex);

    music.start_music();
    EXPECT_EQ(player.output_position(), SdlModulePlayer::kDefaultOutput);
    std::this_thread::sleep_for(600ms);
    before_fade = meter.figures().frames;
    music.stop_music();
    EXPECT_EQ(player.output_position(), -1);
  }

  const std::vector<std::int16_t> samples = output();
  const std::size_t frames = samples.size() / 2;
  ASSERT_GT(before_fade, 4000u);
  ASSERT_GT(frames, before_fade + kRate / 2);  // the pauses are only roughly real time
  const double waiting = level(samples, 0, before_fade);
  const std::size_t quarter = (frames - before_fade) / 4;
  const double first_quarter = level(samples, before_fade, before_fade + quarter);
  const double last_quarter = level(samples, frames - quarter, frames);
  // The output ends with the silence written while the device paused and closed.
  std::size_t sounding = frames;
  while (sounding > 0 && samples[2 * sounding - 1] == 0 && samples[2 * sounding - 2] == 0) {
    --sounding;
  }
  const double last_buffer = level(samples, sounding - SdlModulePlayer::kFramesPerBuffer, sounding);
  RecordProperty("levels", testing::PrintToString(std::vector<double>{waiting, first_quarter,
                                                                      last_quarter, last_buffer}));
  EXPECT_GT(waiting, 500);
  EXPECT_LT(last_quarter, first_quarter * 0.4);
  EXPECT_LT(last_buffer, waiting * 0.1);
  // Once the player is gone nothing more reaches the output.
  std::this_thread::sleep_for(150ms);
  EXPECT_EQ(output_frames(), frames);
}

TEST_F(DiskAudio, VolumeZeroIsSilence) {
  SdlModulePlayer player;
  ASSERT_NO_FATAL_FAILURE(play_tune_measured(player));
  ASSERT_TRUE(eventually([&] { return meter.figures().frames >= 3000; }, 2s));
  player.set_channel_volumes(0, 0, 0, 0);
  // Two buffers for the change to take hold, then a run of them that must be silent.
  const std::uint64_t silent_from = meter.figures().frames + 2 * SdlModulePlayer::kFramesPerBuffer;
  ASSERT_TRUE(eventually([&] { return meter.figures().frames >= silent_from + 3000; }, 2s));
  player.stop_module();
  const std::vector<std::int16_t> samples = output();
  EXPECT_GT(peak(samples, 0, 3000), 1000);
  EXPECT_EQ(peak(samples, silent_from, samples.size() / 2), 0);
  player.stop_module();  // nothing plays: nothing happens
}

// SDL's close sleeps two buffers' time, 102 ms at this rate, before it returns: a stop that
// waited for it could never be quicker than that. The quickest of a few stops is taken, so that
// one stall of a loaded machine does not count.
TEST_F(DiskAudio, StopIsSilentAtOnceWithoutWaitingForTheDeviceToClose) {
  put_tune();
  SdlModulePlayer player;
  player.detect_sound_devices();
  player.set_channel_volumes(255, 255, 255, 255);
  player.measure_with(&meter);
  auto quickest = std::chrono::steady_clock::duration::max();
  for (int run = 0; run < 3; ++run) {
    std::uint16_t result = 99;
    play(player, result);
    ASSERT_EQ(result, music::kPlaying);
    ASSERT_TRUE(eventually([&] { return meter.figures().frames >= 2000; }, 2s));
    const auto stop = std::chrono::steady_clock::now();
    player.stop_module();
    quickest = std::min(quickest, std::chrono::steady_clock::now() - stop);
    // Nothing is rendered after the stop.
    const std::uint64_t rendered = meter.figures().frames;
    std::this_thread::sleep_for(120ms);
    EXPECT_EQ(meter.figures().frames, rendered);
  }
  EXPECT_LT(quickest, 2 * SdlModulePlayer::kFramesPerBuffer * 1000ms / kRate);
}

TEST_F(DiskAudio, APausedOutputHoldsTheTuneWhereItWasUntilItGoesOn) {
  SdlModulePlayer player;
  ASSERT_NO_FATAL_FAILURE(play_tune_measured(player));
  ASSERT_TRUE(eventually([&] { return meter.figures().frames >= 3000; }, 2s));
  player.pause_output(true);
  std::this_thread::sleep_for(50ms);  // a buffer being rendered may still finish
  const std::uint64_t held = meter.figures().frames;
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(meter.figures().frames, held) << "the tune went on while paused";
  player.pause_output(false);
  EXPECT_TRUE(eventually([&] { return meter.figures().frames >= held + 3000; }, 2s));
  player.stop_module();
  player.pause_output(true);  // nothing plays: nothing happens
}

TEST_F(DiskAudio, LoadingGivesEveryChannelTheGeneralLevelSoTheFirstVolumeCallMustComeBefore) {
  put_tune();
  SdlModulePlayer player;
  player.measure_with(&meter);
  player.detect_sound_devices();
  std::uint16_t result = 99;
  play(player, result);  // no volume call yet: the general level is 0
  ASSERT_EQ(result, music::kPlaying);
  ASSERT_TRUE(eventually([&] { return meter.figures().frames >= 4000; }, 2s));
  player.stop_module();
  EXPECT_EQ(peak(output(), 0, 4000), 0);

  player.set_channel_volumes(1, 1, 1, 1);  // the general level becomes 255, and so the channels
  play(player, result);
  ASSERT_TRUE(eventually([&] { return meter.figures().frames >= 4000; }, 2s));
  player.stop_module();
  EXPECT_GT(peak(output(), 0, 4000), 1000);
}

TEST_F(DiskAudio, TheSongStartsAgainFromItsFirstPositionAfterItsLast) {
  ::setenv("SDL_DISKAUDIODELAY", "0", 1);  // render as fast as the machine can
  SdlModulePlayer player;
  ASSERT_NO_FATAL_FAILURE(play_tune_measured(player));
  ASSERT_TRUE(eventually([&] { return meter.figures().song_loops >= 2; }, 60s));
  EXPECT_EQ(meter.figures().position_after_loop, 0);
  EXPECT_GT(meter.figures().frames, 60u * kRate);  // a minute or more before it loops
  // The player goes away while its output runs flat out: its destructor stops it.
}

struct OutputCase {
  const char* driver;
  int device;
  int expected;
  const char* said = nullptr;  // how the one message begins, if there is one
};

TEST_F(DiskAudio, TheSearchGoesForwardToThePresentOutputEndingAtTheSilentOne) {
  put_tune();
  const OutputCase cases[] = {
      {"disk", 0, SdlModulePlayer::kDefaultOutput},
      {"disk", 3, SdlModulePlayer::kDefaultOutput},
      {"disk", 4, 4},  // the disk driver's one named output
      {"disk", 5, SdlModulePlayer::kSilentOutput},
      {"disk", 15, SdlModulePlayer::kSilentOutput},
      {"disk", 200, SdlModulePlayer::kSilentOutput},
      // No audio at all: the silent output, and a word about it for later.
      {"no-such-driver", 3, SdlModulePlayer::kSilentOutput,
       "no music: no sound output could be opened (Audio target 'no-such-driver' not available)"},
  };
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.driver << " from " << c.device);
    ::setenv("SDL_AUDIODRIVER", c.driver, 1);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
      SdlModulePlayer player;
      player.detect_sound_devices();
      EXPECT_TRUE(player.output_present(SdlModulePlayer::kSilentOutput));
      EXPECT_FALSE(player.output_present(0));
      player.set_channel_volumes(255, 255, 255, 255);
      std::uint16_t result = 99;
      play(player, result, c.device);
      EXPECT_EQ(result, music::kPlaying);
      EXPECT_EQ(player.output_position(), c.expected);
      player.stop_module();
      const std::vector<std::string> said = player.take_messages();
      EXPECT_EQ(said, c.said ? std::vector<std::string>{c.said} : std::vector<std::string>{});
    }
    // SDL's notes about its disk output are held too.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
}

// Every file is read as a 31-instrument, 4-channel module, whatever the four bytes at 1080 say:
// the tags of other trackers, of more channels, or none at all. The renders are compared from
// their first sound: SDL's disk output writes silence while the device waits to be unpaused, as
// much of it as the machine is slow to get there.
TEST_F(DiskAudio, TheTunePlaysTheSameWhateverItsSignature) {
  ::setenv("SDL_DISKAUDIODELAY", "0", 1);
  constexpr std::uint64_t kFrames = 3 * kRate, kCompared = 2 * kRate;
  const auto rendered = [&](std::string_view tag) {
    std::vector<char> bytes = tune_bytes();
    std::copy_n(tag.begin(), 4, bytes.begin() + music::kSignatureOffset);
    write_module(bytes);
    music::PlaybackMeter measured;
    SdlModulePlayer player;
    EXPECT_EQ(testing_support::start_measured(player, measured), music::kPlaying);
    EXPECT_TRUE(eventually([&] { return measured.figures().frames >= kFrames; }, 20s));
    player.stop_module();
    EXPECT_TRUE(player.take_messages().empty());
    std::vector<std::int16_t> samples = output();
    const auto sound = std::find_if(samples.begin(), samples.end(),
                                    [](std::int16_t sample) { return sample != 0; });
    samples.erase(samples.begin(), samples.begin() + (sound - samples.begin()) / 2 * 2);
    samples.resize(std::min<std::size_t>(samples.size(), 2 * kCompared));
    return samples;
  };
  const std::vector<std::int16_t> original = rendered("M.K.");
  ASSERT_EQ(original.size(), 2 * kCompared);
  ASSERT_GT(peak(original, 0, kCompared), 1000);
  for (const std::string_view tag : {"M!K!"sv, "M&K!"sv, "N.T."sv, "4CHN"sv, "FLT4"sv, "ABCD"sv,
                                     "6CHN"sv, "8CHN"sv, "\0\0\0\0"sv}) {
    SCOPED_TRACE(testing::PrintToString(std::string(tag)));
    const std::vector<std::int16_t> samples = rendered(tag);
    ASSERT_EQ(samples.size(), original.size());
    const auto differ = std::mismatch(original.begin(), original.end(), samples.begin());
    EXPECT_EQ(differ.first, original.end())
        << "first difference at frame " << (differ.first - original.begin()) / 2;
  }
}

// A machine without sound: ALSA with no device called "default" (as with no card). The output
// is the silent one; ALSA's own lines are held unless asked for, and one line says what happened.
TEST_F(DiskAudio, WithNoSoundOutputOneLineSaysSoAndTheLibrariesLinesOnlyWhenAskedFor) {
  put_tune();
  const fs::path config = dir_ / "alsa.conf";
  std::ofstream(config) << "# no devices\n";
  ::setenv("SDL_AUDIODRIVER", "alsa", 1);
  ::setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "shown" : "held");
    if (shown) ::setenv(SdlModulePlayer::kSoundLogVariable, "1", 1);
    testing::internal::CaptureStderr();
    {
      SdlModulePlayer player;
      player.detect_sound_devices();
      player.set_channel_volumes(255, 255, 255, 255);
      std::uint16_t result = 99;
      play(player, result);
      EXPECT_EQ(result, music::kPlaying);
      EXPECT_EQ(player.output_position(), SdlModulePlayer::kSilentOutput);
      const std::vector<std::string> said = player.take_messages();
      ASSERT_EQ(said.size(), 1u);
      EXPECT_EQ(said[0].rfind("no music: no sound output could be opened (ALSA: ", 0), 0u)
          << said[0];
      EXPECT_EQ(player.held_sound_log().find("Unknown PCM default") != std::string::npos, !shown)
          << player.held_sound_log();
    }
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(written.find("ALSA lib") != std::string::npos, shown) << written;
  }
}

}  // namespace
