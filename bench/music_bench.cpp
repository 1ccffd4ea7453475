// Measures the real player: CPU time its audio callback spends per second of audio, the time
// from start_music to the first audible sample, and how long stop_module takes. Uses SDL's disk
// output unless SDL_AUDIODRIVER names another, so it runs on machines without sound. Prints one
// "name value unit" line a figure; lines starting with "#" say what was run.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "console/offscreen/offscreen_platform.h"
#include "console/platform.h"
#include "music/playback_meter.h"
#include "music/sdl_module_player.h"
#include "reader/reader.h"
#include "testing/measured_player.h"

namespace {

using namespace std::chrono_literals;
using music::SdlModulePlayer;

constexpr double kRate = testing_support::kMeasuredRate;

// Time is counted in frames rendered, not by the clock, so it holds at any playing speed.
double seconds_of_audio(const music::PlaybackFigures& figures) { return figures.frames / kRate; }

// The callback's CPU time per second of audio and per buffer.
void report_callback_cost(const std::string& how, const music::PlaybackFigures& figures,
                          double wall_seconds) {
  // 20,000 µs of CPU time over 5 s of audio gives 4,000 us/s, which is 0.4 % of one core when
  // playing in real time.
  const double audio = seconds_of_audio(figures);
  const double cpu_us = figures.callback_cpu_ns / 1e3;
  std::printf("# %s: %.1f s of audio in %.2f s\n", how.c_str(), audio, wall_seconds);
  bench::print_figure("music_callback_cpu_" + how, cpu_us / audio, "us/s");
  bench::print_figure("music_callback_buffer_" + how,
                      cpu_us / (figures.frames / double(SdlModulePlayer::kFramesPerBuffer)), "us");
}

// Plays until at least `audio_seconds` of audio are rendered, and gives the elapsed time through
// `wall_seconds`. The meter is declared before the player, so it is destroyed after it.
music::PlaybackFigures play_for(double audio_seconds, double& wall_seconds) {
  music::PlaybackMeter meter;
  SdlModulePlayer player;
  const std::uint16_t result = testing_support::start_measured(player, meter);
  // The wait below ends only when enough frames have been counted, so a tune that did not start
  // must end the run here.
  if (result != music::kPlaying) {
    std::printf("play_module reported %u\n", result);
    std::exit(1);
  }
  const auto start = std::chrono::steady_clock::now();
  while (seconds_of_audio(meter.figures()) < audio_seconds) std::this_thread::sleep_for(5ms);
  wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (player.output_position() != SdlModulePlayer::kDefaultOutput) {
    std::printf("# playing on output %d, not the default output\n", player.output_position());
  }
  return meter.figures();
}

}  // namespace

int main(int argc, char** argv) {
  // The tune is looked up where the program looks for it: the current folder.
  if (argc > 1 && ::chdir(argv[1]) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  struct stat info {};
  // The path is relative, so this check has to come after the change of folder.
  if (::stat("TALVIK.DAT", &info) != 0) {
    std::fprintf(stderr, "no TALVIK.DAT here; run from the build folder or name its folder\n");
    return 1;
  }
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  // When this is false, `driver` is not null, which the header line below relies on when it prints
  // the name.
  const bool disk = driver == nullptr || std::string(driver) == "disk";
  if (disk) {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  }
  std::printf("# music_bench: audio driver %s, %d frames a buffer (%.1f ms)\n",
              disk ? "disk (to /dev/null)" : driver, SdlModulePlayer::kFramesPerBuffer,
              SdlModulePlayer::kFramesPerBuffer / kRate * 1e3);

  double wall = 0;
  // With a delay of 0 the disk output does not wait between buffers, so 160 s of audio need not
  // take 160 s. Other drivers do not read this variable. It is removed again before the next run,
  // which must be paced like a real device.
  if (disk) {
    ::setenv("SDL_DISKAUDIODELAY", "0", 1);
    const music::PlaybackFigures flat_out = play_for(160, wall);
    report_callback_cost("flat_out", flat_out, wall);
    ::unsetenv("SDL_DISKAUDIODELAY");
  }
  const music::PlaybackFigures real_time = play_for(5, wall);
  report_callback_cost("real_time", real_time, wall);

  constexpr int kRuns = 15;
  std::vector<double> to_sound, start_call, stop_call;
  for (int i = 0; i < kRuns; ++i) {
    // No keys and an empty environment: start_music needs only the environment.
    console::offscreen::OffscreenPlatform platform;
    // Each run gets a new meter, as a first audible time left from an earlier run would end the
    // wait at once. It is declared before the player that holds its address, and handed over
    // before the music starts.
    music::PlaybackMeter meter;
    SdlModulePlayer player;
    player.measure_with(&meter);
    reader::Reader reader(platform, player);
    const auto start = std::chrono::steady_clock::now();
    reader.music().start_music();
    const auto returned = std::chrono::steady_clock::now();
    // Zero means that nothing audible has been rendered yet. The result uses the time noted by the
    // meter, so the 100 µs between looks is not added to it.
    while (meter.figures().first_audible_ns == 0 && std::chrono::steady_clock::now() - start < 2s) {
      std::this_thread::sleep_for(100us);
    }
    // Put in nanoseconds on the steady clock to be subtracted from the meter's time: a difference
    // of 3,500,000 ns becomes 3.5 ms.
    const std::int64_t start_ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
    const std::int64_t audible = meter.figures().first_audible_ns;
    // A silent run is left out of all three lists, its start_music time included, so the figures
    // may rest on fewer than 15 runs.
    if (audible == 0) {
      std::printf("# run %d: nothing audible within 2 s\n", i + 1);
      continue;
    }
    to_sound.push_back((audible - start_ns) / 1e6);
    start_call.push_back(std::chrono::duration<double, std::milli>(returned - start).count());
    const auto stopping = std::chrono::steady_clock::now();
    player.stop_module();
    stop_call.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - stopping)
            .count());
  }
  // Takes its own copy to sort. With no runs it prints nothing, since there would be no first or
  // last value to read. The median of 15 is the eighth value; for an even count it is the upper of
  // the middle two.
  auto summary = [](const std::string& name, std::vector<double> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    bench::print_figure(name + "_min", ms.front(), "ms");
    bench::print_figure(name + "_median", ms[ms.size() / 2], "ms");
    bench::print_figure(name + "_max", ms.back(), "ms");
  };
  std::printf("# from start_music: its return, and the first non-zero sample rendered (%d runs)\n",
              kRuns);
  summary("music_start_music_return", start_call);
  summary("music_first_audible", to_sound);
  std::printf("# a device then adds up to one buffer, %.1f ms, before it is heard\n",
              SdlModulePlayer::kFramesPerBuffer / kRate * 1e3);
  std::printf(
      "# stop_module while the tune plays, until the output is silent and the tune freed\n");
  summary("music_stop_module", stop_call);
  return 0;
}
