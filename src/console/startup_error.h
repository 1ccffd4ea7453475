// What a presentation throws when it cannot start: it says, in the user's words, what is missing.
#pragma once

#include <stdexcept>

namespace console {

// No terminal, no usable terminal description, no display to open a window on, ... The message
// is printed as it stands, then the program ends with status 1.
struct StartupError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace console
