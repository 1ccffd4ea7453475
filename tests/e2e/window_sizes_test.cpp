// The reader's window at any size, down to one pixel, with and without a window manager: it
// stays up, shows the whole screen (shrunk smoothly where the window is too small for it) and
// takes clicks on the cells shown; the first window on a display smaller than the screen fits
// it. These run under the sanitizers too (label asan_window), where the program must also end
// with status 0 when its window is closed.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/e2e_support.h"
#include "support/screen_dump.h"
#include "support/window_session.h"

namespace {

using namespace std::chrono_literals;
using e2e::Image;
using e2e::to_main_menu;
using e2e::WindowSession;
using Clock = std::chrono::steady_clock;

// The real clock: under the sanitizers no preloaded library may come before their runtime.
std::vector<std::string> env() { return e2e::reader_options("").env; }

// The mean of each colour (red, green, blue) over the picture's place in a grab, and whether
// everything around it is black.
struct Look {
  std::array<double, 3> mean{};
  bool black_around = true;
};

Look look_at(const Image& image) {
  const e2e::Layout layout = e2e::layout_of(image.width, image.height);
  Look look;
  std::array<double, 3> sums{};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t pixel = image.at(x, y) & 0xFFFFFF;
      const bool inside = x >= layout.x && y >= layout.y && x < layout.x + layout.width &&
                          y < layout.y + layout.height;
      if (!inside) {
        look.black_around = look.black_around && pixel == 0;
        continue;
      }
      for (int c = 0; c < 3; ++c) sums[c] += (pixel >> (16 - 8 * c)) & 0xFF;
    }
  }
  for (int c = 0; c < 3; ++c) look.mean[c] = sums[c] / (double{1} * layout.width * layout.height);
  return look;
}

// A picture shrunk by averaging keeps the colours of the whole: within a level or two of the
// mean at full size (the clock's seconds and rounding apart).
bool same_colours(const Look& a, const Look& b) {
  for (int c = 0; c < 3; ++c) {
    if (std::abs(a.mean[c] - b.mean[c]) > 2.0) return false;
  }
  return true;
}

std::string describe(const Image& image, const Look& look) {
  char text[128];
  std::snprintf(text, sizeof text, "%dx%d, mean %.1f %.1f %.1f, %s", image.width, image.height,
                look.mean[0], look.mean[1], look.mean[2],
                look.black_around ? "black around" : "not black around");
  return text;
}

// The window's title, once it starts with `wanted` (within a few seconds), or as it reads then.
std::string title_once(const WindowSession& session, const std::string& wanted) {
  const auto deadline = Clock::now() + 5s;
  std::string name = session.window_name();
  while (!name.starts_with(wanted) && Clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
    name = session.window_name();
  }
  return name;
}

// Clicks on section 3's line (its first cell) and then section 1's (near its end) open them;
// the right button goes back to the main menu, section 1 highlighted as before.
void click_sections(WindowSession& session) {
  session.click(2, 10);
  EXPECT_EQ(title_once(session, "TALVIK — 3 "), "TALVIK — 3 Formats of Different Emulator Roms");
  session.click(40, 12, 3);
  EXPECT_EQ(title_once(session, "TALVIK"), "TALVIK");
  session.click(44, 8);
  EXPECT_TRUE(title_once(session, "TALVIK — 1 ").starts_with("TALVIK — 1 "));
  session.click(40, 12, 3);
  EXPECT_EQ(title_once(session, "TALVIK"), "TALVIK");
}

// Nothing an X server said went to the program's output: Xlib prints its refusals raw.
void expect_no_x_error(const WindowSession& session) {
  EXPECT_EQ(session.output().find("X Error"), std::string::npos) << session.output();
}

// Sizes given from outside, as a user or a tool gives them. Without a window manager the window
// takes each; matchbox keeps its one window at the whole screen, whatever is asked. The screen
// is as large as the largest window, which a grab must see whole.
TEST(WindowSizes, AWindowOfAnySizeShowsTheScreenAndTakesClicks) {
  e2e::XvfbServer large("4000x3000x24");
  if (!large.failure().empty()) GTEST_SKIP() << large.failure();
  struct Size {
    int width, height;
    bool clicks;  // room enough to aim at a cell
  };
  const Size sizes[] = {{1, 1, false},    {100, 100, true},   {719, 400, true},
                        {720, 399, true}, {720, 1, false},    {1, 400, false},
                        {720, 400, true}, {4000, 3000, true}, {1440, 800, true}};
  for (const bool managed : {false, true}) {
    SCOPED_TRACE(managed ? "with a window manager" : "without a window manager");
    std::optional<e2e::WindowManager> manager;
    if (managed) {
      manager.emplace(large.display());
      ASSERT_TRUE(manager->failure().empty()) << manager->failure();
    }
    WindowSession session(large.display(), env());
    ASSERT_NO_FATAL_FAILURE(to_main_menu(session));
    const Look whole = look_at(session.grab());
    session.move_window(0, 0);  // so that the largest window stays on the screen
    for (const Size& size : sizes) {
      SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
      session.resize(size.width, size.height, !managed);
      // The new size shows once the program has drawn it.
      Image image;
      Look look;
      for (const auto give_up = Clock::now() + 5s; Clock::now() < give_up;) {
        image = session.grab();
        look = look_at(image);
        const bool sized = managed || (image.width == size.width && image.height == size.height);
        if (sized && look.black_around && same_colours(look, whole)) break;
        std::this_thread::sleep_for(50ms);
      }
      ASSERT_FALSE(session.wait_exit(0ms).has_value()) << session.output();
      if (!managed) {
        EXPECT_EQ(image.width, size.width);
        EXPECT_EQ(image.height, size.height);
      }
      EXPECT_TRUE(look.black_around && same_colours(look, whole))
          << describe(image, look) << ", not as the whole screen's " << describe(image, whole);
      if (size.clicks && (!managed || size.width == 720)) click_sections(session);
    }
    session.close_window();
    const auto ending = session.wait_exit(10s);
    ASSERT_TRUE(ending.has_value());
    EXPECT_EQ(ending->status, 0) << session.output();
    expect_no_x_error(session);
  }
}

// On a 640 x 480 display the first window fits it (the window manager's gives it the whole
// screen), shows the screen shrunk, takes clicks, and a close at an entry page ends the run
// with status 0.
TEST(WindowSizes, TheFirstWindowFitsADisplaySmallerThanTheScreen) {
  e2e::XvfbServer small("640x480x24");
  if (!small.failure().empty()) GTEST_SKIP() << small.failure();
  for (const bool managed : {false, true}) {
    SCOPED_TRACE(managed ? "with a window manager" : "without a window manager");
    std::optional<e2e::WindowManager> manager;
    if (managed) {
      manager.emplace(small.display());
      ASSERT_TRUE(manager->failure().empty()) << manager->failure();
    }
    WindowSession session(small.display(), env());
    ASSERT_TRUE(session.wait_window(30s)) << session.output();
    session.keys({"Return"});
    // The title screen is mostly black; the main menu mostly its blue and the backdrop's grey.
    Image image;
    Look look;
    for (const auto give_up = Clock::now() + 20s; Clock::now() < give_up;) {
      image = session.grab();
      look = look_at(image);
      if (look.mean[2] > 40) break;
      std::this_thread::sleep_for(50ms);
    }
    EXPECT_GT(look.mean[2], 40) << describe(image, look);
    EXPECT_TRUE(look.black_around) << describe(image, look);
    EXPECT_LE(image.width, 640);
    EXPECT_LE(image.height, 480);
    if (!managed) {
      EXPECT_EQ(image.width, 640);  // shrunk to the display's width, its shape kept
    }
    ASSERT_FALSE(session.wait_exit(0ms).has_value()) << session.output();
    session.click(2, 10);
    EXPECT_EQ(title_once(session, "TALVIK — 3 "), "TALVIK — 3 Formats of Different Emulator Roms");
    session.keys({"2"});
    EXPECT_EQ(title_once(session, "TALVIK — 3.2"),
              "TALVIK — 3.2 Sega Master System and Game Gear Roms");
    session.close_window();
    const auto ending = session.wait_exit(10s);
    ASSERT_TRUE(ending.has_value());
    EXPECT_EQ(ending->status, 0) << session.output();
    expect_no_x_error(session);
  }
}

}  // namespace
