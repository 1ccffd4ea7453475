// Runs a program on a pseudo-terminal: type into it, read what it writes, collect its end.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <string>
#include <vector>

namespace testing_support {

class PtySession {
 public:
  // Starts `program` with `env` (NAME=value entries added to a minimal environment) on a new
  // pseudo-terminal of the given size, in the folder `cwd`.
  PtySession(const std::string& program, const std::vector<std::string>& env,
             const std::string& cwd, int columns = 80, int rows = 25);
  ~PtySession();

  void type(const std::string& bytes);
  // Reads until `needle` has appeared in the output since the start, or the timeout passes.
  bool wait_for(const std::string& needle, std::chrono::milliseconds timeout);
  // Reads until the program has ended; returns its wait status, or -1 after the timeout.
  int wait_exit(std::chrono::milliseconds timeout);
  void resize(int columns, int rows);
  void signal(int sig);

  const std::string& output() const { return output_; }
  // The terminal's modes as the program left them, read from the master side.
  termios modes() const;
  const termios& modes_at_start() const { return start_modes_; }
  pid_t pid() const { return pid_; }

 private:
  void pump(std::chrono::milliseconds timeout);

  int master_ = -1;
  pid_t pid_ = -1;
  int status_ = -1;
  std::string output_;
  termios start_modes_{};
};

// True when the modes that a full-screen program changes are equal in both.
bool same_terminal_modes(const termios& a, const termios& b);

}  // namespace testing_support
