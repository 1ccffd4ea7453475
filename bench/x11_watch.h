// Looks at the X display from outside a program: is its window there and drawn yet.
#pragma once

// Kept apart from the console's headers, whose names Xlib's macros would clash with.
class WindowWatch {
 public:
  // Connects to $DISPLAY.
  WindowWatch();
  ~WindowWatch();
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;

  bool connected() const { return display_ != nullptr; }
  // True when a top-level window of that name is viewable and its top-left width x height
  // pixels are not all black.
  bool shows_anything(const char* name, int width, int height);

 private:
  void* display_ = nullptr;
};
