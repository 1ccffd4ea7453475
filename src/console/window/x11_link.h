// What the window needs of its X connection beside SDL: to know when events arrive without asking
// the server, and to end in its own way when the window or the connection goes away.
#pragma once

#include <atomic>
#include <string>

#include "console/host/waker.h"

struct SDL_Window;
struct _XDisplay;

namespace console::window {

// For a window SDL shows through X11; for any other window every operation is a no-op and fd()
// is -1. One at a time.
class X11Link {
 public:
  explicit X11Link(SDL_Window* window);
  // Waits for the server's answer to everything sent (unless the connection is lost), so that
  // what it says of a window taken down before (refusals, if another client destroyed it) still
  // reaches our handler.
  ~X11Link();
  X11Link(const X11Link&) = delete;
  X11Link& operator=(const X11Link&) = delete;

  // The connection's socket, to wait on; -1 when not X11.
  int fd() const { return fd_; }
  // Something has arrived on the connection since events were last taken. Set by a thread of its
  // own that waits on the socket, so the program can look as often as it likes for nothing.
  bool readable() const { return readable_.load(std::memory_order_acquire); }
  // The program is about to take the events: watch for the next ones.
  void taking();
  // Another client destroyed the window (the server then refuses every request on it), as the
  // events taken so far or a refused request tell.
  bool window_destroyed() const;
  // The same, asking the server first (a round trip): for the way out, where taking the window
  // down once it is gone would wait for ever.
  bool window_gone();
  // The connection to the server is gone: the message naming the display has been written, and
  // every further request is dropped unsent.
  bool connection_lost() const;

  // Names the window for the window manager: _NET_WM_NAME in UTF-8 and the older WM_NAME in
  // Latin-1, which SDL gets wrong outside a UTF-8 locale. False when the window is not X11's.
  bool set_title(const std::string& utf8, const std::string& latin1);

  // The display's name as the environment gives it.
  static std::string display_name();

 private:
  void watch(int stop_fd);

  _XDisplay* display_ = nullptr;
  int fd_ = -1;
  std::atomic<bool> readable_{false};
  std::atomic<bool> stopping_{false};
  host::StoppableThread watcher_;
};

}  // namespace console::window
