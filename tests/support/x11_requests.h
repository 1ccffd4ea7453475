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

// True when `window` has the property named, of any type.
bool has_property(const std::string& display, unsigned long window, const char* property);

// True when the pointer shows nothing where it stands (its cursor image is transparent), as a
// window that hides it makes it.
bool pointer_hidden(const std::string& display);

// Destroys `window` from a connection of our own, as another client may.
void destroy_window(const std::string& display, unsigned long window);

// Sends `target` the start of a drag (XdndEnter naming its types by property, XdndPosition) from
// a window that no longer exists, as a drag does whose source window went away meanwhile.
void drag_from_a_vanished_window(const std::string& display, unsigned long target);

}  // namespace e2e
