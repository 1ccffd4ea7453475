#include <signal.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "cursor_tracker.h"
#include "figures_table.h"
#include "reader_bench.h"
#include "testing/proc_stats.h"

namespace reader_bench {

namespace {

using bench::kArtNominal;
using bench::kFadeNominal;
using bench::kSweepNominal;

constexpr std::string_view kTitleText = "Updated:03/20/97";
constexpr std::string_view kSectionMenuText = "Kewl Ascii Art";
constexpr std::string_view kArtHeading = "8.2 Kewl Ascii Art";
constexpr std::string_view kPromptText = "-=Enter=-";
constexpr int kPromptRow = 24, kPromptColumn = 35;
constexpr int kSweepFrames = 8;
constexpr auto kTitleWatch = 3500ms;  // four sweeps and a little

std::vector<std::string> talvik_environment() {
  return {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/dev/null"};
}

}  // namespace

double seconds_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

std::string folder_of(const std::string& path) { return path.substr(0, path.rfind('/')); }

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
// sleep begins. (Taking the key from the keyboard buffer may sleep on its lock for an instant.)
// The terminal is read all the while, so that each write is seen when it comes: the key's echo
// (the highlight) at once, then nothing through the fade, then the blanks that clear the screen
// once the device is closed. When the closing is too quick to be seen, the cleared screen marks
// the end of the fade too.
void measure_exit_fade(PtySession& talvik, const Strain& strain, Figures& figures) {
  talvik.type("\r");
  talvik.pump_for(500ms);
  std::size_t fed = talvik.output().size();
  talvik.type("\x1b");
  if (!talvik.wait_for(kMainMenuText, fed, 5s)) return;
  talvik.pump_for(kMenuSettle);
  fed = talvik.output().size();
  const auto typed = Clock::now();
  talvik.type("e");
  // What the terminal shows of what came after the key: the echo, then the cleared screen.
  bench::CursorTracker screen;
  bool echoed = false;
  std::size_t chunk = 0;
  std::optional<Clock::time_point> cleared;
  const auto follow_screen = [&] {
    const auto& chunks = talvik.chunks();
    for (; chunk < chunks.size() && !cleared; ++chunk) {
      if (chunks[chunk].end <= fed) continue;
      screen.feed(std::string_view(talvik.output()).substr(fed, chunks[chunk].end - fed));
      fed = chunks[chunk].end;
      if (!screen.blank()) {
        echoed = true;
      } else if (echoed) {
        cleared = chunks[chunk].arrived;
      }
    }
  };
  constexpr auto kStepSleep = 12ms;
  constexpr auto kLookGap = 2ms;
  constexpr std::chrono::duration<double> kFadeLength{kFadeNominal};
  std::optional<Clock::time_point> asleep, sleep_began;
  Clock::time_point last_look = typed;
  bool watching = true;  // the program thread is there to be looked at
  bool woke = false;     // the key has woken the thread (a sleeping menu waits asleep)
  while (!cleared && Clock::now() - typed < 10s) {
    // No pause between looks while the fade runs: a sleeping fade runs for only 0.3 ms between
    // its sleeps. Once it has ended, the reads alone wait for the cleared screen.
    talvik.pump_for(watching && !asleep ? Clock::duration::zero() : Clock::duration(1ms));
    follow_screen();
    if (!watching || asleep) continue;
    const auto state = testing_support::thread_state(talvik.pid(), talvik.pid());
    if (!state) {
      watching = false;
      continue;
    }
    const auto now = Clock::now();
    // A look that comes late (this thread was kept from its processor) may have missed a wake-up:
    // a sleep counts only while it is seen without such a gap.
    if (now - last_look > kLookGap) sleep_began.reset();
    last_look = now;
    if (*state == 'S' || *state == 'D') {
      if (woke && !sleep_began) sleep_began = now;
      // The fade's pauses cannot end early, so a long sleep before its nominal length is a wait
      // within it (on a lock a loaded machine keeps taken), not its end.
      if (sleep_began && now - *sleep_began > kStepSleep) {
        if (*sleep_began - typed >= kFadeLength) {
          asleep = sleep_began;
        } else {
          sleep_began.reset();
        }
      }
    } else {
      woke = true;
      sleep_began.reset();
    }
  }
  if (talvik.wait_exit(10000ms) == -1) return;
  follow_screen();
  if (!cleared) return;
  const std::string p = strain.prefix();
  const double fade = seconds_between(typed, asleep ? std::min(*asleep, *cleared) : *cleared);
  figures.add(p + "exit_fade", fade, "s");
  figures.add(p + "exit_fade.ratio", fade / kFadeNominal, "ratio");
  const double to_cleared = seconds_between(typed, *cleared);
  figures.add(p + "exit_to_cleared_screen", to_cleared, "s");
  figures.add(p + "exit_to_cleared_screen.ratio", to_cleared / kFadeNominal, "ratio");
}

}  // namespace reader_bench
