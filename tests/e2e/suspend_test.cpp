// Ctrl-Z, `fg`, `bg` and `kill %1` from an interactive shell, as a person uses them: the shell's
// screen while stopped, the music held, and the same screen again after `fg`; the reader started
// directly, or through make or sh, which stay in its process group.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "support/e2e_support.h"
#include "support/run_ending.h"
#include "support/screen_dump.h"
#include "support/temp_folder.h"
#include "testing/disk_audio.h"
#include "testing/proc_stats.h"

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

// Every mode the reader sets on its terminal, as tmux sees the pane and as the pane's terminal
// device holds them: a line of "name value" pairs, to compare while the reader is in front.
std::string terminal_modes(TmuxTerminal& terminal) {
  std::string modes = terminal.display(
      "alternate #{alternate_on} cursor #{cursor_flag} keypad_cursor #{keypad_cursor_flag} "
      "keypad #{keypad_flag} mouse #{mouse_standard_flag} mouse_sgr #{mouse_sgr_flag} "
      "wrap #{wrap_flag} insert #{insert_flag} origin #{origin_flag}");
  const std::string tty = terminal.display("#{pane_tty}");
  const int fd = ::open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  termios t{};
  if (fd < 0 || ::tcgetattr(fd, &t) != 0) {
    if (fd >= 0) ::close(fd);
    return modes + " (" + tty + " cannot be read)";
  }
  ::close(fd);
  const auto flag = [&modes](const char* name, tcflag_t field, tcflag_t bit) {
    modes += std::string(" ") + name + ((field & bit) != 0 ? " 1" : " 0");
  };
  flag("icanon", t.c_lflag, ICANON);
  flag("echo", t.c_lflag, ECHO);
  flag("isig", t.c_lflag, ISIG);
  flag("ixon", t.c_iflag, IXON);
  flag("ixoff", t.c_iflag, IXOFF);
  flag("icrnl", t.c_iflag, ICRNL);
  return modes;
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

// How the command line typed at the shell's prompt starts the reader.
enum class Launch { kDirectly, kUnderMake, kUnderShC };

// The reader started from an interactive shell, its music going to a file, shown at section 3's
// menu with the screen settled.
struct ReaderInAShell {
  explicit ReaderInAShell(Launch how) : launch(how), terminal(options(how, folder, audio)) {
    e2e::to_main_menu(terminal);
    if (testing::Test::HasFatalFailure()) return;
    terminal.send_keys({"3"});
    EXPECT_TRUE(terminal.wait_for_text("Select Subsection", 10s)) << terminal.capture_text();
    before = settled(terminal);
    modes = terminal_modes(terminal);
    pid = terminal.program_pid();
  }

  static e2e::Options options(Launch launch, const testing_support::TempFolder& folder,
                              const fs::path& audio) {
    e2e::Options options = e2e::reader_options("@1997-03-20 21:05:07");
    std::erase_if(options.env, [](const std::string& e) { return e.starts_with("SDL_AUDIO"); });
    options.env.push_back("SDL_AUDIODRIVER=disk");
    options.env.push_back("SDL_DISKAUDIOFILE=" + audio.string());
    options.job_control = true;
    switch (launch) {
      case Launch::kDirectly: break;
      case Launch::kUnderMake: {
        const fs::path makefile = folder / "Makefile";
        std::ofstream(makefile) << "run:\n\t" << options.program << "\n";
        options.arguments = {"-s", "-f", makefile.string(), "run"};
        options.program = "make";
        break;
      }
      case Launch::kUnderShC:
        options.arguments = {"-c", options.program + "; echo $?"};
        options.program = "sh";
        break;
    }
    return options;
  }

  // Ctrl-Z: the shell's prompt again, on the main screen, and the reader stopped with all its
  // threads. Started directly, the reader stops itself once the screen is given back, so the
  // shell's "Stopped" follows on the main screen; under make or sh the launcher stops at once and
  // the shell may say so while the reader's screen is still up, where the line is lost.
  void stop() {
    terminal.send_keys({"C-z"});
    if (launch == Launch::kDirectly) {
      ASSERT_TRUE(terminal.wait_for_text("Stopped", 10s)) << terminal.capture_text();
    }
    const auto stop_seen = std::chrono::steady_clock::now();
    while (!all_threads_stopped(pid) && std::chrono::steady_clock::now() < stop_seen + 10s)
      std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(all_threads_stopped(pid))
        << "state " << testing_support::thread_state(pid, pid).value_or('?');
    e2e::expect_terminal_restored(terminal);
    EXPECT_TRUE(shell_prompt_last(terminal)) << terminal.capture_text();
  }

  // For a while the pane stays as it is (no clock drawn over the shell's lines), and the music
  // is held: nothing more is written while the reader is stopped, only silence while it runs in
  // the background.
  void expect_left_alone(bool stopped) {
    const std::string shown = terminal.capture_text();
    const std::uintmax_t played = size_of(audio);
    for (auto end = std::chrono::steady_clock::now() + 1200ms;
         std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(100ms)) {
      ASSERT_EQ(terminal.capture_text(), shown);
    }
    if (stopped) {
      EXPECT_EQ(size_of(audio), played) << "the music went on while stopped";
    } else {
      // What the output had taken in before the stop still goes out; then silence.
      const std::vector<std::int16_t> samples = testing_support::read_samples(audio);
      EXPECT_EQ(testing_support::peak(samples, played / 4 + kRate / 4, samples.size() / 2), 0)
          << "the music went on in the background";
    }
    EXPECT_FALSE(terminal.ending().has_value()) << "the shell took the stop for an end";
  }

  // `fg`: the same screen again, the clock gone on.
  void bring_back() {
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
    EXPECT_TRUE(terminal.mouse_reports_on()) << "no mouse reports after fg";
    // Every mode the reader had set is set again: keypad, mouse, screen, cursor, the device's.
    std::string modes_after = terminal_modes(terminal);
    for (auto end = std::chrono::steady_clock::now() + 5s;
         modes_after != modes && std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(50ms)) {
      modes_after = terminal_modes(terminal);
    }
    EXPECT_EQ(modes_after, modes) << "the terminal's modes after fg";
    const console::TextScreen after = settled(terminal);
    EXPECT_EQ(testing_support::dump_glyphs(without_clock(after)),
              testing_support::dump_glyphs(without_clock(before)));
    EXPECT_EQ(testing_support::dump_attributes(after), testing_support::dump_attributes(before));
    // Stopped for over a second, so the clock shows a later time.
    EXPECT_GT(clock_seconds(after), clock_seconds(before)) << cells_text(after, 2, 1, 80);
  }

  // Esc, then E: the end of the run, status 0, the terminal given back.
  void leave() {
    terminal.send_keys({"Escape"});
    // The main menu first, then E, as a person would.
    ASSERT_TRUE(terminal.wait_for(
        [](const console::TextScreen& s) {
          return testing_support::dump_glyphs(s).find("Select Subsection") == std::string::npos;
        },
        10s));
    terminal.send_keys({"E"});
    ASSERT_TRUE(testing_support::ends_with_status(terminal, 0, 20s)) << terminal.capture_text();
    e2e::expect_terminal_restored(terminal);
  }

  Launch launch;
  testing_support::TempFolder folder{"talvik-suspend"};
  fs::path audio = folder / "out.raw";
  TmuxTerminal terminal;
  console::TextScreen before{};
  std::string modes;  // while the reader was in front, before Ctrl-Z
  pid_t pid = 0;
};

class Suspend : public ::testing::TestWithParam<Launch> {};

TEST_P(Suspend, CtrlZStopsTheProgramAndItsMusicAndFgBringsBackTheSameScreen) {
  ReaderInAShell run(GetParam());
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_GE(clock_seconds(run.before), 0) << testing_support::dump_glyphs(run.before);
  ASSERT_GT(run.pid, 0);
  // What the reader sets while in front, which fg must bring back.
  for (const char* mode : {" alternate 1", " cursor 0", " keypad_cursor 1", " keypad 1", " mouse 1",
                           " mouse_sgr 1", " icanon 0", " echo 0", " isig 0", " ixon 0"}) {
    EXPECT_NE((" " + run.modes).find(mode), std::string::npos) << run.modes;
  }
  ASSERT_GT(size_of(run.audio), 0u) << "no music before Ctrl-Z";
  ASSERT_NO_FATAL_FAILURE(run.stop());
  ASSERT_NO_FATAL_FAILURE(run.expect_left_alone(true));
  const std::uintmax_t stopped_size = size_of(run.audio);
  ASSERT_NO_FATAL_FAILURE(run.bring_back());

  // The music plays again, and is music rather than the silence of a paused output.
  const std::uintmax_t wanted = stopped_size + 4 * kRate;  // a second of 16-bit stereo
  for (auto end = std::chrono::steady_clock::now() + 15s;
       size_of(run.audio) < wanted && std::chrono::steady_clock::now() < end;)
    std::this_thread::sleep_for(50ms);
  const std::vector<std::int16_t> samples = testing_support::read_samples(run.audio);
  ASSERT_GE(samples.size() * 2, wanted) << "the music did not go on after fg";
  const std::size_t resumed = stopped_size / 4;
  const double played = testing_support::level(samples, resumed + kRate / 4, resumed + kRate);
  EXPECT_GT(played, 100) << "silence after fg";
  run.leave();
}

INSTANTIATE_TEST_SUITE_P(Launches, Suspend,
                         ::testing::Values(Launch::kDirectly, Launch::kUnderMake,
                                           Launch::kUnderShC),
                         [](const ::testing::TestParamInfo<Launch>& launch) {
                           switch (launch.param) {
                             case Launch::kUnderMake: return "UnderMake";
                             case Launch::kUnderShC: return "UnderShC";
                             default: return "Directly";
                           }
                         });

// A stopped reader that the shell continues without giving it the terminal: `kill %1` sends
// SIGTERM, then SIGCONT, and the reader ends by the signal without touching the terminal (which
// would stop it again, "Stopped (tty output)"); `bg` lets it run on, drawing nothing, until `fg`.
TEST(SuspendThen, KillEndsItAndBgLeavesTheShellAloneUntilFg) {
  for (const char* command : {"kill %1", "bg"}) {
    SCOPED_TRACE(command);
    ReaderInAShell run(Launch::kDirectly);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GT(run.pid, 0);
    ASSERT_NO_FATAL_FAILURE(run.stop());
    run.terminal.send_literal(command);
    run.terminal.send_keys({"Enter"});
    if (std::string(command) == "kill %1") {
      const auto end = std::chrono::steady_clock::now() + 3s;
      while (::kill(run.pid, 0) == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(20ms);
      EXPECT_NE(::kill(run.pid, 0), 0)
          << "still there after kill %1: "
          << testing_support::thread_state(run.pid, run.pid).value_or('?');
      // The shell tells of the job's end at its next prompt.
      run.terminal.send_keys({"Enter"});
      ASSERT_TRUE(run.terminal.wait_for_text("Terminated", 5s)) << run.terminal.capture_text();
      EXPECT_TRUE(shell_prompt_last(run.terminal)) << run.terminal.capture_text();
      EXPECT_EQ(run.terminal.capture_text().find("tty output"), std::string::npos)
          << run.terminal.capture_text();
      e2e::expect_terminal_restored(run.terminal);
      continue;
    }
    ASSERT_TRUE(run.terminal.wait_for_text("&", 5s)) << run.terminal.capture_text();
    ASSERT_TRUE(shell_prompt_last(run.terminal)) << run.terminal.capture_text();
    ASSERT_NO_FATAL_FAILURE(run.expect_left_alone(false));
    const std::optional<char> state = testing_support::thread_state(run.pid, run.pid);
    EXPECT_TRUE(state && *state != 'T') << "stopped again in the background";
    ASSERT_NO_FATAL_FAILURE(run.bring_back());
    run.leave();
  }
}

}  // namespace
