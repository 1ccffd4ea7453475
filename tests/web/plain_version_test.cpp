// The plain version on a phone 320 CSS pixels wide: its prose reflows at the browser's own text
// size with nothing to scroll sideways, its aligned lines scroll within their blocks, and its
// contents links are targets a finger can hit.
#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <string>
#include <thread>

#include "testing/browser_session.h"

namespace {

using namespace std::chrono_literals;
using testing_support::BrowserSession;
using testing_support::configured_browser;

TEST(PlainVersion, ReflowsItsProseOnANarrowPhone) {
  if (!configured_browser().missing.empty()) GTEST_SKIP() << configured_browser().missing;
  BrowserSession page(configured_browser());
  page.command("phone 320 568 3");
  page.open();
  page.eval("setTimeout(() => { location.href = 'faq.html'; }, 0), 1");
  // Evaluated while the page changes, a script may find its document gone: asked again.
  bool loaded = false;
  for (const auto end = std::chrono::steady_clock::now() + 10s;
       !loaded && std::chrono::steady_clock::now() < end;) {
    try {
      loaded = page.eval(
                   "location.pathname.endsWith('faq.html') && "
                   "document.readyState === 'complete'") == "true";
    } catch (const std::exception&) {
      loaded = false;
    }
    if (!loaded) std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(loaded);

  EXPECT_EQ(page.eval("innerWidth"), "320");
  // The page itself never scrolls sideways: only an aligned block may, within itself.
  EXPECT_EQ(page.eval("document.documentElement.scrollWidth <= innerWidth"), "true")
      << page.eval("document.documentElement.scrollWidth");
  // Every paragraph fits its width, at 16 CSS px or more.
  EXPECT_EQ(page.eval("[...document.querySelectorAll('main p')].filter((p) => p.scrollWidth > "
                      "p.clientWidth || parseFloat(getComputedStyle(p).fontSize) < 16)"
                      ".map((p) => p.textContent.slice(0, 40))"),
            "[]");
  EXPECT_GT(std::stoi(page.eval("document.querySelectorAll('main p').length")), 100);
  EXPECT_EQ(page.eval("getComputedStyle(document.querySelector('pre')).fontSize"), "\"16px\"");
  // A block of aligned lines wider than the phone scrolls, whole, rather than wrapping a column.
  EXPECT_EQ(page.eval("[...document.querySelectorAll('main pre')].some((pre) => pre.scrollWidth "
                      "> pre.clientWidth && getComputedStyle(pre).overflowX === 'auto')"),
            "true");
  // Contents links: at least 24 x 24 CSS px.
  EXPECT_EQ(page.eval("[...document.querySelectorAll('nav a')].filter((a) => { const r = "
                      "a.getBoundingClientRect(); return r.width < 24 || r.height < 24; })"
                      ".map((a) => a.textContent)"),
            "[]");
  // The pictures made of characters carry their words.
  EXPECT_EQ(page.eval("[...document.querySelectorAll('[role=img]')].map((p) => "
                      "p.getAttribute('aria-label').split(' ')[0])"),
            "[\"TALVIK\",\"YES!!!\",\"Lift-Off!!\"]");
}

}  // namespace
