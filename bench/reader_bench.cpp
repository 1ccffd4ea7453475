// Figures of the real program on a pseudo-terminal, with music playing, side by side with what a
// user would otherwise run (less for a text, xmp and openmpt123 for the tune, at the reader's
// sample rate). Each figure is printed as
// a line "name value unit" as soon as it is measured; the tables of the README follow, built from
// those lines alone, and the run fails when a figure a table names was never printed.
// Usage: reader_bench [--runs N] [--strain plain,pinned,busy,sleep] [--program PATH]
//                     [--console-bench PATH] [--markdown] [--from FILE]
// --from measures nothing: it builds the tables from the figure lines of an earlier run's output.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "cursor_tracker.h"
#include "figures_table.h"
#include "testing/child_process.h"
#include "testing/proc_stats.h"
#include "testing/pty_session.h"

#ifndef TALVIK_BINARY
#error "TALVIK_BINARY must name the program to measure"
#endif

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using bench::Figures;
using bench::format;
using bench::kArtNominal;
using bench::kFadeNominal;
using bench::kSweepNominal;
using bench::Strain;
using testing_support::PtySession;

constexpr std::string_view kTitleText = "Updated:03/20/97";
constexpr std::string_view kMainMenuText = "Credits";
constexpr std::string_view kSectionMenuText = "Kewl Ascii Art";
constexpr std::string_view kArtHeading = "8.2 Kewl Ascii Art";
constexpr std::string_view kPromptText = "-=Enter=-";
constexpr int kPromptRow = 24, kPromptColumn = 35;
constexpr int kSweepFrames = 8;
constexpr auto kTitleWatch = 3500ms;  // four sweeps and a little
// Frames of the prompt come 100 ms apart; reads closer than this belong to one frame.
constexpr auto kSameFrame = 30ms;
constexpr auto kIdleWindow = 5s;
constexpr auto kTraceWindow = 3s;
constexpr auto kMenuSettle = 500ms;
constexpr int kTextLines = 100;
// The other players render what the reader's player renders: 16-bit stereo at its rate.
constexpr int kReaderRate = 10000;
constexpr double kAudioBytesPerSecond = kReaderRate * 2 * 2.0;
constexpr std::chrono::milliseconds kPlayerPlay = 3s, kPlayerWarmUp = 500ms;
// How long the first sample may take to reach SDL's disk output.
constexpr auto kFirstSampleWatch = 5s;

double seconds_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

struct Options {
  int runs = 5;
  std::vector<Strain> strains{{"plain"}, {"pinned"}, {"busy"}, {"sleep"}};
  std::string program = TALVIK_BINARY;
  std::string console_bench = CONSOLE_BENCH;
  bool markdown = false;
  std::string from;
};

std::string folder_of(const std::string& path) { return path.substr(0, path.rfind('/')); }

std::vector<std::string> talvik_environment() {
  return {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/dev/null"};
}

// --- The program, from its start to its exit --------------------------------------------------

// Starts the program `runs` times; every run but the last is ended at its title screen, the last
// is handed back still showing it.
std::unique_ptr<PtySession> start_talvik(const Options& options, const Strain& strain,
                                         Figures& figures) {
  std::vector<double> to_title, first_output_to_title;
  for (int run = 1;; ++run) {
    auto program = std::make_unique<PtySession>(strain.wrap({options.program}),
                                                talvik_environment(), folder_of(options.program));
    const auto title = program->wait_for(kTitleText, 0, 10s);
    if (title && !program->chunks().empty()) {
      to_title.push_back(seconds_between(program->started(), *title));
      first_output_to_title.push_back(seconds_between(program->chunks().front().arrived, *title));
    }
    if (run == options.runs || !title) {
      const std::string p = strain.prefix();
      if (!to_title.empty()) {
        figures.add(p + "start_to_title.median", bench::spread_of(to_title).median * 1e3, "ms");
        figures.add(p + "first_output_to_title.median",
                    bench::spread_of(first_output_to_title).median * 1e3, "ms");
      }
      return program;
    }
    program->stop(SIGTERM, 2s);
  }
}

// The title's prompt, from the frames as they arrive: every run of kSweepFrames frames, one
// after another, measured from the start of its first frame to the start of the next sweep's.
void measure_prompt_sweep(PtySession& talvik, const Strain& strain, Figures& figures) {
  const std::size_t from = talvik.output().size();
  talvik.pump_for(kTitleWatch);
  std::vector<Clock::time_point> frames;
  Clock::time_point last{};
  for (const PtySession::Chunk& chunk : talvik.chunks()) {
    if (chunk.end <= from) continue;
    if (frames.empty() || chunk.arrived - last > kSameFrame) frames.push_back(chunk.arrived);
    last = chunk.arrived;
  }
  std::vector<double> sweeps;
  for (std::size_t first = 0; first + kSweepFrames < frames.size(); first += kSweepFrames) {
    sweeps.push_back(seconds_between(frames[first], frames[first + kSweepFrames]));
  }
  if (sweeps.empty()) return;
  const bench::Spread spread = bench::spread_of(sweeps);
  const std::string name = strain.prefix() + "prompt_sweep";
  figures.add(name + ".median", spread.median, "s");
  figures.add(name + ".min_ratio", spread.low / kSweepNominal, "ratio");
  figures.add(name + ".max_ratio", spread.high / kSweepNominal, "ratio");
  figures.add(name + ".runs", static_cast<double>(spread.count), "count");
}

// How long after the second of the time of day its digit reached the terminal, for every second
// the idle menu's clock drew from output offset `from` on: the first read of each second's redraw,
// on the real-time clock.
void measure_clock_lateness(const PtySession& talvik, std::size_t from, const std::string& menu,
                            Figures& figures) {
  using namespace std::chrono;
  const auto real_minus_steady =
      system_clock::now().time_since_epoch() -
      duration_cast<system_clock::duration>(Clock::now().time_since_epoch());
  std::vector<double> late_ms;
  std::optional<Clock::time_point> last;
  for (const PtySession::Chunk& chunk : talvik.chunks()) {
    if (chunk.end <= from) continue;
    if (last && chunk.arrived - *last < kSameFrame) continue;
    last = chunk.arrived;
    const auto real =
        duration_cast<system_clock::duration>(chunk.arrived.time_since_epoch()) + real_minus_steady;
    late_ms.push_back(static_cast<double>(duration_cast<microseconds>(real % 1s).count()) / 1e3);
  }
  if (late_ms.empty()) return;
  const bench::Spread spread = bench::spread_of(late_ms);
  figures.add(menu + "clock_late_ms.median", spread.median, "ms");
  figures.add(menu + "clock_late_ms.max", spread.high, "ms");
}

// The menu idle for the same seconds as less at its prompt, when less runs.
void measure_idle(PtySession& talvik, PtySession* less, const Strain& strain, Figures& figures) {
  const std::string menu = strain.prefix() + "menu.";
  using testing_support::process_cpu_seconds;
  const std::size_t talvik_bytes = talvik.output().size();
  const std::size_t less_bytes = less ? less->output().size() : 0;
  const double talvik_cpu = process_cpu_seconds(talvik.pid());
  const double less_cpu = less ? process_cpu_seconds(less->pid()) : 0;
  const auto audio_ns = testing_support::threads_cpu_ns(talvik.pid(), "SDLAudio");
  const auto sleeps = testing_support::thread_sleeps(talvik.pid(), talvik.pid());
  const auto program_ns = testing_support::thread_cpu_ns(talvik.pid(), talvik.pid());
  const auto begin = Clock::now();
  if (less) {
    PtySession::pump_all({&talvik, less}, kIdleWindow);
  } else {
    talvik.pump_for(kIdleWindow);
  }
  const double wall = seconds_between(begin, Clock::now());
  // The program thread's own wake-ups (every sleep it went to ended in one) and processor time.
  const auto sleeps_after = testing_support::thread_sleeps(talvik.pid(), talvik.pid());
  if (sleeps && sleeps_after) {
    figures.add(menu + "program_thread_wakeups_per_s",
                static_cast<double>(*sleeps_after - *sleeps) / wall, "wakeups/s");
  }
  const auto program_ns_after = testing_support::thread_cpu_ns(talvik.pid(), talvik.pid());
  if (program_ns && program_ns_after) {
    figures.add(menu + "program_thread_cpu_us_per_s",
                (*program_ns_after - *program_ns) / 1e3 / wall, "us/s");
  }
  measure_clock_lateness(talvik, talvik_bytes, menu, figures);
  figures.add(menu + "bytes_per_s",
              static_cast<double>(talvik.output().size() - talvik_bytes) / wall, "B/s");
  figures.add(menu + "cpu_percent", 100 * (process_cpu_seconds(talvik.pid()) - talvik_cpu) / wall,
              "%");
  const auto audio_ns_after = testing_support::threads_cpu_ns(talvik.pid(), "SDLAudio");
  if (audio_ns && audio_ns_after) {
    figures.add(menu + "audio_thread_us_per_s", (*audio_ns_after - *audio_ns) / 1e3 / wall, "us/s");
  }
  if (const auto kb = testing_support::resident_kb(talvik.pid())) {
    figures.add(menu + "resident", static_cast<double>(*kb) / 1024, "MB");
  }
  if (less) {
    figures.add("less.bytes_per_s", static_cast<double>(less->output().size() - less_bytes) / wall,
                "B/s");
    figures.add("less.cpu_percent", 100 * (process_cpu_seconds(less->pid()) - less_cpu) / wall,
                "%");
    if (const auto kb = testing_support::resident_kb(less->pid())) {
      figures.add("less.resident", static_cast<double>(*kb) / 1024, "MB");
    }
  }
}

// System calls a second at the idle menu, counted by strace: the whole process (every thread,
// the audio thread's writes included) and the program thread alone. Tracing slows each call, so
// these are lower bounds.
void measure_system_calls(PtySession& talvik, const Strain& strain, Figures& figures) {
  if (!testing_support::on_path("strace")) return;
  const std::string seconds = std::to_string(std::chrono::seconds(kTraceWindow).count());
  for (const bool all_threads : {true, false}) {
    char path[] = "/tmp/reader-bench-strace-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) return;
    ::close(fd);
    std::vector<std::string> argv = {"timeout", "-s", "INT", seconds, "strace",
                                     "-c",      "-q", "-o",  path};
    if (all_threads) argv.push_back("-f");
    argv.insert(argv.end(), {"-p", std::to_string(talvik.pid())});
    testing_support::PipedChild strace(argv);
    talvik.pump_for(kTraceWindow + 200ms);
    strace.finish(false);
    const double wall = std::chrono::duration<double>(kTraceWindow).count();
    std::istringstream table(testing_support::read_text_file(path));
    ::unlink(path);
    double total = 0;
    std::vector<std::pair<double, std::string>> calls;
    for (std::string line; std::getline(table, line);) {
      std::istringstream fields(line);
      std::vector<std::string> words;
      for (std::string word; fields >> word;) words.push_back(word);
      if (words.size() < 5 || words[0].find_first_not_of("0123456789.") != std::string::npos) {
        continue;
      }
      const double count = std::atof(words[3].c_str());
      if (words.back() == "total") {
        total = count;
      } else {
        calls.emplace_back(count, words.back());
      }
    }
    const std::string name = strain.prefix() + (all_threads ? "menu.syscalls_per_s"
                                                            : "menu.program_thread_syscalls_per_s");
    figures.add(name, total / wall, "calls/s");
    if (!all_threads) {
      std::sort(calls.rbegin(), calls.rend());
      for (std::size_t i = 0; i < std::min<std::size_t>(3, calls.size()); ++i) {
        figures.add(name + "." + calls[i].second, calls[i].first / wall, "calls/s");
      }
    }
  }
}

// From the art page's heading to its prompt's first frame on row 24.
void measure_art_page(PtySession& talvik, const Strain& strain, Figures& figures) {
  std::size_t from = talvik.output().size();
  talvik.type("8");
  if (!talvik.wait_for(kSectionMenuText, from, 5s)) return;
  talvik.pump_for(200ms);
  from = talvik.output().size();
  talvik.type("2");
  const auto heading = talvik.wait_for(kArtHeading, from, 5s);
  if (!heading) return;
  // The page clears the screen and homes the cursor right before its heading.
  std::size_t fed = talvik.output().find(kArtHeading, from);
  bench::CursorTracker screen;
  const auto end = Clock::now() + 40s;
  std::size_t chunk = 0;
  while (Clock::now() < end) {
    const auto& chunks = talvik.chunks();
    for (; chunk < chunks.size(); ++chunk) {
      if (chunks[chunk].end <= fed) continue;
      screen.feed(std::string_view(talvik.output()).substr(fed, chunks[chunk].end - fed));
      fed = chunks[chunk].end;
      const int last = kPromptColumn + static_cast<int>(kPromptText.size()) - 1;
      if (screen.text(kPromptRow, kPromptColumn, last) == kPromptText) {
        const double seconds = seconds_between(*heading, chunks[chunk].arrived);
        figures.add(strain.prefix() + "art_page", seconds, "s");
        figures.add(strain.prefix() + "art_page.ratio", seconds / kArtNominal, "ratio");
        return;
      }
    }
    talvik.pump_for(20ms);
  }
}

// From the art prompt back to the main menu, then E. Closing the audio device after the fade
// is the first time the program thread sleeps for long: the fade lasts from the key until then.
// A busy fade never sleeps; a sleeping one (TALVIK_WAIT=sleep) sleeps through each 7 ms step but
// its last 0.3 ms, never longer than kStepSleep at a time, so the fade ends where the first longer
// sleep begins.
// (Taking the key from the keyboard buffer may sleep on its lock for an instant.) The cleared
// screen comes once the device is closed, which takes SDL's disk output up to 100 ms; when the
// closing is too quick to be seen, the cleared screen marks the end.
void measure_exit_fade(PtySession& talvik, const Strain& strain, Figures& figures) {
  talvik.type("\r");
  talvik.pump_for(500ms);
  std::size_t from = talvik.output().size();
  talvik.type("\x1b");
  if (!talvik.wait_for(kMainMenuText, from, 5s)) return;
  talvik.pump_for(kMenuSettle);
  from = talvik.output().size();
  const auto typed = Clock::now();
  talvik.type("e");
  constexpr auto kStepSleep = 12ms;
  std::optional<Clock::time_point> asleep, sleep_began;
  bool woke = false;  // the key has woken the thread (a sleeping menu waits asleep)
  while (!asleep && Clock::now() - typed < 10s) {
    const auto state = testing_support::thread_state(talvik.pid(), talvik.pid());
    if (!state) break;
    const auto now = Clock::now();
    if (*state == 'S' || *state == 'D') {
      if (woke && !sleep_began) sleep_began = now;
      if (sleep_began && now - *sleep_began > kStepSleep) asleep = sleep_began;
    } else {
      woke = true;
      sleep_began.reset();
    }
    // No pause between looks: a sleeping fade runs for only 0.3 ms between its sleeps.
  }
  if (talvik.wait_exit(10000ms) == -1) return;
  // The key's own echo (the highlight) comes at once; the fade writes nothing.
  std::optional<Clock::time_point> cleared;
  Clock::time_point previous = typed;
  for (const PtySession::Chunk& chunk : talvik.chunks()) {
    if (chunk.end <= from) continue;
    if (chunk.arrived - previous >= 500ms) {
      cleared = chunk.arrived;
      break;
    }
    previous = chunk.arrived;
  }
  if (!cleared) return;
  const std::string p = strain.prefix();
  const double fade = seconds_between(typed, asleep ? std::min(*asleep, *cleared) : *cleared);
  figures.add(p + "exit_fade", fade, "s");
  figures.add(p + "exit_fade.ratio", fade / kFadeNominal, "ratio");
  figures.add(p + "exit_to_cleared_screen", seconds_between(typed, *cleared), "s");
}

// --- What a user would otherwise run --------------------------------------------------------

std::string write_text_file(const std::string& folder) {
  const std::string path = folder + "/hundred_lines.txt";
  std::ofstream out(path);
  for (int line = 1; line <= kTextLines; ++line) {
    out << format("%03d  A line of plain text, the kind a reader pages through; %d of %d.\n", line,
                  line, kTextLines);
  }
  return path;
}

// Starts less `runs` times on the text; the first screen is complete when its prompt, which names
// the file, follows the last line that fits. The last run is handed back still open.
std::unique_ptr<PtySession> start_less(int runs, const std::string& text, Figures& figures) {
  const std::string last_line = format("%03d  A line", 24);
  const std::string prompt = text.substr(text.rfind('/') + 1);
  std::vector<double> times;
  for (int run = 1;; ++run) {
    auto program = std::make_unique<PtySession>(std::vector<std::string>{"less", text},
                                                std::vector<std::string>{"LESSHISTFILE=-"}, "/");
    std::optional<Clock::time_point> shown;
    if (program->wait_for(last_line, 0, 5s)) {
      shown = program->wait_for(prompt, program->output().find(last_line), 5s);
    }
    if (shown) times.push_back(seconds_between(program->started(), *shown));
    if (run == runs || !shown) {
      if (!times.empty()) {
        figures.add("less.start_to_screen.median", bench::spread_of(times).median * 1e3, "ms");
      }
      return program;
    }
    program->type("q");
    if (program->wait_exit(2000ms) == -1) program->stop(SIGKILL, 1000ms);
  }
}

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

// --- One strain -------------------------------------------------------------------------------

void measure_under(const Strain& strain, const Options& options, const std::string& text,
                   Figures& figures) {
  const auto busy = strain.begin();
  const bool plain = strain.name == "plain";
  // The idle menu is measured on a quiet machine, in both ways of waiting.
  const bool idle_measured = plain || strain.name == "sleep";
  const testing_support::Finished console =
      testing_support::run_to_end(strain.wrap({options.console_bench}), true);
  figures.add_output(console.output, strain.prefix() + "console.");

  // less first: its last run stays open, idle, to be measured in the same seconds as the menu.
  std::unique_ptr<PtySession> less;
  if (plain && testing_support::on_path("less")) less = start_less(options.runs, text, figures);

  std::unique_ptr<PtySession> talvik = start_talvik(options, strain, figures);
  measure_prompt_sweep(*talvik, strain, figures);
  std::size_t from = talvik->output().size();
  talvik->type("\r");
  if (talvik->wait_for(kMainMenuText, from, 5s)) {
    talvik->pump_for(kMenuSettle);
    if (idle_measured) measure_idle(*talvik, less.get(), strain, figures);
    if (less) {
      less->type("q");
      if (less->wait_exit(2000ms) == -1) less->stop(SIGKILL, 1000ms);
    }
    if (idle_measured) measure_system_calls(*talvik, strain, figures);
    measure_art_page(*talvik, strain, figures);
    measure_exit_fade(*talvik, strain, figures);
  }
  talvik->stop(SIGTERM, 2000ms);
}

// A figure the tables name but no bench printed is a fault of the benches, not a blank cell.
int report_missing(const Figures& figures) {
  if (figures.missing().empty()) return 0;
  std::fflush(stdout);
  std::fprintf(stderr, "reader_bench: figures named by the tables but never measured:");
  for (const std::string& name : figures.missing()) std::fprintf(stderr, " %s", name.c_str());
  std::fprintf(stderr, "\n");
  return 1;
}

std::optional<Options> parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--markdown") {
      options.markdown = true;
    } else if (arg == "--runs" && has_value) {
      options.runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--strain" && has_value) {
      const auto strains = bench::parse_strains(argv[++i]);
      if (!strains) return std::nullopt;
      options.strains = *strains;
    } else if (arg == "--program" && has_value) {
      options.program = argv[++i];
    } else if (arg == "--from" && has_value) {
      options.from = argv[++i];
    } else if (arg == "--console-bench" && has_value) {
      options.console_bench = argv[++i];
    } else {
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = parse_options(argc, argv);
  if (!options) {
    std::fprintf(
        stderr,
        "usage: reader_bench [--runs N] [--strain plain,pinned,busy,sleep] [--program PATH]\n"
        "                    [--console-bench PATH] [--markdown] [--from FILE]\n");
    return 2;
  }
  if (!options->from.empty()) {
    Figures figures;
    figures.add_output(testing_support::read_text_file(options->from), "", false);
    bench::print_tables(figures, options->strains, options->markdown);
    return report_missing(figures);
  }
  ::signal(SIGPIPE, SIG_IGN);
  const auto bench_start = Clock::now();
  std::printf(
      "# reader_bench: %s on an 80x25 pseudo-terminal, TERM=xterm-256color, SDL disk audio "
      "to /dev/null at real time; %zu of %ld processors allowed, load %s\n",
      options->program.c_str(), testing_support::allowed_processors().size(),
      ::sysconf(_SC_NPROCESSORS_ONLN), testing_support::load_average().c_str());

  char folder_pattern[] = "/tmp/reader-bench-XXXXXX";
  if (::mkdtemp(folder_pattern) == nullptr) return 1;
  const std::string folder = folder_pattern;
  const std::string text = write_text_file(folder);

  Figures figures;
  for (const Strain& strain : options->strains) measure_under(strain, *options, text, figures);
  for (const OtherPlayer& player : other_players(TALVIK_TUNE)) {
    if (!testing_support::on_path(player.program)) {
      std::printf("# %s is not installed: its cells of the tables say so\n", player.program);
      continue;
    }
    measure_player_realtime(player, figures);
    measure_player_flat_out(player, figures);
  }
  if (std::any_of(options->strains.begin(), options->strains.end(),
                  [](const Strain& strain) { return strain.name == "plain"; })) {
    measure_first_sample(*options, folder, figures);
  }
  const testing_support::Finished music =
      testing_support::run_to_end({MUSIC_BENCH, folder_of(options->program)}, true);
  figures.add_output(music.output);

  bench::print_tables(figures, options->strains, options->markdown);
  std::printf(
      "(%.0f s in all; load now %s; a shared machine's speed varies from moment to "
      "moment, so run it again before trusting a difference)\n",
      seconds_between(bench_start, Clock::now()), testing_support::load_average().c_str());
  ::unlink(text.c_str());
  ::rmdir(folder.c_str());
  return report_missing(figures);
}
