// What the browser tests share: the browsers the page is tested in, the clock the goldens were made
// with, a frame the page showed compared with a golden screen, cell for cell and pixel for pixel,
// and an expression evaluated in the page until it comes out.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/text_screen.h"
#include "testing/browser_session.h"

namespace web_test {

// What every browser test names.
using testing_support::BrowserSession;
using testing_support::configured_browser;
using testing_support::ShownFrame;

// The goldens' clock, as the driver's `clock` command takes it.
inline constexpr const char* kGoldenClock = "1997-03-20T21:05:07Z";

// The screen with its "-=Enter=-" prompt masked, when `mask_prompt`.
console::TextScreen masked(const console::TextScreen& screen, bool mask_prompt);

// Whether the frame's cells are the golden screen <name>, glyphs and attributes.
bool shows_golden(const testing_support::ShownFrame& shown, const std::string& name,
                  bool mask_prompt);

// The first pixel where the canvas differs from the rasteriser's picture of the same frame, or
// empty when none does.
std::string canvas_difference(const testing_support::ShownFrame& shown,
                              const std::vector<std::uint8_t>& rgba);

// The page comes to show the golden screen; its cells then match the goldens and its canvas the
// rasteriser's picture of them.
void expect_screen(testing_support::BrowserSession& page, const std::string& name,
                   bool mask_prompt);

// The browsers the tests that run in each take as their parameter, by the driver's names, which
// are their names for ctest too.
inline const std::string kEveryBrowser[] = {"chromium", "firefox"};
inline std::string browser_name(const ::testing::TestParamInfo<std::string>& param_info) {
  return param_info.param;
}

// The browser tests' fixture, the page in chromium: they skip, saying why, where the browser or
// the page is missing. EveryBrowser's tests run in every browser the page is tested in.
class Browser : public ::testing::Test {
 protected:
  virtual std::string browser() const { return "chromium"; }
  testing_support::BrowserSetup setup() const {
    return testing_support::configured_browser(browser());
  }

  void SetUp() override {
    if (!setup().missing.empty()) GTEST_SKIP() << setup().missing;
  }

  // The browser, started at the first use.
  testing_support::BrowserSession& page() {
    if (!page_) page_ = std::make_unique<testing_support::BrowserSession>(setup());
    return *page_;
  }

  std::unique_ptr<testing_support::BrowserSession> page_;
};

class EveryBrowser : public Browser, public ::testing::WithParamInterface<std::string> {
 protected:
  std::string browser() const override { return GetParam(); }
};

// An expression's JSON once it is `wanted` (within `timeout`), or as it is then.
std::string eval_once(testing_support::BrowserSession& page, const std::string& expression,
                      const std::string& wanted,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10));

// A script for eval, which takes one line.
std::string one_line(std::string script);

}  // namespace web_test
