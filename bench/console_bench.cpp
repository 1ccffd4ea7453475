// Measures the console on a real terminal (a pseudo-terminal): the calibration, how long the
// pauses last, and the bytes sent to the terminal while the screen is unchanged or changes once a
// second. Prints figure lines; run with no arguments.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench_support.h"
#include "console/console.h"
#include "console/host/signals.h"
#include "console/terminal/terminal_platform.h"
#include "testing/pty_session.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kPausesEach = 60;
constexpr int kCountedPauses = 20;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::int64_t steady_ns(Clock::time_point at) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

// Runs on the pseudo-terminal, which the console owns; figures and the phases of the terminal
// output ("phase NAME ns", on the steady clock) go to the file `out`.
int measure_on_terminal(const char* out_path) {
  std::ofstream out(out_path);
  console::host::install_signal_handlers();
  console::terminal::TerminalPlatform platform;
  console::Console con(platform);
  // As the program does: TALVIK_WAIT=sleep measures the sleeping pauses.
  if (const char* wait = std::getenv("TALVIK_WAIT"); wait && std::string_view(wait) == "sleep") {
    con.set_wait_mode(console::WaitMode::kSleep);
  }
  con.set_cursor_shape(6, 7, false);
  con.present();

  auto start = Clock::now();
  con.calibrate_delay();
  out << "calibration " << ms_since(start) << " ms\n";
  out << "loops_per_ms " << con.loops_per_ms() << " count\n";
  // A shared machine's speed varies from moment to moment: many pauses, their median and worst.
  const auto pauses = [&](const std::string& name, int ms, int count, auto pause) {
    std::vector<double> runs;
    for (int i = 0; i < count; ++i) {
      start = Clock::now();
      pause(static_cast<std::uint16_t>(ms));
      runs.push_back(ms_since(start));
    }
    const bench::Spread spread = bench::spread_of(runs);
    out << name << ".median " << spread.median << " ms\n";
    out << name << ".max " << spread.high << " ms\n";
    out << name << ".median_ratio " << spread.median / ms << " ratio\n";
    out << name << ".max_ratio " << spread.high / ms << " ratio\n";
    out << name << ".runs " << spread.count << " count\n";
    out << name << ".over_1_03 "
        << std::count_if(runs.begin(), runs.end(), [ms](double run) { return run > 1.03 * ms; })
        << " count\n";
  };
  for (const int ms : {7, 50, 100}) {
    pauses("delay_ms_" + std::to_string(ms), ms, kPausesEach,
           [&](std::uint16_t n) { con.delay_ms(n); });
  }
  pauses("counted_delay_ms_50", 50, kCountedPauses,
         [&](std::uint16_t n) { con.counted_delay_ms(n); });

  // A menu's busy poll: the same characters rewritten on every pass, then a key test.
  const auto poll_for = [&](const char* phase, double seconds, bool tick) {
    out << "phase " << phase << " " << steady_ns(Clock::now()) << "\n";
    const auto begin = Clock::now();
    while (ms_since(begin) < seconds * 1000) {
      const int second = tick ? static_cast<int>(ms_since(begin) / 1000) : 0;
      con.goto_xy(70, 2);
      con.write_text(std::to_string(10 + second % 10));
      con.key_pressed();
    }
  };
  poll_for("settle", 0.5, false);
  poll_for("unchanged", 5, false);
  poll_for("ticking", 5, true);
  out << "phase end " << steady_ns(Clock::now()) << "\n";
  return out ? 0 : 3;
}

// Bytes the terminal received between two instants.
std::size_t bytes_between(const testing_support::PtySession& session, std::int64_t from_ns,
                          std::int64_t to_ns) {
  std::size_t bytes = 0, previous_end = 0;
  for (const auto& chunk : session.chunks()) {
    const std::int64_t at = steady_ns(chunk.arrived);
    if (at > from_ns && at <= to_ns) bytes += chunk.end - previous_end;
    previous_end = chunk.end;
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--on-terminal") return measure_on_terminal(argv[2]);
  if (argc != 1) {
    std::fprintf(stderr, "usage: console_bench\n");
    return 2;
  }
  char self[4096];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return 1;
  self[length] = '\0';
  char out_path[] = "/tmp/console-bench-XXXXXX";
  const int out_fd = ::mkstemp(out_path);
  if (out_fd < 0) return 1;
  ::close(out_fd);

  testing_support::PtySession session({self, "--on-terminal", out_path}, {}, ".");
  const int status = session.wait_exit(180s);
  std::ifstream in(out_path);
  std::stringstream text;
  text << in.rdbuf();
  ::unlink(out_path);
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "console_bench: the measuring run failed (status %d)\n", status);
    return 1;
  }

  bench::Figures figures;
  figures.add_output(text.str());
  std::vector<std::pair<std::string, std::int64_t>> phases;
  std::istringstream lines(text.str());
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string word, name;
    std::int64_t ns = 0;
    if (fields >> word >> name >> ns && word == "phase") phases.emplace_back(name, ns);
  }
  for (std::size_t i = 0; i + 1 < phases.size(); ++i) {
    if (phases[i].first == "settle") continue;
    const double seconds = static_cast<double>(phases[i + 1].second - phases[i].second) / 1e9;
    figures.add(
        "bytes_per_s." + phases[i].first,
        static_cast<double>(bytes_between(session, phases[i].second, phases[i + 1].second)) /
            seconds,
        "B/s");
  }
  return 0;
}
