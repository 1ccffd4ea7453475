#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "reader_bench.h"
#include "testing/child_process.h"
#include "testing/proc_stats.h"

namespace reader_bench {

namespace {

// The other players render what the reader's player renders: 16-bit stereo at its rate.
constexpr int kReaderRate = 10000;
constexpr double kAudioBytesPerSecond = kReaderRate * 2 * 2.0;
constexpr std::chrono::milliseconds kPlayerPlay = 3s, kPlayerWarmUp = 500ms;
// How long the first sample may take to reach SDL's disk output.
constexpr auto kFirstSampleWatch = 5s;

// Another player of the tune, on the command line, writing raw 16-bit stereo at the reader's rate
// to its standard output; `name` is its figures' prefix.
struct OtherPlayer {
  const char* program;
  std::string name;
  std::vector<std::string> argv;
};

std::vector<OtherPlayer> other_players(const std::string& tune) {
  const std::string rate = std::to_string(kReaderRate);
  return {
      // libxmp's own player, mixing as the reader's libxmp does (linear interpolation, the
      // ProTracker mode).
      {"xmp",
       "xmp",
       {"xmp", "-q", "--nocmd", "--norc", "-f", rate, "-i", "linear", "-e", "protracker", "-c",
        tune}},
      {"openmpt123",
       "openmpt",
       {"openmpt123", "-q", "--batch", "--stdout", "--samplerate", rate, "--channels", "2",
        "--no-float", tune}},
  };
}

// The player at real time: its raw output is read at the pace a sound card would take it, and its
// CPU time per second of audio is what it costs while it plays.
void measure_player_realtime(const OtherPlayer& player, Figures& figures) {
  testing_support::PipedChild child(player.argv);
  const int out = child.output_fd();
  ::fcntl(out, F_SETFL, ::fcntl(out, F_GETFL) | O_NONBLOCK);
  const auto begin = Clock::now();
  double taken = 0;
  std::optional<double> cpu_ns_begin;
  Clock::time_point measure_begin;
  char buffer[65536];
  // The warm-up holds loading and the pipe filling at once; it is left out.
  while (Clock::now() - begin < kPlayerPlay) {
    const double owed = seconds_between(begin, Clock::now()) * kAudioBytesPerSecond - taken;
    if (owed >= 1) {
      const ssize_t n =
          ::read(out, buffer, std::min(sizeof buffer, static_cast<std::size_t>(owed)));
      if (n > 0) taken += static_cast<double>(n);
    }
    if (!cpu_ns_begin && Clock::now() - begin >= kPlayerWarmUp) {
      cpu_ns_begin = testing_support::threads_cpu_ns(child.pid(), "");
      measure_begin = Clock::now();
    }
    std::this_thread::sleep_for(5ms);
  }
  const auto cpu_ns_end = testing_support::threads_cpu_ns(child.pid(), "");
  if (cpu_ns_begin && cpu_ns_end) {
    figures.add(player.name + ".realtime_us_per_audio_s",
                (*cpu_ns_end - *cpu_ns_begin) / 1e3 / seconds_between(measure_begin, Clock::now()),
                "us/s");
  }
  if (const auto kb = testing_support::resident_kb(child.pid())) {
    figures.add(player.name + ".resident", static_cast<double>(*kb) / 1024, "MB");
  }
}

// The whole tune rendered as fast as it goes, as CPU time per second of audio: the whole process,
// start and loading included.
void measure_player_flat_out(const OtherPlayer& player, Figures& figures) {
  const testing_support::Finished run = testing_support::run_to_end(player.argv, false);
  const double audio_seconds = static_cast<double>(run.bytes) / kAudioBytesPerSecond;
  if (run.status != 0 || audio_seconds <= 0) return;
  figures.add(player.name + ".flat_out_us_per_audio_s", run.cpu_seconds * 1e6 / audio_seconds,
              "us/s");
}

}  // namespace

void measure_other_players(const std::string& tune, Figures& figures) {
  for (const OtherPlayer& player : other_players(tune)) {
    if (!testing_support::on_path(player.program)) {
      std::printf("# %s is not installed: its cells of the tables say so\n", player.program);
      continue;
    }
    measure_player_realtime(player, figures);
    measure_player_flat_out(player, figures);
  }
}

// From the program's start to the first sample that is not silence in SDL's disk output, as a
// listener would hear it (a real device adds its buffer), over `runs` starts.
void measure_first_sample(const Options& options, const std::string& folder, Figures& figures) {
  const std::string file = folder + "/first-sample.raw";
  std::vector<double> times;
  for (int run = 0; run < options.runs; ++run) {
    ::unlink(file.c_str());
    PtySession talvik({options.program}, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + file},
                      folder_of(options.program));
    int fd = -1;
    off_t read_so_far = 0;
    std::optional<Clock::time_point> heard;
    while (!heard && Clock::now() - talvik.started() < kFirstSampleWatch) {
      talvik.pump_for(1ms);
      if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      std::int16_t samples[4096];
      for (ssize_t n; (n = ::pread(fd, samples, sizeof samples, read_so_far)) >= 2;) {
        read_so_far += n / 2 * 2;  // a half sample is read again with its other half
        const auto end = samples + n / 2;
        if (std::find_if(samples, end, [](std::int16_t v) { return v != 0; }) != end) {
          heard = Clock::now();
          break;
        }
      }
    }
    if (fd >= 0) ::close(fd);
    talvik.stop(SIGTERM, 2000ms);
    if (heard) times.push_back(seconds_between(talvik.started(), *heard));
  }
  ::unlink(file.c_str());
  if (times.empty()) return;
  const bench::Spread spread = bench::spread_of(times);
  figures.add("first_sample_from_start.median", spread.median * 1e3, "ms");
  figures.add("first_sample_from_start.max", spread.high * 1e3, "ms");
}

}  // namespace reader_bench
