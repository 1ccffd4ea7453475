// Holds what libraries print to stderr while curses owns the terminal, and prints it after.
#pragma once

#include <optional>
#include <string>

#include "console/host/stderr_hold.h"

namespace console::terminal {

// From divert() until destruction, what goes to fd 2 is held in memory (host::StderrHold);
// destruction puts the original stderr back and copies to it what was held. Nothing is left on
// disk. Descriptors 0-2 must be valid (open) before divert().
class StderrHandoff {
 public:
  StderrHandoff() = default;
  ~StderrHandoff();
  StderrHandoff(const StderrHandoff&) = delete;
  StderrHandoff& operator=(const StderrHandoff&) = delete;

  void divert() { hold_.emplace(&held_); }

 private:
  std::string held_;
  std::optional<host::StderrHold> hold_;
};

}  // namespace console::terminal
