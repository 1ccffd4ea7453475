// The real player on SDL's disk output: what it writes, the outcomes of play_module, the outputs.
#include "music/xmp_sdl_player.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

#ifndef TALVIK_TUNE
#error "TALVIK_TUNE must name the tune"
#endif

namespace {

using testing_support::level;
using testing_support::peak;

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace std::string_view_literals;
using music::XmpSdlPlayer;

constexpr int kRate = 10000;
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
                             "ALSA_CONFIG_PATH", XmpSdlPlayer::kSoundLogVariable}) {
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

  static void play(XmpSdlPlayer& player, std::uint16_t& result, int device = 3) {
    player.play_module(result, static_cast<std::uint8_t>(device), kRate, 0, 4, "TALVIK.DAT");
  }
  // The tune put in place and started at full volume on `player`, measured by `meter`.
  void play_tune_measured(XmpSdlPlayer& player) {
    put_tune();
    player.measure_with(&meter);
    player.detect_sound_devices();
    player.set_channel_volumes(255, 255, 255, 255);
    std::uint16_t result = 99;
    play(player, result);
    ASSERT_EQ(result, music::kPlaying);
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
  XmpSdlPlayer player;
  player.measure_with(&meter);
  music::NoMultiplexInterrupt multiplex;
  music::Music music(console, player, multiplex);

  music.start_music();
  EXPECT_EQ(player.output_position(), XmpSdlPlayer::kDefaultOutput);
  std::this_thread::sleep_for(600ms);
  const std::uint64_t before_fade = meter.figures().frames;
  music.stop_music();
  EXPECT_EQ(player.output_position(), -1);

  const std::vector<std::int16_t> samples = output();
  const std::size_t frames = samples.size() / 2;
  ASSERT_GT(before_fade, 4000u);
  ASSERT_GT(frames, before_fade + kRate / 2);  // the pauses are only roughly real time
  const double waiting = level(samples, 0, before_fade);
  const std::size_t quarter = (frames - before_fade) / 4;
  const double first_quarter = level(samples, before_fade, before_fade + quarter);
  const double last_quarter = level(samples, frames - quarter, frames);
  const double last_buffer = level(samples, frames - XmpSdlPlayer::kFramesPerBuffer, frames);
  RecordProperty("levels", testing::PrintToString(std::vector<double>{waiting, first_quarter,
                                                                      last_quarter, last_buffer}));
  EXPECT_GT(waiting, 500);
  EXPECT_LT(last_quarter, first_quarter * 0.4);
  EXPECT_LT(last_buffer, waiting * 0.1);
  // Stopped means stopped: nothing more reaches the output.
  std::this_thread::sleep_for(150ms);
  EXPECT_EQ(output_frames(), frames);
}

TEST_F(DiskAudio, VolumeZeroIsSilenceAndStopEndsTheOutputAtOnce) {
  XmpSdlPlayer player;
  ASSERT_NO_FATAL_FAILURE(play_tune_measured(player));
  ASSERT_TRUE(eventually([&] { return meter.figures().frames >= 3000; }, 2s));
  player.set_channel_volumes(0, 0, 0, 0);
  // Two buffers for the change to take hold, then a run of them that must be silent.
  const std::uint64_t silent_from = meter.figures().frames + 2 * XmpSdlPlayer::kFramesPerBuffer;
  ASSERT_TRUE(eventually([&] { return meter.figures().frames >= silent_from + 3000; }, 2s));
  player.stop_module();
  const std::uintmax_t frames = output_frames();
  const std::vector<std::int16_t> samples = output();
  EXPECT_GT(peak(samples, 0, 3000), 1000);
  EXPECT_EQ(peak(samples, silent_from, frames), 0);
  std::this_thread::sleep_for(150ms);
  EXPECT_EQ(output_frames(), frames);
  player.stop_module();  // nothing plays: nothing happens
}

TEST_F(DiskAudio, APausedOutputHoldsTheTuneWhereItWasUntilItGoesOn) {
  XmpSdlPlayer player;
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
  XmpSdlPlayer player;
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
  XmpSdlPlayer player;
  ASSERT_NO_FATAL_FAILURE(play_tune_measured(player));
  ASSERT_TRUE(eventually([&] { return meter.figures().song_loops >= 2; }, 60s));
  EXPECT_EQ(meter.figures().position_after_loop, 0);
  EXPECT_GT(meter.figures().frames, 60u * kRate);  // a minute or more before it loops
  // The player goes away while its output runs flat out: its destructor stops it.
}

struct BadFile {
  const char* what;
  std::function<void()> make;
  std::uint16_t result;
  std::string said;  // how the one message begins, after "no music: "
};

TEST_F(DiskAudio, UnusableModuleFilesReportTheirOutcomeAndLeaveTheOutputSilent) {
  const std::vector<char> tune = tune_bytes();
  auto first = [&](std::size_t n) { return std::vector<char>(tune.begin(), tune.begin() + n); };
  std::vector<char> garbage(4000);
  std::uint32_t x = 2463534242u;
  for (char& c : garbage) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    c = static_cast<char>(x);
  }
  const fs::path file = fs::current_path() / "TALVIK.DAT";
  const std::string the_tune = "the tune at " + file.string();
  const std::string cut_short = the_tune + " is cut short: ";
  const std::string no_module = the_tune + " is not a 4-channel MOD module";
  const BadFile cases[] = {
      {"missing", [] {}, music::kFileUnusable, "found no tune at " + file.string()},
      {"empty", [&] { write_module({}); }, music::kFileUnusable, the_tune + " is empty"},
      {"a few words",
       [&] {
         const std::string words = "not a module";
         write_module({words.begin(), words.end()});
       },
       music::kFileUnusable, the_tune + " is too short for a module: 12 bytes"},
      {"garbage", [&] { write_module(garbage); }, music::kFileUnusable, no_module},
      {"text", [&] { write_module(std::vector<char>(3000, 'a')); }, music::kFileUnusable,
       no_module},
      {"header only", [&] { write_module(first(1084)); }, music::kFileUnusable,
       cut_short + "1084 of the " + std::to_string(tune.size()) + " bytes its header calls for"},
      {"cut in the patterns", [&] { write_module(first(3000)); }, music::kFileUnusable,
       cut_short + "3000 of the "},
      {"cut in the samples", [&] { write_module(first(tune.size() - 100)); }, music::kFileUnusable,
       cut_short + std::to_string(tune.size() - 100) + " of the "},
      {"a folder", [&] { fs::create_directory(file); }, music::kFileUnusable,
       the_tune + " is a folder"},
      {"unreadable",
       [&] {
         if (::geteuid() != 0) {
           write_module(tune);
           fs::permissions(file, fs::perms::none);
         } else {
           fs::create_symlink("TALVIK.DAT", file);  // a loop cannot be opened, even by root
         }
       },
       music::kFileUnusable, "cannot read " + the_tune + ": "},
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, music::kFileUnusable,
       the_tune + " is not a file"},
      {"a link to nothing", [&] { fs::create_symlink("/nowhere/tune.mod", file); },
       music::kFileUnusable, the_tune + " is a link to /nowhere/tune.mod, which is not there"},
      {"larger than any module",
       [&] {
         write_module(tune);
         fs::resize_file(file, XmpSdlPlayer::kMaxModuleBytes + 1);
       },
       music::kNoMemory,
       the_tune +
           " is too large for a module: " + std::to_string(XmpSdlPlayer::kMaxModuleBytes + 1) +
           " bytes, more than " + std::to_string(XmpSdlPlayer::kMaxModuleBytes)},
  };
  XmpSdlPlayer player;
  player.detect_sound_devices();
  player.set_channel_volumes(255, 255, 255, 255);
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    std::uint16_t result = 99;
    play(player, result);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(player.output_position(), -1);
    player.stop_module();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const std::vector<std::string> said = player.take_messages();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].substr(0, 10 + c.said.size()), "no music: " + c.said);
    EXPECT_FALSE(output_exists());
    std::error_code ignored;
    fs::permissions(file, fs::perms::owner_all, ignored);
    fs::remove_all(file, ignored);
  }

  // The same player still plays a good file, and refuses a second one while it plays.
  put_tune();
  std::uint16_t result = 99;
  play(player, result);
  EXPECT_EQ(result, music::kPlaying);
  play(player, result);
  EXPECT_EQ(result, music::kAlreadyPlaying);
  EXPECT_EQ(player.output_position(), XmpSdlPlayer::kDefaultOutput);
  player.stop_module();
  EXPECT_TRUE(player.take_messages().empty());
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
      {"disk", 0, XmpSdlPlayer::kDefaultOutput},
      {"disk", 3, XmpSdlPlayer::kDefaultOutput},
      {"disk", 4, 4},  // the disk driver's one named output
      {"disk", 5, XmpSdlPlayer::kSilentOutput},
      {"disk", 15, XmpSdlPlayer::kSilentOutput},
      {"disk", 200, XmpSdlPlayer::kSilentOutput},
      // No audio at all: the silent output, and a word about it for later.
      {"no-such-driver", 3, XmpSdlPlayer::kSilentOutput,
       "no music: no sound output could be opened (Audio target 'no-such-driver' not available)"},
  };
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.driver << " from " << c.device);
    ::setenv("SDL_AUDIODRIVER", c.driver, 1);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
      XmpSdlPlayer player;
      player.detect_sound_devices();
      EXPECT_TRUE(player.output_present(XmpSdlPlayer::kSilentOutput));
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
    XmpSdlPlayer player;
    player.measure_with(&measured);
    player.detect_sound_devices();
    player.set_channel_volumes(255, 255, 255, 255);
    std::uint16_t result = 99;
    play(player, result);
    EXPECT_EQ(result, music::kPlaying);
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
    if (shown) ::setenv(XmpSdlPlayer::kSoundLogVariable, "1", 1);
    testing::internal::CaptureStderr();
    {
      XmpSdlPlayer player;
      player.detect_sound_devices();
      player.set_channel_volumes(255, 255, 255, 255);
      std::uint16_t result = 99;
      play(player, result);
      EXPECT_EQ(result, music::kPlaying);
      EXPECT_EQ(player.output_position(), XmpSdlPlayer::kSilentOutput);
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
