// Closing a window as a window manager asks it to, kept apart from headers Xlib's names clash with.
#pragma once

#include <string>

namespace e2e {

// Sends WM_DELETE_WINDOW to `window` on `display`; throws std::runtime_error when the display
// cannot be opened.
void ask_to_close(const std::string& display, unsigned long window);

}  // namespace e2e
