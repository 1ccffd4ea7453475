// Plain child processes for tests and benches: one whose output we read, and busy ones that load
// the machine. Every child is ended and reaped by its own pid.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace testing_support {

struct Finished {
  int status = -1;     // wait status
  std::string output;  // standard output, when it was kept
  std::size_t bytes = 0;
  double cpu_seconds = 0;  // user + system, the child and what it waited for
};

// `argv` (argv[0] looked up on PATH) with standard input and error on /dev/null and standard
// output on a pipe to us, started in `cwd`.
class PipedChild {
 public:
  explicit PipedChild(const std::vector<std::string>& argv, const std::string& cwd = ".");
  // A child still running is killed.
  ~PipedChild();
  PipedChild(const PipedChild&) = delete;
  PipedChild& operator=(const PipedChild&) = delete;

  pid_t pid() const { return pid_; }
  // The read end of its standard output, for reads at a pace of our own.
  int output_fd() const { return output_; }
  // Reads its output to the end, then reaps it.
  Finished finish(bool keep_output);

 private:
  pid_t pid_ = -1;
  int output_ = -1;
};

// Runs `argv` to its end: PipedChild(argv, cwd).finish(keep_output).
Finished run_to_end(const std::vector<std::string>& argv, bool keep_output,
                    const std::string& cwd = ".");

bool on_path(const std::string& name);

// The processors this process may run on (its affinity mask), in ascending order; what a load or a
// pinning must stay within, for the machine's other processors may be given to others.
std::vector<int> allowed_processors();

// One process for each of `processors`, bound to it and spinning there until this object ends
// them, each in a session of its own.
class BusyProcesses {
 public:
  explicit BusyProcesses(const std::vector<int>& processors);
  ~BusyProcesses();
  BusyProcesses(const BusyProcesses&) = delete;
  BusyProcesses& operator=(const BusyProcesses&) = delete;

 private:
  std::vector<pid_t> pids_;
};

}  // namespace testing_support
