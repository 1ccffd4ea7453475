// Measures the window presentation: opening and first frame, the cost of a changed cell and of a
// whole screen, frames drawn while idle, the presentation's own work beside the menus' busy poll,
// and resident memory beside the terminal presentation's. Runs on $DISPLAY, or on an Xvfb of its
// own when none is set. Prints one "name value unit" line a figure.
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/keys.h"
#include "console/program_exit.h"
#include "console/window/window_platform.h"
#include "music/silent_player.h"
#include "reader/reader.h"
#include "testing/child_process.h"
#include "testing/proc_stats.h"
#include "testing/pty_session.h"
#include "testing/xvfb_server.h"
#include "x11_watch.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing_support::resident_kb;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// ---- the platform in this process ----

double cpu_ms() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The window platform with keys typed on a timetable, and one stretch of the run measured: the
// frames drawn, the platform calls made, the presentation's work, the process's CPU.
class TimedPlatform final : public console::Platform {
 public:
  struct TimedKey {
    double at_ms;
    console::KeyStroke key;
  };
  struct Stretch {
    double from_ms, to_ms;
    double frames = 0, calls = 0, work_ms = 0, cpu_ms = 0;
  };
  TimedPlatform(console::window::WindowPlatform& inner, std::vector<TimedKey> script,
                Stretch stretch)
      : inner_(inner), script_(std::move(script)), stretch_(stretch), start_(Clock::now()) {}

  std::uint16_t tick_count() override { return inner_.tick_count(); }
  const std::atomic<std::uint16_t>* tick_counter() override { return inner_.tick_counter(); }
  void tick_counter_done() override { inner_.tick_counter_done(); }
  std::uint64_t monotonic_ns() override { return inner_.monotonic_ns(); }
  bool keystroke_waiting() override {
    watch();
    ++calls_;
    return due() || inner_.keystroke_waiting();
  }
  console::KeyStroke wait_keystroke() override {
    for (;;) {
      if (due()) {
        const console::KeyStroke key = script_.front().key;
        script_.erase(script_.begin());
        return key;
      }
      if (inner_.keystroke_waiting()) return inner_.wait_keystroke();
      std::this_thread::sleep_for(1ms);
    }
  }
  bool take_break_request() override { return inner_.take_break_request(); }
  console::Date date() override { return inner_.date(); }
  console::Time time() override { return inner_.time(); }
  const char* const* environment() override { return inner_.environment(); }
  void bell() override { inner_.bell(); }
  bool wait(std::uint64_t deadline_ns, bool for_key) override {
    return due() || inner_.wait(deadline_ns, for_key);
  }
  void present(const console::Frame& frame, const console::Changes& changes) override {
    ++calls_;
    inner_.present(frame, changes);
  }

  // The stretch's figures, once it is over.
  const Stretch& stretch() const { return stretch_; }

 private:
  bool due() const { return !script_.empty() && ms_since(start_) >= script_.front().at_ms; }
  void watch() {
    const double now = ms_since(start_);
    if (state_ == 0 && now >= stretch_.from_ms) {
      state_ = 1;
      frames_at_ = inner_.frames_drawn();
      cpu_at_ = cpu_ms();
      work_at_ = inner_.work_ns();
      calls_ = 0;
    } else if (state_ == 1 && now >= stretch_.to_ms) {
      state_ = 2;
      const double seconds = (stretch_.to_ms - stretch_.from_ms) / 1000;
      stretch_.frames = static_cast<double>(inner_.frames_drawn() - frames_at_) / seconds;
      stretch_.calls = static_cast<double>(calls_) / seconds;
      stretch_.work_ms = static_cast<double>(inner_.work_ns() - work_at_) / 1e6 / seconds;
      stretch_.cpu_ms = (cpu_ms() - cpu_at_) / seconds;
    }
  }

  console::window::WindowPlatform& inner_;
  std::vector<TimedKey> script_;
  Stretch stretch_;
  Clock::time_point start_;
  int state_ = 0;
  std::uint64_t frames_at_ = 0;
  double cpu_at_ = 0;
  std::uint64_t work_at_ = 0;
  std::uint64_t calls_ = 0;
};

double median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

void measure_in_process() {
  const auto opening = Clock::now();
  console::window::WindowPlatform window;
  console::TextScreen screen{};
  for (int i = 0; i < console::kCells; ++i) screen.cells[i] = {'A', 0x1F};
  console::Frame frame{screen, 1, 1, console::CursorShape{1, 0, false}};
  std::vector<std::uint16_t> every_cell(console::kCells);
  for (int i = 0; i < console::kCells; ++i) every_cell[i] = static_cast<std::uint16_t>(i);
  const std::uint16_t centre[] = {static_cast<std::uint16_t>(console::TextScreen::offset(40, 12))};
  const std::uint16_t corner[] = {static_cast<std::uint16_t>(console::TextScreen::offset(1, 25))};
  const console::Changes everything{every_cell}, one_cell{centre}, bottom_left{corner}, nothing{};
  window.present(frame, everything);
  std::printf("window_open_to_first_frame %.1f ms\n", ms_since(opening));

  // One cell, then every cell, changed before each present.
  std::vector<double> one, all;
  for (int i = 0; i < 200; ++i) {
    screen.at(40, 12).character = static_cast<std::uint8_t>('A' + i % 26);
    auto start = Clock::now();
    window.present(frame, one_cell);
    one.push_back(ms_since(start) * 1000);
    for (console::Cell& cell : screen.cells)
      cell.character = static_cast<std::uint8_t>('a' + i % 26);
    start = Clock::now();
    window.present(frame, everything);
    all.push_back(ms_since(start) * 1000);
  }
  std::printf("present_one_changed_cell %.0f us\n", median(one));
  std::printf("present_full_screen %.0f us\n", median(all));

  // Polled as the menus poll: present and keystroke_waiting in a tight loop.
  auto idle_frames = [&](double seconds) {
    const std::uint64_t before = window.frames_drawn();
    const auto start = Clock::now();
    while (ms_since(start) < seconds * 1000) {
      window.present(frame, nothing);
      window.keystroke_waiting();
    }
    return (window.frames_drawn() - before) / seconds;
  };
  std::printf("idle_frames_static_screen %.1f frames/s\n", idle_frames(2));
  screen.at(1, 25).attribute = 0x8F;
  window.present(frame, bottom_left);
  std::printf("idle_frames_one_blinking_cell %.1f frames/s\n", idle_frames(2.2));
  screen.at(1, 25).attribute = 0x0F;
  frame.cursor_shape = console::CursorShape{6, 7, true};
  window.present(frame, console::Changes{corner, true});
  std::printf("idle_frames_cursor_shown %.1f frames/s\n", idle_frames(2.2));
}

void measure_reader_at_menu() {
  console::window::WindowPlatform window;
  // Past the title at 3 s, Exit at 9 s; the main menu idles in between, measured from 4 to 8 s.
  TimedPlatform platform(window, {{3000, console::keys::kEnterKey}, {9000, {'E', 0}}},
                         {4000, 8000});
  music::SilentPlayer player;
  reader::Reader reader(platform, player);
  try {
    reader.run();
  } catch (const console::ProgramExit&) {
  }
  const TimedPlatform::Stretch& idle = platform.stretch();
  std::printf("idle_menu_frames %.2f frames/s\n", idle.frames);
  std::printf("idle_menu_polls %.0f calls/s\n", idle.calls);
  std::printf("idle_menu_process_cpu %.0f %%\n", idle.cpu_ms / 10);
  // Drawing and taking events; the rest of the process's time is the menu's own busy poll.
  std::printf("idle_menu_presentation_work %.2f %%\n", idle.work_ms / 10);
}

// ---- the real program ----

std::string folder_of(const std::string& binary) { return binary.substr(0, binary.rfind('/')); }

// The program as from a desktop menu: standard input and output not a terminal, no sound.
testing_support::PipedChild start_in_window(const char* binary) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  ::setenv("TALVIK_PRESENTATION", "window", 1);
  return testing_support::PipedChild({binary}, folder_of(binary));
}

void stop(testing_support::PipedChild& child) {
  ::kill(child.pid(), SIGTERM);
  child.finish(false);
}

// Times from the fork to the window's first frame, and to the title. A window not yet drawn
// shows whatever lay under it (on Xvfb, its grey weave); the first frame is a blank screen,
// black but for the cursor's light grey at the top left; the title has its light grey heading
// beside the cursor's cell.
struct StartTimes {
  std::optional<double> first_frame_ms, title_ms;
};

StartTimes start_times(const char* binary) {
  WindowWatch watch;
  StartTimes times;
  if (!watch.connected()) return times;
  const auto start = Clock::now();
  testing_support::PipedChild program = start_in_window(binary);
  while (!times.title_ms && ms_since(start) < 10000) {
    const std::set<unsigned long> seen = watch.colours("TALVIK", 0, 200, 32);
    const bool ours = !seen.empty() && std::all_of(seen.begin(), seen.end(), [](unsigned long c) {
      return c == 0x000000 || c == 0xAAAAAA;
    });
    if (!times.first_frame_ms && ours) times.first_frame_ms = ms_since(start);
    if (times.first_frame_ms && watch.colours("TALVIK", 40, 160, 32).count(0xAAAAAA) != 0) {
      times.title_ms = ms_since(start);
    }
    std::this_thread::sleep_for(1ms);
  }
  stop(program);
  return times;
}

void measure_program(const char* binary) {
  const StartTimes times = start_times(binary);
  if (times.first_frame_ms) {
    std::printf("program_start_to_first_window_frame %.0f ms\n", *times.first_frame_ms);
  }
  if (times.title_ms) {
    // The pause calibration comes in between, in either presentation.
    std::printf("program_start_to_title_in_window %.0f ms\n", *times.title_ms);
  }
  // Each left to reach the title and settle; what the terminal run writes is read meanwhile.
  {
    testing_support::PipedChild window = start_in_window(binary);
    std::this_thread::sleep_for(2500ms);
    std::printf("resident_memory_window %ld kB\n", resident_kb(window.pid()).value_or(-1));
    stop(window);
  }
  testing_support::PtySession terminal(
      binary, {"SDL_AUDIODRIVER=dummy", "TALVIK_PRESENTATION=terminal"}, folder_of(binary));
  terminal.pump_for(2500ms);
  std::printf("resident_memory_terminal %ld kB\n", resident_kb(terminal.pid()).value_or(-1));
  terminal.stop(SIGTERM, 2s);
}

}  // namespace

int main() {
  // An X server of our own when the environment names none.
  std::optional<testing_support::XvfbServer> xvfb;
  if (!console::window::display_named()) {
    xvfb.emplace();
    if (!xvfb->failure().empty()) {
      std::fprintf(stderr, "window_bench: no DISPLAY and %s\n", xvfb->failure().c_str());
      return 1;
    }
    ::setenv("DISPLAY", xvfb->display().c_str(), 1);
  }
  try {
    measure_in_process();
    measure_reader_at_menu();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "window_bench: %s\n", error.what());
  }
  measure_program(TALVIK_BINARY);
  return 0;
}
