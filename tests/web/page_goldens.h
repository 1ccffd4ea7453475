// What the browser tests share: the clock the goldens were made with, and a frame the page showed
// compared with a golden screen.
#pragma once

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

}  // namespace web_test
