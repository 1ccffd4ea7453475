// The reader as a person uses it, in a real terminal (tmux), screen checked cell by cell.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "e2e/tmux_terminal.h"
#include "support/screen_dump.h"

namespace {

using namespace std::chrono_literals;
using testing_support::row_text;

std::string program_folder() {
  const std::string binary = TALVIK_BINARY;
  return binary.substr(0, binary.rfind('/'));
}

e2e::Options reader_options() {
  e2e::Options options;
  options.program = TALVIK_BINARY;
  options.folder = program_folder();
  options.env = {"SDL_AUDIODRIVER=dummy"};
  return options;
}

TEST(EndToEnd, CaptureParsesColoursAndGlyphs) {
  const console::TextScreen screen =
      e2e::parse_capture("\x1b[31m\x1b[46mR\x1b[91m\xe2\x96\x91\x1b[38;5;12m\x1b[48;5;4mB\x1b[5m\x1b[33m\x1b[40mz\n"
                         "\x1b[0mx");
  EXPECT_EQ(screen.at(1, 1), (console::Cell{'R', 0x34}));     // red on cyan
  EXPECT_EQ(screen.at(2, 1), (console::Cell{0xB0, 0x3C}));    // light red
  EXPECT_EQ(screen.at(3, 1), (console::Cell{'B', 0x19}));     // light blue on blue
  EXPECT_EQ(screen.at(4, 1), (console::Cell{'z', 0x86}));     // blinking brown on black
  EXPECT_EQ(screen.at(1, 2), (console::Cell{'x', 0x07}));
}

TEST(EndToEnd, TitleScreenThenEscEndsWithStatus0) {
  e2e::TmuxTerminal terminal(reader_options());
  ASSERT_TRUE(terminal.wait_for_text("Updated:03/20/97", 10s)) << terminal.capture_text();
  const console::TextScreen title = terminal.capture();
  EXPECT_EQ(row_text(title, 9).substr(0, 30), "Version 2.05  Updated:03/20/97");
  terminal.send_keys({"Enter"});
  std::this_thread::sleep_for(200ms);
  terminal.send_keys({"Escape"});
  const auto status = terminal.wait_exit(10s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 0);
}

}  // namespace
