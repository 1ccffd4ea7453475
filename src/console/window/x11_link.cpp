#include "console/window/x11_link.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "console/host/signals.h"

namespace console::window {

namespace {

// What the error handlers know; they run on whichever thread talks to the server.
std::atomic<unsigned long> g_window{0};
std::atomic<bool> g_window_destroyed{false};
XErrorHandler g_next_handler = nullptr;

// A request on our window refused because the window no longer exists: another client destroyed
// it. Every later request on it fails the same way; the program ends at its next look, as if the
// window had been closed. Any other error goes on to the handler before ours.
int on_error(Display* display, XErrorEvent* error) {
  const unsigned long window = g_window.load();
  if ((error->error_code == BadWindow || error->error_code == BadDrawable) && window != 0 &&
      error->resourceid == window) {
    g_window_destroyed.store(true);
    return 0;
  }
  return g_next_handler != nullptr ? g_next_handler(display, error) : 0;
}

// The connection is gone (the server ended, or someone killed our connection): Xlib cannot be
// used any more, and nothing of the window can be given back. Say so and end; the process's end
// silences the music.
void on_connection_lost(Display*, void*) {
  const std::string message =
      "talvik: the connection to the X display '" + X11Link::display_name() + "' was lost\n";
  (void)!::write(STDERR_FILENO, message.data(), message.size());
  ::_exit(1);
}

}  // namespace

std::string X11Link::display_name() {
  const char* name = std::getenv("DISPLAY");
  return name != nullptr ? name : "";
}

X11Link::X11Link(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  g_window.store(info.info.x11.window);
  g_window_destroyed.store(false);
  g_next_handler = XSetErrorHandler(on_error);
  XSetIOErrorExitHandler(display, on_connection_lost, nullptr);
  if (::pipe2(stop_, O_CLOEXEC) != 0) return;
  fd_ = ConnectionNumber(display);
  watcher_ = std::thread([this] { watch(); });
}

X11Link::~X11Link() {
  if (watcher_.joinable()) {
    stopping_.store(true);
    readable_.store(false);
    readable_.notify_one();
    const char byte = 1;
    while (::write(stop_[1], &byte, 1) < 0 && errno == EINTR) {
    }
    watcher_.join();
  }
  for (int fd : stop_) {
    if (fd >= 0) ::close(fd);
  }
  g_window.store(0);
}

void X11Link::taking() {
  if (readable_.exchange(false, std::memory_order_acq_rel)) readable_.notify_one();
}

bool X11Link::window_destroyed() const { return g_window_destroyed.load(); }

void X11Link::watch() {
  host::block_asynchronous_signals();
  while (!stopping_.load()) {
    // Until the program has taken what arrived, the socket stays readable: wait for that first.
    readable_.wait(true, std::memory_order_acquire);
    if (stopping_.load()) return;
    pollfd fds[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    const int ready = ::poll(fds, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || fds[1].revents != 0) return;
    if (fds[0].revents != 0) readable_.store(true, std::memory_order_release);
  }
}

}  // namespace console::window
