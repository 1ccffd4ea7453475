// Runs a program on a pseudo-terminal: type into it, read what it writes and when, collect its end.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class PtySession {
 public:
  using Clock = std::chrono::steady_clock;
  // One read from the terminal: where it ends in output(), and when it arrived.
  struct Chunk {
    std::size_t end;
    Clock::time_point arrived;
  };

  // Starts `program` with `env` (NAME=value entries added to a minimal environment) on a new
  // pseudo-terminal of the given size, in the folder `cwd`. The terminal starts cooked, as a
  // shell leaves it.
  PtySession(const std::string& program, const std::vector<std::string>& env,
             const std::string& cwd, int columns = 80, int rows = 25);
  // The same with arguments: argv[0] is looked up on the minimal PATH unless it holds a slash.
  PtySession(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::string& cwd, int columns = 80, int rows = 25);
  // Kills the program if it is still running.
  ~PtySession();

  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  void type(std::string_view bytes);
  // Reads until `needle` has appeared in the output since the start, or the timeout passes.
  bool wait_for(const std::string& needle, std::chrono::milliseconds timeout);
  // Reads until `needle` stands complete at or after offset `from` of the output; returns when
  // the read that completed it arrived, or nullopt after the timeout.
  std::optional<Clock::time_point> wait_for(std::string_view needle, std::size_t from,
                                            Clock::duration timeout);
  // Reads what the sessions write for `duration`.
  static void pump_all(std::initializer_list<PtySession*> sessions, Clock::duration duration);
  void pump_for(Clock::duration duration) { pump_all({this}, duration); }
  // Reads until the program has ended; returns its wait status, or -1 after the timeout.
  int wait_exit(std::chrono::milliseconds timeout);
  // Sends `sig` unless the program has ended, and reaps it; SIGKILL after `timeout`.
  void stop(int sig, std::chrono::milliseconds timeout);
  void resize(int columns, int rows);
  void signal(int sig);

  const std::string& output() const { return output_; }
  const std::vector<Chunk>& chunks() const { return chunks_; }
  // When the read holding output offset `end - 1` arrived (now, if it has not).
  Clock::time_point arrival(std::size_t end) const;
  Clock::time_point started() const { return started_; }
  // The terminal's modes as the program left them, read from the master side.
  termios modes() const;
  const termios& modes_at_start() const { return start_modes_; }
  pid_t pid() const { return pid_; }

 private:
  void pump(std::chrono::milliseconds timeout);
  void read_available();
  bool reap(int options);

  int master_ = -1;
  pid_t pid_ = -1;
  int status_ = -1;
  Clock::time_point started_;
  std::string output_;
  std::vector<Chunk> chunks_;
  termios start_modes_{};
};

// True when the modes that a full-screen program changes are equal in both.
bool same_terminal_modes(const termios& a, const termios& b);

}  // namespace testing_support
