#include "console/window/x11_link.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace console::window {

namespace {

// What the error handlers know; they run on whichever thread talks to the server.
std::atomic<unsigned long> g_window{0};
std::atomic<bool> g_window_destroyed{false};
std::atomic<bool> g_connection_lost{false};
XErrorHandler g_next_handler = nullptr;

// Errors about windows that are gone. Our window: another client destroyed it, every later
// request on it fails the same way, and the program ends at its next look, as if the window had
// been closed (this holds on after the link, while the window is taken down). Any other window:
// one of another client that went away meanwhile (the source of a drag, say); the request did
// nothing, and nothing follows from it. Any other error goes on to the handler before ours.
int on_error(Display* display, XErrorEvent* error) {
  const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (gone && error->resourceid != 0 && error->resourceid == g_window.load()) {
    g_window_destroyed.store(true);
    return 0;
  }
  if (error->error_code == BadWindow) return 0;
  return g_next_handler != nullptr ? g_next_handler(display, error) : 0;
}

// SDL takes no notice of its window's destruction: it reports the unmapping that comes with it as
// a hide, and the window manager's state vanishing with the window's properties as a show again
// (its look at the window fails, and what it reads then says "mapped"). So the destruction is seen
// here, among the X events SDL hands on; none of those reaches SDL's queue.
int on_event(void*, SDL_Event* event) {
  if (event->type != SDL_SYSWMEVENT) return 1;
  const SDL_SysWMmsg* message = event->syswm.msg;
  if (message != nullptr && message->subsystem == SDL_SYSWM_X11) {
    const XEvent& x = message->msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window == g_window.load()) {
      g_window_destroyed.store(true);
    }
  }
  return 0;
}

// Xlib's own handler of a lost connection prints its own words and exits on the spot; returning
// hands the matter to the exit handler of the display, below (a display of SDL's other than the
// window's keeps Xlib's, which exits).
int on_io_error(Display*) { return 0; }

// The connection is gone (the server ended, or someone killed our connection). From here on Xlib
// does nothing with the display, so the program can end in its own way: say so here, and the
// window ends the run at its next look.
void on_connection_lost(Display*, void*) {
  if (g_connection_lost.exchange(true)) return;
  const std::string message =
      "talvik: the connection to the X display '" + X11Link::display_name() + "' was lost\n";
  (void)!::write(STDERR_FILENO, message.data(), message.size());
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
  display_ = display;
  g_window.store(info.info.x11.window);
  g_window_destroyed.store(false);
  g_connection_lost.store(false);
  g_next_handler = XSetErrorHandler(on_error);
  XSetIOErrorHandler(on_io_error);
  XSetIOErrorExitHandler(display, on_connection_lost, nullptr);
  // Setting a filter drops what SDL has queued: here only the window's first events, which the
  // window's first full draw answers anyway.
  SDL_SetEventFilter(on_event, nullptr);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  fd_ = ConnectionNumber(display);
  if (!watcher_.start([this](const host::Waker& stop) { watch(stop.fd()); })) fd_ = -1;
}

X11Link::~X11Link() {
  if (display_ != nullptr) {
    SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    SDL_SetEventFilter(nullptr, nullptr);
  }
  if (watcher_.running()) {
    stopping_.store(true);
    readable_.store(false);
    readable_.notify_one();
    watcher_.stop();
  }
  // SDL puts Xlib's handler back before it closes the display, and would let it end the process
  // for a refusal still on its way.
  if (display_ != nullptr && !g_connection_lost.load()) XSync(display_, False);
}

bool X11Link::set_title(const std::string& utf8, const std::string& latin1) {
  if (display_ == nullptr) return false;
  if (g_connection_lost.load()) return true;
  const Window window = g_window.load();
  const auto bytes = [](const std::string& text) {
    return reinterpret_cast<const unsigned char*>(text.data());
  };
  XChangeProperty(display_, window, XInternAtom(display_, "_NET_WM_NAME", False),
                  XInternAtom(display_, "UTF8_STRING", False), 8, PropModeReplace, bytes(utf8),
                  static_cast<int>(utf8.size()));
  XChangeProperty(display_, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace, bytes(latin1),
                  static_cast<int>(latin1.size()));
  XFlush(display_);
  return true;
}

void X11Link::taking() {
  if (readable_.exchange(false, std::memory_order_acq_rel)) readable_.notify_one();
}

bool X11Link::window_destroyed() const { return g_window_destroyed.load(); }

bool X11Link::window_gone() {
  if (display_ != nullptr && !g_connection_lost.load() && !g_window_destroyed.load()) {
    // A round trip: for a window that is gone the server answers BadWindow, which on_error notes.
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, g_window.load(), &attributes);
  }
  return g_window_destroyed.load();
}

bool X11Link::connection_lost() const { return g_connection_lost.load(); }

void X11Link::watch(int stop_fd) {
  while (!stopping_.load()) {
    // Until the program has taken what arrived, the socket stays readable: wait for that first.
    readable_.wait(true, std::memory_order_acquire);
    if (stopping_.load()) return;
    pollfd fds[2] = {{fd_, POLLIN, 0}, {stop_fd, POLLIN, 0}};
    const int ready = host::poll_for(fds, 2, host::kPollForever);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || fds[1].revents != 0) return;
    if (fds[0].revents != 0) readable_.store(true, std::memory_order_release);
  }
}

}  // namespace console::window
