// What the browser tests share: the clock the goldens were made with, a frame the page showed
// compared with a golden screen, and the browsers the page is tested in.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/text_screen.h"
#include "testing/browser_session.h"

namespace web_test {

// The goldens' clock, as the driver's `clock` command takes it.
inline constexpr const char* kGoldenClock = "1997-03-20T21:05:07Z";

// The screen with its "-=Enter=-" prompt masked, when `mask_prompt`.
console::TextScreen masked(const console::TextScreen& screen, bool mask_prompt);

// Whether the frame's cells are the golden screen <name>, glyphs and attributes.
bool shows_golden(const testing_support::ShownFrame& shown, const std::string& name,
                  bool mask_prompt);

// The browsers the tests that run in each take as their parameter, by the driver's names, which
// are their names for ctest too.
inline const std::string kEveryBrowser[] = {"chromium", "firefox"};
inline std::string browser_name(const ::testing::TestParamInfo<std::string>& param_info) {
  return param_info.param;
}

}  // namespace web_test
