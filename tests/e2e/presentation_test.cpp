// How the screen sits in terminals other than a plain 80 x 25 one with the theme's 16 colours.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/e2e_support.h"

namespace {

using namespace std::chrono_literals;
using e2e::expect_screen;
using e2e::TmuxTerminal;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(Presentation, TwentyFourBitColourShowsTheExactVgaColours) {
  // The capture reads 24-bit colours back to PC numbers only when they are the VGA's own, so
  // the same goldens hold.
  e2e::Options options = e2e::reader_options();
  options.env.push_back("COLORTERM=truecolor");
  TmuxTerminal terminal(options);
  e2e::to_main_menu(terminal);
  expect_screen(terminal, "menu_main", "Main Menu");
  const std::string escapes = terminal.capture_escapes();
  EXPECT_NE(escapes.find("48;2;0;0;170"), std::string::npos) << "no 24-bit blue";
  EXPECT_NE(escapes.find("38;2;170;0;0"), std::string::npos) << "no 24-bit red";
  terminal.send_keys({"3"});
  expect_screen(terminal, "menu_section_3", "Select Subsection");
}

TEST(Presentation, ALargerTerminalShowsTheScreenCentredAndFollowsResizes) {
  e2e::Options options = e2e::reader_options();
  options.columns = 120;
  options.rows = 40;
  TmuxTerminal terminal(options);
  e2e::to_main_menu(terminal);
  const std::string box_top = "\u250c\u2500";  // the header box's top-left corner
  for (auto [columns, rows] : {std::pair{120, 40}, std::pair{81, 26}, std::pair{200, 60}}) {
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    terminal.resize(columns, rows);
    const std::string margin((columns - 80) / 2, ' ');
    const std::size_t top = (rows - 25) / 2;
    bool placed = false;
    for (int tries = 0; tries < 100 && !placed; ++tries) {
      const std::vector<std::string> shown = lines(terminal.capture_text());
      placed = shown.size() > top && shown[top].rfind(margin + box_top, 0) == 0;
      for (std::size_t row = 0; placed && row < top; ++row) placed = shown[row].empty();
      if (!placed) std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(placed) << terminal.capture_text();
  }
  terminal.resize(80, 25);
  expect_screen(terminal, "menu_main", "Main Menu");
}

}  // namespace
