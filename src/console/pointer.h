// What a pointer action means at the screen shown: the key a user would have pressed instead.
#pragma once

#include <optional>

#include "console/platform.h"

namespace console {

struct PointerKey {
  std::optional<KeyStroke> key;
  // The key answers the wait it was meant for (a press chooses an item, ends a prompt, backs out):
  // the targets are spent, so that a second press before the next screen's targets, as a double
  // click or a bouncing finger gives, does nothing. A turn of the wheel only moves the highlight.
  bool answers = false;
};

// A left press on a region gives its key, elsewhere `press_anywhere`; a right press gives
// `right_press`; the wheel `wheel_up` or `wheel_down`. Releases and the middle button give
// nothing, and so does everything while the targets are empty.
PointerKey key_for_pointer(const PointerTargets& targets, const PointerAction& action);

}  // namespace console
