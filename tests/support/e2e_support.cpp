/*
 * Prepares runs of the reader in a tmux pane and checks what the pane shows. A test builds its
 * options here, opens a terminal with them and passes that terminal to the helpers, which keep no
 * state of their own. Since the program draws in its own time, the helpers that type or compare
 * first wait for a known text.
 */
#include "support/e2e_support.h"

#include <glob.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "support/screen_dump.h"
#include "support/screen_golden.h"

#ifndef TALVIK_BINARY
#error "TALVIK_BINARY must name the program under test"
#endif

namespace e2e {

std::string program_path() { return TALVIK_BINARY; }

std::string program_folder() {
  const std::string binary = program_path();
  // The path needs a slash: "/b/x" gives "/b", but a bare "x" comes back whole, since npos as a
  // length takes everything.
  return binary.substr(0, binary.rfind('/'));
}

Options reader_options(const std::string& clock) {
  Options options;
  options.program = TALVIK_BINARY;
  options.folder = program_folder();
  options.env = {"SDL_AUDIODRIVER=dummy"};
  if (!clock.empty()) {
    // The library itself rather than the faketime command, which would stand between tmux
    // and the program (signals, exit status, the pane's end).
    glob_t found{};
    ::glob("/usr/lib/*/faketime/libfaketime.so.1", 0, nullptr, &found);
    // Copied into a string before globfree releases the paths.
    const std::string library = found.gl_pathc > 0 ? found.gl_pathv[0] : "";
    ::globfree(&found);
    if (library.empty())
      throw std::runtime_error("faketime is not installed (./test.sh installs it)");
    options.env.push_back("LD_PRELOAD=" + library);
    options.env.push_back("FAKETIME=" + clock);
    // The monotonic clock stays real, so waits timed by it still end while the date stands still.
    options.env.push_back("FAKETIME_DONT_FAKE_MONOTONIC=1");
  }
  return options;
}

console::TextScreen without_prompt(console::TextScreen screen) {
  for (int column = 35; column <= 43; ++column) screen.at(column, 24) = console::Cell{'#', 0x00};
  return screen;
}

void expect_screen(TmuxTerminal& terminal, const std::string& name, const std::string& needle,
                   bool mask_prompt) {
  ASSERT_TRUE(terminal.wait_for_text(needle, 15s)) << "\"" << needle << "\" never appeared:\n"
                                                   << terminal.capture_text();
  // The prompt is masked in each capture, before captures are compared, or its animation would
  // keep the screen from settling.
  auto take = [&] {
    const console::TextScreen screen = terminal.capture();
    return mask_prompt ? without_prompt(screen) : screen;
  };
  console::TextScreen screen = take();
  // Two equal captures 100 ms apart count as settled. After 30 rounds, about 3 s, the latest
  // capture goes to the comparison anyway.
  for (int settle = 0; settle < 30; ++settle) {
    std::this_thread::sleep_for(100ms);
    const console::TextScreen again = take();
    if (again == screen) break;
    screen = again;
  }
  testing_support::expect_screen_golden(name, screen);
}

void to_main_menu(TmuxTerminal& terminal) {
  ASSERT_TRUE(terminal.wait_for_text("Updated:", 15s)) << terminal.capture_text();
  terminal.send_keys({"Enter"});
  ASSERT_TRUE(terminal.wait_for_text("Main Menu", 10s)) << terminal.capture_text();
  EXPECT_TRUE(terminal.mouse_reports_on()) << "no mouse reports while the reader is in front";
}

bool prompt_shown(const console::TextScreen& screen) {
  return testing_support::cells_text(screen, 24, 35, 43).find("Enter") != std::string::npos;
}

void expect_terminal_restored(TmuxTerminal& terminal) {
  EXPECT_FALSE(terminal.alternate_screen_on()) << "still on the alternate screen";
  EXPECT_TRUE(terminal.cursor_visible()) << "cursor left hidden";
  EXPECT_FALSE(terminal.mouse_reports_on()) << "mouse reports left on";
}

}  // namespace e2e
