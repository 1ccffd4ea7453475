// A presentation's row in the program's table: what it is called, where it suits, how it opens.
// Each presentation's folder carries its own (NAME/NAME_row.h); the build gathers them.
#pragma once

#include <unistd.h>

#include <memory>
#include <string_view>

#include "console/platform.h"

namespace console {

struct PresentationRow {
  // What TALVIK_PRESENTATION calls it.
  std::string_view name;
  // Whether it suits where the program was started, when the variable names none.
  bool (*suits_here)();
  // Opens it; throws console::StartupError, saying why, when it cannot be opened.
  std::unique_ptr<Platform> (*open)();
};

// Whether the program was started on a terminal: standard input and output both are one.
inline bool started_on_terminal() { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }

// The `open` of a presentation whose platform is built without arguments.
template <typename ThePlatform>
std::unique_ptr<Platform> open_platform() {
  return std::make_unique<ThePlatform>();
}

}  // namespace console
