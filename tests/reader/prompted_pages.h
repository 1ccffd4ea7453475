// The reader's pages run on the off-screen presentation over the desktop, Enter pressed at each
// prompt: the screens the prompts were seen on, for the tests of what the pages show.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "console/console.h"
#include "console/offscreen/offscreen_platform.h"
#include "console/text_screen.h"
#include "support/screen_dump.h"
#include "widgets/desktop.h"

namespace testing_support {

class PromptedPages : public ::testing::Test {
 protected:
  void SetUp() override {
    widgets::draw_desktop(console, clock);
    platform.on_idle = [this](console::offscreen::OffscreenPlatform& p) {
      at_idle();
      if (testing_support::cells_text(console.screen(), 24, 35, 43) != "-=Enter=-") return;
      prompts.push_back(console.screen());
      at_prompt();
      p.press(13);
    };
  }
  // Called at every idle pass, and at each prompt before its Enter, for what else a test keeps.
  virtual void at_idle() {}
  virtual void at_prompt() {}

  console::offscreen::OffscreenPlatform platform;
  console::Console console{platform};
  widgets::ClockState clock;
  // Each taken while the prompt's first frame waits for a key.
  std::vector<console::TextScreen> prompts;
};

}  // namespace testing_support
