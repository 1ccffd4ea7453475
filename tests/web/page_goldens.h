// What the browser tests share: the clock the goldens were made with, a frame the page showed
// compared with a golden screen, and an expression evaluated in the page until it comes out.
#pragma once

#include <chrono>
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

// An expression's JSON once it is `wanted` (within `timeout`), or as it is then.
std::string eval_once(testing_support::BrowserSession& page, const std::string& expression,
                      const std::string& wanted,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10));

// A script for eval, which takes one line.
std::string one_line(std::string script);

}  // namespace web_test
