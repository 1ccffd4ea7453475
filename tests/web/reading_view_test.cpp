// The reading view on an emulated phone: under a screen too small to read, the screen's words at
// the browser's text size and its menus as buttons a finger can hit, each doing what a tap on the
// screen's item does; the switch that opens and closes it, remembered.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/screen_golden.h"
#include "testing/browser_session.h"
#include "web/page_goldens.h"

namespace {

using namespace std::chrono_literals;
using testing_support::BrowserSession;
using testing_support::configured_browser;
using testing_support::ShownFrame;
using web_test::eval_once;
using web_test::one_line;

// An expression's JSON once it holds `part`, or as it is after a few seconds.
std::string eval_holding(BrowserSession& page, const std::string& expression,
                         const std::string& part) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  std::string value = page.eval(expression);
  while (value.find(part) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
    value = page.eval(expression);
  }
  return value;
}

void expect_screen(BrowserSession& page, const std::string& name, bool mask_prompt) {
  const auto seen = page.wait_frame(
      [&](const ShownFrame& f) { return web_test::shows_golden(f, name, mask_prompt); }, 10s);
  ASSERT_TRUE(seen) << "no frame";
  SCOPED_TRACE(name);
  testing_support::expect_screen_golden(name, web_test::masked(seen->cells, mask_prompt));
}

// The view's heading, and its buttons: text, whether marked as the highlighted one, and whether
// each is at least 44 CSS pixels tall and wholly inside the view's width.
constexpr const char* kView = R"js((() => {
  const view = document.getElementById('reading');
  if (view.hidden) return 'closed';
  const box = view.getBoundingClientRect();
  const buttons = [...view.querySelectorAll('button')].map((b) => {
    const r = b.getBoundingClientRect();
    const fits = r.height >= 44 && r.left >= box.left && r.right <= box.right;
    return (b.hasAttribute('aria-current') ? '>' : '') + b.textContent + (fits ? '' : ' (small)');
  });
  return [view.querySelector('h2')?.textContent, ...buttons].join(' | ');
})())js";

// Taps on the view's buttons walk the reader as taps on its screen do, the page itself never
// scrolling; entry 3.2 reads at 16 px, and one tap on a 44 px button chooses 3.3.
TEST(ReadingView, OnAPhoneUprightItsButtonsWalkTheReader) {
  if (!configured_browser().missing.empty()) GTEST_SKIP() << configured_browser().missing;
  for (const char* phone : {"320 568 3", "390 844 3"}) {
    SCOPED_TRACE(phone);
    BrowserSession page(configured_browser());
    page.command(std::string("clock ") + web_test::kGoldenClock);
    page.command(std::string("phone ") + phone);
    page.open();
    const std::string view = one_line(kView);
    EXPECT_EQ(eval_once(page, view, "\"#EmuDen's FAQ | Continue\""),
              "\"#EmuDen's FAQ | Continue\"");
    EXPECT_EQ(page.eval("document.getElementById('reading-switch').checked"), "true");
    page.command("tap #reading .continue");
    expect_screen(page, "menu_main", false);
    page.command("tap #reading li:nth-child(3) button");
    expect_screen(page, "menu_section_3", false);
    EXPECT_EQ(page.eval(view),
              "\"3 Formats of Different Emulator Roms, Select Subsection | >3.1 NES Roms | 3.2 "
              "Sega Master system and Game Gear Roms | 3.3 SNES Roms | 3.4 Genesis Roms | 3.5 "
              "GameBoy Roms | Back\"");
    page.command("tap #reading li:nth-child(2) button");
    expect_screen(page, "e2e_entry_3_2", true);
    // The entry's words as prose, at the browser's own size, in the view.
    EXPECT_EQ(eval_once(page,
                        "[...document.querySelectorAll('#reading p')].map((p) => "
                        "getComputedStyle(p).fontSize + ' ' + p.textContent.includes('7FF0h'))"
                        ".join()",
                        "\"16px true\""),
              "\"16px true\"");
    page.command("tap #reading .continue");
    expect_screen(page, "e2e_section_3_item_2", false);
    EXPECT_NE(eval_holding(page, view, ">3.2 Sega").find(">3.2 Sega"), std::string::npos);
    page.command("tap #reading li:nth-child(3) button");
    EXPECT_EQ(eval_once(page, "talvik.meaning().heading", "\"3.3 SNES Roms\""),
              "\"3.3 SNES Roms\"");
    EXPECT_EQ(page.eval("[document.scrollingElement.scrollTop, document.scrollingElement."
                        "scrollHeight <= innerHeight]"),
              "[0,true]")
        << "the page scrolls";
    // Back at the main menu by the view's Back: the screen is the one Back gives.
    page.command("tap #reading .continue");
    EXPECT_NE(eval_holding(page, view, ">3.3 SNES").find(">3.3 SNES"), std::string::npos);
    page.command("tap #reading li:nth-child(6) button");
    expect_screen(page, "e2e_main_item_3", false);
  }
}

// On a desktop the view is closed until the switch opens it; the switch is remembered, and
// turned off it keeps a phone's view closed too.
TEST(ReadingView, TheSwitchOpensItAnywhereAndIsRemembered) {
  if (!configured_browser().missing.empty()) GTEST_SKIP() << configured_browser().missing;
  BrowserSession page(configured_browser());
  page.open();
  const std::string view = one_line(kView);
  EXPECT_EQ(page.eval(view), "\"closed\"");
  page.eval("document.getElementById('reading-switch').click()");
  EXPECT_EQ(eval_once(page, view, "\"#EmuDen's FAQ | Continue\""), "\"#EmuDen's FAQ | Continue\"");
  EXPECT_EQ(page.eval("localStorage.getItem('talvik.reading')"), "\"on\"");
  // Its words are the tree's now: they stand once, not also in the screen's hidden tree.
  const std::string hidden_tree = "document.querySelector('#text > .unseen').textContent";
  EXPECT_EQ(page.eval(hidden_tree), "\"\"");
  page.press({"Enter"});
  EXPECT_EQ(eval_holding(page, view, "Main Menu | >Sec 1.").find("Main Menu | >Sec 1."), 1u);
  page.eval("document.getElementById('reading-switch').click()");
  EXPECT_EQ(page.eval(view), "\"closed\"");
  EXPECT_EQ(page.eval("localStorage.getItem('talvik.reading')"), "\"off\"");
  EXPECT_NE(page.eval(hidden_tree).find("Sec 1."), std::string::npos);

  BrowserSession phone(configured_browser());
  phone.command("phone 390 844 3");
  phone.command("script localStorage.setItem('talvik.reading', 'off')");
  phone.open();
  EXPECT_EQ(phone.eval(view), "\"closed\"");
}

}  // namespace
