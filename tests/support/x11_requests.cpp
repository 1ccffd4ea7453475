/*
 * Each public function opens its own connection to the named display, makes its request or sends
 * its events there, and closes the connection on return, so no state is kept between calls.
 * Properties are read either through a shared helper that passes on their values or by asking for
 * their type alone. Functions that change something flush or synchronise before they return,
 * because Xlib otherwise holds requests in a buffer.
 */
#include "support/x11_requests.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <memory>
#include <stdexcept>

namespace e2e {

namespace {

using DisplayHandle = std::unique_ptr<Display, int (*)(Display*)>;

// The handle owns the connection and closes it on every way out, exceptions included; a null
// display is never passed to XCloseDisplay.
DisplayHandle open_display(const std::string& name) {
  DisplayHandle display(XOpenDisplay(name.c_str()), XCloseDisplay);
  if (!display) throw std::runtime_error("cannot open display " + name);
  return display;
}

// The atoms of a property of type ATOM or WINDOW on `window`; empty when it is not set.
template <class Each>
void for_each_value(Display* display, Window window, const char* property, Atom type, Each each) {
  Atom actual_type = 0;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so at most the first 64 values are read. A property of another
  // type gives a count of 0, and `each` is not called.
  if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 64, False, type,
                         &actual_type, &format, &count, &remaining, &data) == Success &&
      data != nullptr) {
    // Xlib hands over format 32 data as an array of longs, even where a long has 64 bits.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i < count; ++i) each(values[i]);
  }
  // Stands outside the branch because Xlib can return a buffer even with no values in it.
  if (data != nullptr) XFree(data);
}

}  // namespace

bool pointer_hidden(const std::string& display_name) {
  const DisplayHandle display = open_display(display_name);
  XFixesCursorImage* image = XFixesGetCursorImage(display.get());
  if (image == nullptr) return false;
  bool hidden = true;
  for (int i = 0; i < image->width * image->height; ++i) {
    // The top byte is alpha: 0xFF000000 gives 255 and counts as seen, 0x00FFFFFF gives 0.
    if ((image->pixels[i] >> 24) != 0) hidden = false;  // an opaque pixel
  }
  XFree(image);
  return hidden;
}

void ask_to_close(const std::string& display_name, unsigned long window) {
  const DisplayHandle display = open_display(display_name);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] =
      static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  XSendEvent(display.get(), window, False, NoEventMask, &event);
  XFlush(display.get());
}

bool full_screen(const std::string& display_name, unsigned long window) {
  const DisplayHandle display = open_display(display_name);
  const Atom fullscreen = XInternAtom(display.get(), "_NET_WM_STATE_FULLSCREEN", False);
  bool found = false;
  for_each_value(display.get(), window, "_NET_WM_STATE", XA_ATOM,
                 [&](unsigned long atom) { found = found || atom == fullscreen; });
  return found;
}

bool window_manager_running(const std::string& display_name) {
  const DisplayHandle display = open_display(display_name);
  bool found = false;
  for_each_value(display.get(), DefaultRootWindow(display.get()), "_NET_SUPPORTING_WM_CHECK",
                 XA_WINDOW, [&](unsigned long) { found = true; });
  return found;
}

bool has_property(const std::string& display_name, unsigned long window, const char* property) {
  const DisplayHandle display = open_display(display_name);
  Atom actual_type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(display.get(), window, XInternAtom(display.get(), property, False), 0, 1,
                     False, AnyPropertyType, &actual_type, &format, &count, &remaining, &data);
  if (data != nullptr) XFree(data);
  // The server reports type None just when the property does not exist, so an empty property still
  // counts.
  return actual_type != None;
}

void destroy_window(const std::string& display_name, unsigned long window) {
  const DisplayHandle display = open_display(display_name);
  XDestroyWindow(display.get(), window);
  XSync(display.get(), False);
}

void drag_from_a_vanished_window(const std::string& display_name, unsigned long target) {
  const DisplayHandle display = open_display(display_name);
  Display* d = display.get();
  const Window source = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  XDestroyWindow(d, source);
  // The round trip makes sure the source is gone before the target hears of it.
  XSync(d, False);
  // Enter, with the types to be read from the source's XdndTypeList, then a position.
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = target;
  event.xclient.format = 32;
  event.xclient.message_type = XInternAtom(d, "XdndEnter", False);
  event.xclient.data.l[0] = static_cast<long>(source);
  // Protocol version 5 in the top byte; bit 0 sends the target to XdndTypeList: 0x05000001.
  event.xclient.data.l[1] = (5L << 24) | 1;
  XSendEvent(d, target, False, NoEventMask, &event);
  event.xclient.message_type = XInternAtom(d, "XdndPosition", False);
  // The event is reused: target, format and source stay, but the version and flag must be cleared.
  event.xclient.data.l[1] = 0;
  // Root coordinates, x in the high 16 bits and y in the low: (10, 10).
  event.xclient.data.l[2] = (10L << 16) | 10;
  event.xclient.data.l[3] = CurrentTime;
  event.xclient.data.l[4] = static_cast<long>(XInternAtom(d, "XdndActionCopy", False));
  XSendEvent(d, target, False, NoEventMask, &event);
  XSync(d, False);
}

}  // namespace e2e
