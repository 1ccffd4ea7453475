// What the window tests ask of the X server directly, kept apart from headers whose names
// Xlib's macros clash with.
#pragma once

#include <string>

namespace e2e {

// Sends WM_DELETE_WINDOW to `window`, as a window manager does when the user closes it.
// Throws std::runtime_error when the display cannot be opened.
void ask_to_close(const std::string& display, unsigned long window);

// True when the window manager has put `window` into full screen (_NET_WM_STATE_FULLSCREEN).
bool full_screen(const std::string& display, unsigned long window);

// True once a window manager that follows the EWMH conventions runs on the display.
bool window_manager_running(const std::string& display);

}  // namespace e2e
