// Measures the console on a real terminal (a pseudo-terminal): calibration, pause accuracy,
// and the bytes sent to the terminal while the screen is unchanged or changes once a second.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <algorithm>

#include "console/console.h"
#include "console/terminal/terminal_platform.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void report(int fd, const std::string& line) {
  const std::string text = line + "\n";
  if (::write(fd, text.data(), text.size()) < 0) std::_Exit(3);
}

// Runs in the child, on the pseudo-terminal; figures go to `fd`.
int child(int fd) {
  console::terminal::install_signal_handlers();
  console::terminal::TerminalPlatform platform;
  console::Console con(platform);
  con.set_cursor_shape(6, 7, false);
  con.present();

  auto start = Clock::now();
  con.calibrate_delay();
  report(fd, "calibration_ms " + std::to_string(ms_since(start)));
  report(fd, "loops_per_ms " + std::to_string(con.loops_per_ms()));
  // Median and range of repeated pauses: a shared machine's speed varies from moment to moment.
  for (int ms : {7, 50, 100}) {
    std::vector<double> runs;
    for (int i = 0; i < (ms == 100 ? 11 : 21); ++i) {
      start = Clock::now();
      con.delay_ms(static_cast<std::uint16_t>(ms));
      runs.push_back(ms_since(start));
    }
    std::sort(runs.begin(), runs.end());
    report(fd, "delay_" + std::to_string(ms) + " " + std::to_string(runs[runs.size() / 2]) + " " +
                   std::to_string(runs.front()) + " " + std::to_string(runs.back()));
  }

  // A menu's busy poll: the same characters rewritten on every pass, then a key test.
  auto poll_for = [&](double seconds, bool tick) {
    const auto begin = Clock::now();
    int shown = -1;
    while (ms_since(begin) < seconds * 1000) {
      const int second = tick ? static_cast<int>(ms_since(begin) / 1000) : 0;
      con.goto_xy(70, 2);
      con.write_text(std::to_string(10 + second % 10));
      con.key_pressed();
      shown = second;
    }
    return shown;
  };
  poll_for(0.5, false);
  report(fd, "phase unchanged");
  poll_for(5, false);
  report(fd, "phase ticking");
  poll_for(5, true);
  report(fd, "phase end");
  return 0;
}

}  // namespace

int main() {
  int figures[2];
  if (::pipe(figures) != 0) return 1;
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    ::close(figures[0]);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    std::_Exit(child(figures[1]));
  }
  ::close(figures[1]);

  std::string pending;
  std::string phase;
  std::size_t bytes = 0;
  Clock::time_point phase_start = Clock::now();
  std::printf("%-44s %12s\n", "figure", "value");
  for (bool running = true; running;) {
    pollfd fds[2] = {{master, POLLIN, 0}, {figures[0], POLLIN, 0}};
    ::poll(fds, 2, 100);
    char buffer[65536];
    if (fds[0].revents & POLLIN) {
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n > 0) bytes += static_cast<std::size_t>(n);
    }
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      const ssize_t n = ::read(figures[0], buffer, sizeof buffer);
      if (n <= 0) break;
      pending.append(buffer, static_cast<std::size_t>(n));
      for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
        const std::string line = pending.substr(0, eol);
        pending.erase(0, eol + 1);
        const std::string key = line.substr(0, line.find(' '));
        const std::string value = line.substr(line.find(' ') + 1);
        if (key == "phase") {
          if (!phase.empty()) {
            const double seconds = std::chrono::duration<double>(Clock::now() - phase_start).count();
            std::printf("%-44s %12.1f\n",
                        (std::string("bytes/s to the terminal, ") + phase).c_str(),
                        static_cast<double>(bytes) / seconds);
          }
          phase = value == "unchanged" ? "screen unchanged (busy poll)"
                  : value == "ticking" ? "one cell changing once a second"
                                       : "";
          bytes = 0;
          phase_start = Clock::now();
          if (value == "end") running = false;
        } else if (key == "calibration_ms") {
          std::printf("%-44s %9.1f ms\n", "calibration time", std::atof(value.c_str()));
        } else if (key == "loops_per_ms") {
          std::printf("%-44s %12s\n", "loops_per_ms", value.c_str());
        } else {
          const int nominal = std::atoi(key.c_str() + 6);
          double median = 0, low = 0, high = 0;
          std::sscanf(value.c_str(), "%lf %lf %lf", &median, &low, &high);
          std::printf("%-44s %6.1f / %d ms (%.0f%%; range %.1f-%.1f)\n",
                      ("delay_ms(" + std::to_string(nominal) + ") median measured/nominal").c_str(),
                      median, nominal, 100.0 * median / nominal, low, high);
        }
      }
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
