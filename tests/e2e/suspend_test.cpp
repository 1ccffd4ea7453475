// Ctrl-Z and `fg` from an interactive shell, as a person uses them: the shell's screen while
// stopped, the music held, and the same screen again after `fg`.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "e2e/e2e_support.h"
#include "support/disk_audio.h"
#include "support/proc_stats.h"
#include "support/screen_dump.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2e::TmuxTerminal;
using testing_support::cells_text;

constexpr std::size_t kRate = 10000;              // frames a second of the program's output
constexpr int kClockFirst = 70, kClockLast = 78;  // the header's clock on row 2, "h:mm:ssp"

// Every thread of the process is stopped ('T'); false once it has gone.
bool all_threads_stopped(pid_t pid) {
  std::error_code error;
  bool any = false;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    const std::optional<char> state =
        testing_support::thread_state(pid, std::stoi(task.path().filename().string()));
    if (state && *state != 'T') return false;
    any = any || state.has_value();
  }
  return any;
}

// The pane's last line that holds anything is the shell's prompt, waiting for a command.
bool shell_prompt_last(TmuxTerminal& terminal) {
  for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(30ms)) {
    std::string text = terminal.capture_text();
    text.erase(text.find_last_not_of("\n") + 1);
    if (text.substr(text.rfind('\n') + 1) == testing_support::kShellPrompt) return true;
  }
  return false;
}

std::uintmax_t size_of(const fs::path& file) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(file, error);
  return error ? 0 : size;
}

// The clock's seconds since midnight, or -1 when its cells do not hold a time.
int clock_seconds(const console::TextScreen& screen) {
  const std::string shown = cells_text(screen, 2, kClockFirst, kClockLast);
  std::smatch m;
  if (!std::regex_match(shown, m, std::regex("([ 1][0-9]):([0-5][0-9]):([0-5][0-9])([ap])")))
    return -1;
  const int hour = std::stoi(m[1]) % 12 + (m[4] == "p" ? 12 : 0);
  return hour * 3600 + std::stoi(m[2]) * 60 + std::stoi(m[3]);
}

console::TextScreen without_clock(console::TextScreen screen) {
  for (int column = kClockFirst; column <= kClockLast; ++column)
    screen.at(column, 2) = console::Cell{'#', 0x00};
  return screen;
}

// The screen once it has stopped changing, the ticking clock aside.
console::TextScreen settled(TmuxTerminal& terminal) {
  console::TextScreen screen = terminal.capture();
  for (int tries = 0; tries < 50; ++tries) {
    std::this_thread::sleep_for(150ms);
    const console::TextScreen again = terminal.capture();
    if (without_clock(again) == without_clock(screen)) return again;
    screen = again;
  }
  return screen;
}

TEST(Suspend, CtrlZStopsTheProgramAndItsMusicAndFgBringsBackTheSameScreen) {
  testing_support::TempFolder folder("talvik-suspend");
  const fs::path audio = folder / "out.raw";
  e2e::Options options = e2e::reader_options("@1997-03-20 21:05:07");
  std::erase_if(options.env, [](const std::string& e) { return e.starts_with("SDL_AUDIO"); });
  options.env.push_back("SDL_AUDIODRIVER=disk");
  options.env.push_back("SDL_DISKAUDIOFILE=" + audio.string());
  options.job_control = true;
  TmuxTerminal terminal(options);
  ASSERT_NO_FATAL_FAILURE(e2e::to_main_menu(terminal));
  terminal.send_keys({"3"});
  ASSERT_TRUE(terminal.wait_for_text("Select Subsection", 10s)) << terminal.capture_text();
  const console::TextScreen before = settled(terminal);
  ASSERT_GE(clock_seconds(before), 0) << testing_support::dump_glyphs(before);
  const pid_t pid = terminal.program_pid();
  ASSERT_GT(pid, 0);
  ASSERT_GT(size_of(audio), 0u) << "no music before Ctrl-Z";

  terminal.send_keys({"C-z"});
  // The shell again, on the main screen, and the program stopped with all its threads.
  ASSERT_TRUE(terminal.wait_for_text("Stopped", 10s)) << terminal.capture_text();
  const auto stop_seen = std::chrono::steady_clock::now();
  while (!all_threads_stopped(pid) && std::chrono::steady_clock::now() < stop_seen + 10s)
    std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(all_threads_stopped(pid))
      << "state " << testing_support::thread_state(pid, pid).value_or('?');
  e2e::expect_terminal_restored(terminal);
  EXPECT_TRUE(shell_prompt_last(terminal)) << terminal.capture_text();

  // Nothing is played while stopped.
  const std::uintmax_t stopped_size = size_of(audio);
  std::this_thread::sleep_for(1200ms);
  EXPECT_EQ(size_of(audio), stopped_size) << "the music went on while stopped";
  EXPECT_FALSE(terminal.ending().has_value()) << "the shell took the stop for an end";

  terminal.send_literal("fg");
  terminal.send_keys({"Enter"});
  ASSERT_TRUE(terminal.wait_for(
      [&](const console::TextScreen& s) {
        return terminal.alternate_screen_on() && without_clock(s) == without_clock(before);
      },
      15s))
      << "not the same screen after fg:\n"
      << testing_support::first_difference(testing_support::dump_glyphs(before),
                                           testing_support::dump_glyphs(terminal.capture()));
  const console::TextScreen after = settled(terminal);
  EXPECT_EQ(testing_support::dump_glyphs(without_clock(after)),
            testing_support::dump_glyphs(without_clock(before)));
  EXPECT_EQ(testing_support::dump_attributes(after), testing_support::dump_attributes(before));
  // Stopped for over a second, so the clock shows a later time.
  EXPECT_GT(clock_seconds(after), clock_seconds(before)) << cells_text(after, 2, 1, 80);

  // The music plays again, and is music rather than the silence of a paused output.
  const std::uintmax_t wanted = stopped_size + 4 * kRate;  // a second of 16-bit stereo
  for (auto end = std::chrono::steady_clock::now() + 15s;
       size_of(audio) < wanted && std::chrono::steady_clock::now() < end;)
    std::this_thread::sleep_for(50ms);
  const std::vector<std::int16_t> samples = testing_support::read_samples(audio);
  ASSERT_GE(samples.size() * 2, wanted) << "the music did not go on after fg";
  const std::size_t resumed = stopped_size / 4;
  const double played = testing_support::level(samples, resumed + kRate / 4, resumed + kRate);
  EXPECT_GT(played, 100) << "silence after fg";

  terminal.send_keys({"Escape"});
  // An Esc with another key at once behind it reads as an Alt chord: wait for the section's box
  // to go first.
  ASSERT_TRUE(terminal.wait_for(
      [](const console::TextScreen& s) {
        return testing_support::dump_glyphs(s).find("Select Subsection") == std::string::npos;
      },
      10s));
  terminal.send_keys({"E"});
  const auto ending = terminal.wait_exit(20s);
  ASSERT_TRUE(ending.has_value()) << terminal.capture_text();
  EXPECT_EQ(ending->status, 0) << "signal " << ending->signal;
  e2e::expect_terminal_restored(terminal);
}

}  // namespace
