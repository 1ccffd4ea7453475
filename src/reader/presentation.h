// Which presentation the program shows its screen in: the terminal it was started from, or a
// window.
#pragma once

#include <string_view>

#include "console/console.h"

namespace reader {

enum class Presentation { kTerminal, kWindow };

// The environment variable that asks for one presentation: "window" or "terminal".
inline constexpr const char* kPresentationVariable = "TALVIK_PRESENTATION";

// A terminal on standard input and output gets the terminal presentation, unless the variable
// asks for the window; without a terminal the window opens when a display is named, unless the
// variable forbids it. Any other value of the variable counts as unset. When the terminal is
// chosen without a terminal, opening it fails with the usual message.
Presentation choose_presentation(bool on_terminal, bool display_named, std::string_view requested);

// The environment variable that chooses how the reader waits: "sleep" waits without spinning;
// anything else, or nothing, keeps the busy waits.
inline constexpr const char* kWaitVariable = "TALVIK_WAIT";

console::WaitMode wait_mode_from(std::string_view value);

}  // namespace reader
