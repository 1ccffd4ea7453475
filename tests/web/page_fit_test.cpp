// The page on every screen and under every pointer: the whole screen fitted from a phone to a 4k
// monitor, taps on a phone and its on-screen keys, and the mouse on the desktop.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/browser_session.h"
#include "web/page_goldens.h"

namespace web_test {
namespace {

using namespace std::chrono_literals;

// Where the canvas lies in the viewport (CSS pixels), and how the page scaled it.
struct Fit {
  double left = 0, top = 0, width = 0, height = 0, view_width = 0, view_height = 0, ratio = 1;
  double scale = 0;  // device pixels a picture pixel
  bool crisp = false;
  std::string arrangement;  // of the keys and the bar: under, beside, compact
};

Fit fit_of(BrowserSession& page) {
  std::istringstream in(page.eval(
      "(() => { const r = document.getElementById('screen').getBoundingClientRect(); const f = "
      "talvik.fit; return [r.left, r.top, r.width, r.height, innerWidth, innerHeight, f.ratio, "
      "f.scale, f.crisp ? 1 : 0, f.arrangement].join(' '); })()"));
  char quote = 0;
  Fit fit;
  in >> quote >> fit.left >> fit.top >> fit.width >> fit.height >> fit.view_width >>
      fit.view_height >> fit.ratio >> fit.scale >> fit.crisp >> fit.arrangement;
  if (!fit.arrangement.empty() && fit.arrangement.back() == '"') fit.arrangement.pop_back();
  return fit;
}

// The whole screen in view, at least 90 % of the viewport's limiting width or height; crisp (a
// whole number of device pixels a picture pixel) exactly when a whole number comes within 10 %
// of the largest scale that fits.
void expect_fits(const Fit& fit, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_GE(fit.left, 0);
  EXPECT_GE(fit.top, 0);
  EXPECT_LE(fit.left + fit.width, fit.view_width + 0.01);
  EXPECT_LE(fit.top + fit.height, fit.view_height + 0.01);
  EXPECT_GE(std::max(fit.width / fit.view_width, fit.height / fit.view_height), 0.9)
      << fit.width << " x " << fit.height << " in " << fit.view_width << " x " << fit.view_height;
  EXPECT_NEAR(fit.width * fit.ratio, 720 * fit.scale, 0.6);
  EXPECT_NEAR(fit.width / fit.height, 720.0 / 400.0, 0.01);
  const double whole_window =
      std::min(fit.view_width * fit.ratio / 720, fit.view_height * fit.ratio / 400);
  if (fit.crisp) {
    EXPECT_EQ(fit.scale, std::floor(fit.scale));
  } else {
    EXPECT_LT(std::floor(fit.scale), 0.9 * whole_window) << "a crisp scale came within 10 %";
  }
}

// From a 320-pixel phone to a 4K monitor, upright and on its side, devicePixelRatio counted.
TEST_P(EveryBrowser, TheWholeScreenFitsFromAPhoneToA4kMonitor) {
  struct Size {
    int width, height;
    double ratio;
    const char* crisp;  // "crisp", "fractional", or "" for either
  };
  // Firefox over WebDriver BiDi emulates no phone: puppeteer's touch and mobile emulation are
  // chromium's DevTools protocol alone, so there the page is a desktop's at every size, without
  // the keys or the arrangements of a phone. Its screen sizes and pixel ratios are the desktop's.
  if (browser() != "firefox") {
    BrowserSession phone(setup());
    phone.command("phone 390 844 3");
    phone.open();
    const Size phones[] = {
        {390, 844, 3, "fractional"},  // 1170 device pixels across: 1.625 a picture pixel
        {844, 390, 3, ""},           {320, 568, 2, ""},     {568, 320, 2, ""},
        {412, 915, 2.625, ""},       {915, 412, 2.625, ""}, {768, 1024, 2, ""},
    };
    for (const Size& size : phones) {
      phone.command("resize " + std::to_string(size.width) + " " + std::to_string(size.height) +
                    " " + std::to_string(size.ratio));
      std::this_thread::sleep_for(200ms);
      const Fit fit = fit_of(phone);
      const std::string what = "phone " + std::to_string(size.width) + "x" +
                               std::to_string(size.height) + " at " + std::to_string(size.ratio);
      expect_fits(fit, what);
      if (std::string(size.crisp) == "fractional") {
        EXPECT_FALSE(fit.crisp) << what;
      }
      // On its side, the keys go beside the screen, the bar too where there is room.
      EXPECT_EQ(fit.arrangement == "under", size.width < size.height) << what << fit.arrangement;
    }
  }
  BrowserSession desktop(setup());
  desktop.open();
  const Size desktops[] = {
      {1500, 900, 1, "crisp"},                                                      // twice
      {1280, 800, 1, "fractional"},                                                 // 1.78
      {1366, 768, 1, "fractional"},                                                 // 1.8
      {1920, 1080, 1, ""},          {2560, 1440, 1, ""}, {3840, 2160, 1, "crisp"},  // five times
      {1920, 1080, 2, ""},  // a 4K monitor at 200 %
      {1280, 720, 1.5, ""},
  };
  for (const Size& size : desktops) {
    desktop.command("resize " + std::to_string(size.width) + " " + std::to_string(size.height) +
                    " " + std::to_string(size.ratio));
    std::this_thread::sleep_for(200ms);
    const Fit fit = fit_of(desktop);
    const std::string what = "desktop " + std::to_string(size.width) + "x" +
                             std::to_string(size.height) + " at " + std::to_string(size.ratio);
    expect_fits(fit, what);
    if (std::string(size.crisp) == "crisp") {
      EXPECT_TRUE(fit.crisp) << what;
    } else if (std::string(size.crisp) == "fractional") {
      EXPECT_FALSE(fit.crisp) << what;
    }
  }
  EXPECT_EQ(desktop.eval("document.getElementById('keypad').hidden"), "true")
      << "on-screen keys without a touch screen";
}

// On a phone (touch, DPR 3), upright and on its side: taps go from the title to section 3 and
// entry 3.2 and back to its menu, and the on-screen Esc back to the main menu, the screens those
// of the keys. The on-screen keys are big enough for a finger and named for a screen reader; the
// notice says to tap; the page waits without spinning.
TEST_P(EveryBrowser, TapsOnAPhoneWalkTheMenusAndTheOnScreenKeysGoBack) {
  if (browser() == "firefox") {
    GTEST_SKIP() << "puppeteer emulates a touch screen in chromium alone (its DevTools protocol): "
                    "firefox over WebDriver BiDi has no touch points, so the page shows no "
                    "on-screen keys there";
  }
  for (const char* size : {"390 844", "844 390"}) {
    SCOPED_TRACE(size);
    BrowserSession phone(setup());
    phone.command(std::string("clock ") + kGoldenClock);
    phone.command(std::string("phone ") + size + " 3");
    phone.open();
    expect_screen(phone, "e2e_title", true);
    expect_fits(fit_of(phone), size);
    EXPECT_EQ(phone.eval("document.getElementById('notice').textContent"),
              "\"Tap the screen to hear the music.\"");
    EXPECT_EQ(phone.eval("document.getElementById('sleep').checked"), "true");
    EXPECT_EQ(phone.eval("[...document.querySelectorAll('#keypad button[data-key]')].map(b => "
                         "b.getAttribute('aria-label') + ':' + (b.offsetWidth >= 44 && "
                         "b.offsetHeight >= 44)).join(' ')"),
              "\"Esc (Escape):true Up:true Down:true Enter:true\"");
    EXPECT_EQ(
        phone.eval("getComputedStyle(document.getElementById('screen-box')).touchAction + ' ' "
                   "+ getComputedStyle(document.documentElement).overscrollBehaviorY"),
        "\"pinch-zoom none\"")
        << "one finger may scroll or reload over the screen, or two not zoom it";
    // A double tap goes on once: the second tap finds the prompt's answer given already.
    phone.command("tap-cell 40 12 2");
    expect_screen(phone, "menu_main", false);
    std::this_thread::sleep_for(300ms);
    expect_screen(phone, "menu_main", false);
    phone.command("tap-cell 20 10");
    expect_screen(phone, "menu_section_3", false);
    phone.command("tap-cell 30 14");
    expect_screen(phone, "e2e_entry_3_2", true);
    phone.command("tap-cell 70 20");
    expect_screen(phone, "e2e_section_3_item_2", false);
    phone.command("tap #keypad button[data-key=Escape]");
    expect_screen(phone, "e2e_main_item_3", false);
    phone.command("tap #keypad button[data-key=ArrowDown]");
    phone.command("tap #keypad button[data-key=Enter]");
    expect_screen(phone, "menu_section_4", false);
  }
}

// With a mouse: a click continues at the title, chooses items, the right button goes back, the
// wheel moves the highlight; a click outside the menu's box does nothing. No on-screen keys.
TEST_P(EveryBrowser, MouseClicksAndTheWheelOnTheDesktop) {
  page().command(std::string("clock ") + kGoldenClock);
  page().open();
  expect_screen(page(), "e2e_title", true);
  EXPECT_EQ(page().eval("document.getElementById('keypad').hidden"), "true");
  EXPECT_EQ(page().eval("document.getElementById('notice').textContent"),
            "\"Press a key to hear the music.\"");
  page().command("click-cell 1 1");
  expect_screen(page(), "menu_main", false);
  page().command("click-cell 60 10");  // outside the box
  page().command("click-cell 45 10");  // section 3, its last cell
  expect_screen(page(), "menu_section_3", false);
  page().command("click-cell 40 20 right");
  expect_screen(page(), "e2e_main_item_3", false);
  page().command("wheel-cell 60 10 100");
  page().command("wheel-cell 60 10 100");
  page().command("wheel-cell 60 10 -100");
  page().press({"Enter"});
  expect_screen(page(), "menu_section_4", false);
  page().command("click-cell 7 21");  // Back
  ASSERT_TRUE(page().wait_frame(
      [](const ShownFrame& f) { return f.cells.at(50, 14).character == 0xB0; }, 5s));
  page().command("click-cell 20 17");  // Exit
  EXPECT_EQ(page().wait_status(10s), 0);
}
}  // namespace
}  // namespace web_test
