#include "x11_watch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

WindowWatch::WindowWatch() : display_(XOpenDisplay(nullptr)) {}

WindowWatch::~WindowWatch() {
  if (display_ != nullptr) XCloseDisplay(static_cast<Display*>(display_));
}

bool WindowWatch::shows_anything(const char* wanted, int width, int height) {
  auto* display = static_cast<Display*>(display_);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    return false;
  }
  bool drawn = false;
  for (unsigned i = 0; i < count && !drawn; ++i) {
    char* name = nullptr;
    XWindowAttributes attributes{};
    if (XFetchName(display, children[i], &name) && name != nullptr &&
        std::strcmp(name, wanted) == 0 && XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable) {
      if (XImage* image = XGetImage(display, children[i], 0, 0, static_cast<unsigned>(width),
                                    static_cast<unsigned>(height), AllPlanes, ZPixmap)) {
        for (int y = 0; y < height && !drawn; ++y) {
          for (int x = 0; x < width && !drawn; ++x)
            drawn = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
        }
        XDestroyImage(image);
      }
    }
    if (name != nullptr) XFree(name);
  }
  if (children != nullptr) XFree(children);
  return drawn;
}
