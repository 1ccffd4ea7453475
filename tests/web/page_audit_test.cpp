// What an audit of the page asks for, in chromium: axe-core finds nothing wrong with the page or
// with faq.html on a desktop and on a phone (upright with its reading view, on its side with the
// bar brought up); on a touch screen every control is a finger's size; Back from faq.html gives
// the screen the focus; the screen's focus ring is seen; under forced colours the screen keeps
// its own.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "testing/browser_session.h"
#include "web/page_goldens.h"

namespace {

using namespace std::chrono_literals;
using testing_support::BrowserSession;
using testing_support::configured_browser;
using web_test::eval_once;
using web_test::one_line;

class PageAudit : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!configured_browser().missing.empty()) GTEST_SKIP() << configured_browser().missing;
  }
};

constexpr const char* kKind = "talvik.meaning()?.kind";

TEST_F(PageAudit, AxeFindsNothingOnEitherPageOnADesktopOrAPhone) {
  {
    BrowserSession desktop(configured_browser());
    desktop.open();
    EXPECT_EQ(eval_once(desktop, kKind, "\"title\""), "\"title\"");
    EXPECT_EQ(desktop.command("axe"), "[]") << "the title";
    desktop.press({"Enter", "Digit3"});
    EXPECT_EQ(eval_once(desktop, "talvik.meaning()?.section", "3"), "3");
    EXPECT_EQ(desktop.command("axe"), "[]") << "a section's menu";
    desktop.eval("document.getElementById('reading-switch').click()");
    desktop.press({"Digit2"});
    EXPECT_EQ(eval_once(desktop, kKind, "\"entry\""), "\"entry\"");
    EXPECT_EQ(desktop.command("axe"), "[]") << "an entry, the reading view open";
    desktop.command("goto faq.html");
    EXPECT_EQ(desktop.command("axe"), "[]") << "faq.html";
  }
  BrowserSession phone(configured_browser());
  phone.command("phone 320 568 3");
  phone.open();
  EXPECT_EQ(eval_once(phone, kKind, "\"title\""), "\"title\"");
  EXPECT_EQ(phone.command("axe"), "[]") << "upright, the reading view open";
  phone.command("tap #reading .continue");
  EXPECT_EQ(eval_once(phone, kKind, "\"menu\""), "\"menu\"");
  EXPECT_EQ(phone.command("axe"), "[]") << "upright, at a menu";
  phone.command("resize 568 320 3");
  std::this_thread::sleep_for(300ms);
  phone.command("tap #more");
  EXPECT_EQ(phone.command("axe"), "[]") << "on its side, the bar brought up";
  phone.command("goto faq.html");
  EXPECT_EQ(phone.command("axe"), "[]") << "faq.html on a phone";
}

// Every control of the bar and every key is at least 44 x 44 CSS pixels on a touch screen; on a
// small phone on its side the bar, which the screen leaves no room for, comes up by one more key
// and goes again. Two fingers over the screen are the browser's (a pinch zooms): no tap for the
// reader; one finger then taps as before.
TEST_F(PageAudit, OnATouchScreenEveryControlIsAFingersSize) {
  const std::string small =
      "[...document.querySelectorAll('#bar button, #bar label, #bar a, #keypad button')]"
      ".filter((e) => e.offsetParent !== null && (e.offsetWidth < 44 || e.offsetHeight < 44))"
      ".map((e) => e.id || e.textContent.trim())";
  const std::string bar_shown =
      "getComputedStyle(document.getElementById('bar')).display !== 'none'";
  BrowserSession phone(configured_browser());
  phone.command("phone 390 844 3");
  phone.open();
  EXPECT_EQ(eval_once(phone, kKind, "\"title\""), "\"title\"");
  phone.command("pinch-cells 30 12 50 12");
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(phone.eval("[talvik.pointed, talvik.meaning().kind]"), R"([0,"title"])");
  phone.command("tap-cell 40 12");
  EXPECT_EQ(eval_once(phone, kKind, "\"menu\""), "\"menu\"");
  EXPECT_EQ(phone.eval(small), "[]");
  EXPECT_EQ(phone.eval(bar_shown), "true");
  phone.command("resize 568 320 3");
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(phone.eval("talvik.fit.arrangement"), "\"compact\"");
  EXPECT_EQ(phone.eval(bar_shown), "false");
  phone.command("tap #more");
  EXPECT_EQ(phone.eval(bar_shown + " && document.getElementById('more').ariaExpanded"), "\"true\"");
  EXPECT_EQ(phone.eval(small), "[]");
  phone.command("tap #more");
  EXPECT_EQ(phone.eval(bar_shown), "false");
}

// Back from faq.html, the next key is the reader's again; the screen's focus ring is at least
// 2 px wide in a colour of at least 3:1 against the black around it.
TEST_F(PageAudit, BackFromThePlainVersionTheScreenHasTheFocusAndItsRingShows) {
  BrowserSession page(configured_browser());
  page.open();
  page.press({"Tab", "Tab", "Tab", "Tab"});
  EXPECT_EQ(page.eval("document.activeElement.textContent"), "\"Read as plain text\"");
  page.press({"Enter"});
  EXPECT_EQ(eval_once(page,
                      "location.pathname.endsWith('faq.html') && document.readyState === "
                      "'complete'",
                      "true"),
            "true");
  page.command("back");
  EXPECT_EQ(eval_once(page, "document.activeElement.id", "\"text\""), "\"text\"");
  page.press({"Enter"});
  EXPECT_EQ(eval_once(page, kKind, "\"menu\""), "\"menu\"");

  page.press({"Shift+Tab", "Tab"});
  // The ring's colour, its relative luminance against black's: (L + 0.05) / 0.05.
  EXPECT_EQ(page.eval(one_line(R"js((() => {
    const style = getComputedStyle(document.getElementById('text'));
    const [r, g, b] = style.outlineColor.match(/\d+/g).map(Number).map((c) => {
      const s = c / 255;
      return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    const contrast = (0.2126 * r + 0.7152 * g + 0.0722 * b + 0.05) / 0.05;
    return [document.activeElement.id, style.outlineStyle, parseFloat(style.outlineWidth) >= 2,
            contrast >= 3];
  })())js")),
            R"(["text","solid",true,true])");
}

// Under forced colours the screen keeps its own colours and its text stays unseen over it; the
// reading view marks its highlighted item by more than a colour.
TEST_F(PageAudit, UnderForcedColoursTheScreenStaysLegible) {
  BrowserSession page(configured_browser());
  page.command("media forced-colors active");
  page.open();
  EXPECT_EQ(page.eval("matchMedia('(forced-colors: active)').matches"), "true");
  EXPECT_EQ(page.eval("[getComputedStyle(document.getElementById('screen-box')).forcedColorAdjust,"
                      " getComputedStyle(document.getElementById('text')).color]"),
            R"js(["none","rgba(0, 0, 0, 0)"])js");
  page.eval("document.getElementById('reading-switch').click()");
  page.press({"Enter"});
  const std::string marked =
      "getComputedStyle(document.querySelector('#reading [aria-current]'), '::before')"
      ".content.includes('▶')";
  EXPECT_EQ(eval_once(page, "(() => { try { return " + marked + "; } catch { return false; } })()",
                      "true"),
            "true");
}

// The prompt's colours over a second: true when every frame showed them as first written (blue
// on black), false as soon as one showed its light.
bool prompt_held_for_a_second(BrowserSession& page) {
  const auto until = std::chrono::steady_clock::now() + 1s;
  while (std::chrono::steady_clock::now() < until) {
    const auto shown = page.frame();
    if (!shown) return false;
    for (int column = 35; column <= 43; ++column) {
      if (shown->cells.at(column, 24).attribute != 0x01) return false;
    }
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// Asking for less motion, the prompt holds still in its first colours, and Enter still goes on;
// asked no more, it moves again.
TEST_F(PageAudit, WithLessMotionThePromptHoldsStill) {
  BrowserSession page(configured_browser());
  page.command("media prefers-reduced-motion reduce");
  page.open();
  EXPECT_EQ(eval_once(page, kKind, "\"title\""), "\"title\"");
  EXPECT_TRUE(prompt_held_for_a_second(page));
  page.command("media prefers-reduced-motion no-preference");
  EXPECT_FALSE(prompt_held_for_a_second(page));
  page.press({"Enter"});
  EXPECT_EQ(eval_once(page, kKind, "\"menu\""), "\"menu\"");
}

}  // namespace
