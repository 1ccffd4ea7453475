#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "figures_table.h"
#include "reader_bench.h"
#include "testing/child_process.h"
#include "testing/proc_stats.h"

namespace reader_bench {

namespace {

using bench::format;

constexpr auto kIdleWindow = std::chrono::seconds(bench::kIdleSeconds);
constexpr auto kTraceWindow = 3s;
constexpr int kTextLines = 100;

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

}  // namespace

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

// The menu idle for the same seconds as less at its prompt, when less runs. Processor time is
// the scheduler's, in nanoseconds, over kIdleSeconds: a sleeping menu costs about a thousandth of
// a core, which clock ticks of 10 ms over a few seconds round to nothing.
void measure_idle(PtySession& talvik, PtySession* less, const Strain& strain, Figures& figures) {
  const std::string menu = strain.prefix() + "menu.";
  const auto process_ns = [](pid_t pid) { return testing_support::threads_cpu_ns(pid, ""); };
  const std::size_t talvik_bytes = talvik.output().size();
  const std::size_t less_bytes = less ? less->output().size() : 0;
  const auto talvik_ns = process_ns(talvik.pid());
  const auto less_ns = less ? process_ns(less->pid()) : std::nullopt;
  const auto audio_ns = testing_support::threads_cpu_ns(talvik.pid(), "SDLAudio");
  const auto sleeps = testing_support::thread_sleeps(talvik.pid(), talvik.pid());
  const auto threads = testing_support::thread_names(talvik.pid());
  std::vector<std::optional<long>> threads_sleeps;
  for (const auto& thread : threads) {
    threads_sleeps.push_back(testing_support::thread_sleeps(talvik.pid(), thread.tid));
  }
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
  // Every thread's wake-ups, by its place among the threads (threads may share a name): the
  // program thread is the first.
  for (std::size_t i = 0; i < threads.size(); ++i) {
    const auto after = testing_support::thread_sleeps(talvik.pid(), threads[i].tid);
    if (!threads_sleeps[i] || !after) continue;
    std::string name = threads[i].name;  // a figure's name has no spaces
    for (char& c : name) {
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '_';
    }
    figures.add(format("%sthread_%zu_%s.wakeups_per_s", menu.c_str(), i + 1, name.c_str()),
                static_cast<double>(*after - *threads_sleeps[i]) / wall, "wakeups/s");
  }
  const auto program_ns_after = testing_support::thread_cpu_ns(talvik.pid(), talvik.pid());
  if (program_ns && program_ns_after) {
    figures.add(menu + "program_thread_cpu_us_per_s",
                (*program_ns_after - *program_ns) / 1e3 / wall, "us/s");
  }
  measure_clock_lateness(talvik, talvik_bytes, menu, figures);
  figures.add(menu + "bytes_per_s",
              static_cast<double>(talvik.output().size() - talvik_bytes) / wall, "B/s");
  const auto talvik_ns_after = process_ns(talvik.pid());
  if (talvik_ns && talvik_ns_after) {
    figures.add(menu + "cpu_percent", (*talvik_ns_after - *talvik_ns) / 1e7 / wall, "%");
  }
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
    const auto less_ns_after = process_ns(less->pid());
    if (less_ns && less_ns_after) {
      figures.add("less.cpu_percent", (*less_ns_after - *less_ns) / 1e7 / wall, "%");
    }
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

}  // namespace reader_bench
