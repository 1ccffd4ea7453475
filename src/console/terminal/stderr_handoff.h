// Holds what libraries print to stderr while curses owns the terminal, and prints it after.
#pragma once

namespace console::terminal {

// From divert() until destruction, what goes to fd 2 is kept in an anonymous file in memory;
// destruction puts the original stderr back and copies to it what was kept. Nothing is left on
// disk. Descriptors 0-2 must be valid (open) before divert().
class StderrHandoff {
 public:
  StderrHandoff() = default;
  ~StderrHandoff();
  StderrHandoff(const StderrHandoff&) = delete;
  StderrHandoff& operator=(const StderrHandoff&) = delete;

  void divert();

 private:
  int saved_ = -1;  // the original stderr
  int held_ = -1;   // what was written meanwhile
};

}  // namespace console::terminal
