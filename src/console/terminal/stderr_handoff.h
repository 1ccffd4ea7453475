// Keeps what libraries print to stderr off the screen while curses owns the terminal.
#pragma once

namespace console::terminal {

// From divert() until destruction, fd 2 goes to the log file (or nowhere); destruction puts the
// original stderr back.
class StderrHandoff {
 public:
  StderrHandoff() = default;
  ~StderrHandoff();
  StderrHandoff(const StderrHandoff&) = delete;
  StderrHandoff& operator=(const StderrHandoff&) = delete;

  void divert();

 private:
  int saved_ = -1;
};

}  // namespace console::terminal
