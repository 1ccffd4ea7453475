// Looks at the X display from outside a program: is its window there, and what does it show.
#pragma once

#include <set>

// Kept apart from the console's headers, whose names Xlib's macros would clash with.
class WindowWatch {
 public:
  // Connects to $DISPLAY.
  WindowWatch();
  ~WindowWatch();
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;

  bool connected() const { return display_ != nullptr; }
  // The colours (0xRRGGBB) of the rectangle from (x, 0) of width x height in the viewable
  // top-level window of that name; empty while there is none.
  std::set<unsigned long> colours(const char* name, int x, int width, int height);

 private:
  void* display_ = nullptr;
};
