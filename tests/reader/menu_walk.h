// Walks the reader from a script: one group of keys each time a menu waits for a key.
#pragma once

#include <vector>

#include "console/console.h"
#include "console/keys.h"
#include "console/offscreen/offscreen_platform.h"
#include "support/screen_dump.h"

namespace testing_support {

using console::offscreen::OffscreenPlatform;

inline console::KeyStroke key(char ch) { return {static_cast<std::uint8_t>(ch), 0}; }
using console::keys::extended;
inline constexpr console::KeyStroke kEnterKey{console::keys::kEnter, 0};
inline constexpr console::KeyStroke kEscKey{console::keys::kEsc, 0};
inline constexpr std::uint8_t kUpScan = console::keys::kUp, kDownScan = console::keys::kDown,
                              kEndScan = console::keys::kEnd;

// Whenever the program waits with "-=Enter=-" on row 24 (the title screen, a page) the walk
// presses Enter, so the script need not know how many prompts a page shows. Any other wait is
// a menu's: the walk keeps its screen and sends the script's next group of keys. When the
// script has run out, the platform's idle limit ends the run with ScriptExhausted.
class MenuWalk {
 public:
  MenuWalk(OffscreenPlatform& platform, const console::Console& console,
           std::vector<std::vector<console::KeyStroke>> steps)
      : console_(console), steps_(std::move(steps)) {
    platform.on_idle = [this](OffscreenPlatform& p) { on_idle(p); };
  }

  std::vector<console::TextScreen> menu_screens;
  std::vector<console::TextScreen> prompt_screens;

 private:
  void on_idle(OffscreenPlatform& platform) {
    const console::TextScreen& screen = console_.screen();
    if (cells_text(screen, 24, 35, 43) == "-=Enter=-") {
      prompt_screens.push_back(screen);
      platform.keys.push_back(kEnterKey);
      return;
    }
    if (next_ >= steps_.size()) return;
    menu_screens.push_back(screen);
    for (const console::KeyStroke& stroke : steps_[next_]) platform.keys.push_back(stroke);
    ++next_;
  }

  const console::Console& console_;
  std::vector<std::vector<console::KeyStroke>> steps_;
  std::size_t next_ = 0;
};

// The row whose cell in `column` shows the highlight bar (white on green) between first and
// last; 0 when none does, -1 when more than one does. Pick a column without hotkeys: a
// section item's second, since Back's hotkey stands in its first.
inline int highlighted_row(const console::TextScreen& screen, int column, int first, int last) {
  int found = 0;
  for (int row = first; row <= last; ++row) {
    if (screen.at(column, row).attribute != 0x2F) continue;
    if (found != 0) return -1;
    found = row;
  }
  return found;
}

}  // namespace testing_support
