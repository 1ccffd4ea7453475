// The presentations of the program, one row each: a new presentation folder adds its row here.
#include <unistd.h>

#include <memory>

#include "console/terminal/terminal_platform.h"
#include "console/window/window_platform.h"
#include "reader/presentation.h"

namespace reader {
namespace {

bool on_terminal() { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }

template <typename Platform>
std::unique_ptr<console::Platform> open() {
  return std::make_unique<Platform>();
}

constexpr Presentation kPresentations[] = {
    {"window", [] { return !on_terminal() && console::window::display_named(); },
     open<console::window::WindowPlatform>},
    {"terminal", [] { return true; }, open<console::terminal::TerminalPlatform>},
};

}  // namespace

std::span<const Presentation> presentations() { return kPresentations; }

}  // namespace reader
