/*
 * Talks to the X server over one connection, opened on construction and closed on destruction. A
 * query walks the root window's children, picks the first viewable one with the wanted name that
 * yields an image, and collects its distinct pixel values.
 */
#include "x11_watch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

WindowWatch::WindowWatch() : display_(XOpenDisplay(nullptr)) {}

WindowWatch::~WindowWatch() {
  if (display_ != nullptr) XCloseDisplay(static_cast<Display*>(display_));
}

// Needs an open display, so connected() must be true before the call.
std::set<unsigned long> WindowWatch::colours(const char* wanted, int left, int width, int height) {
  auto* display = static_cast<Display*>(display_);
  std::set<unsigned long> seen;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    return seen;
  }
  for (unsigned i = 0; i < count && seen.empty(); ++i) {
    char* name = nullptr;
    XWindowAttributes attributes{};
    if (XFetchName(display, children[i], &name) && name != nullptr &&
        std::strcmp(name, wanted) == 0 && XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable) {
      if (XImage* image = XGetImage(display, children[i], left, 0, static_cast<unsigned>(width),
                                    static_cast<unsigned>(height), AllPlanes, ZPixmap)) {
        for (int y = 0; y < height; ++y) {
          for (int x = 0; x < width; ++x) seen.insert(XGetPixel(image, x, y) & 0xFFFFFF);
        }
        XDestroyImage(image);
      }
    }
    // Xlib allocated the name, so it is released for each child, matching or not.
    if (name != nullptr) XFree(name);
  }
  if (children != nullptr) XFree(children);
  return seen;
}
