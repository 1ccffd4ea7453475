/*
 * Forks child processes, collects what they print and the processor time they use, and ends them.
 * A PipedChild holds a pid and the read end of a pipe; finish() drains the pipe, reaps the child
 * and sets both back to -1, which tells the destructor that nothing is left to kill or close. So
 * finish() is for one call per object. BusyProcesses keeps the pids of its spinning children until
 * its destructor ends them.
 */
#include "testing/child_process.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace testing_support {

PipedChild::PipedChild(const std::vector<std::string>& argv, const std::string& cwd) {
  if (argv.empty()) throw std::invalid_argument("PipedChild needs a program");
  int out[2];
  // O_CLOEXEC drops both pipe ends at exec; the copy dup2 puts on standard output lacks the flag
  // and stays open.
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    // _exit skips the exit handlers and stdio buffers copied from the parent. The code reaches
    // Finished::status shifted: 126 arrives as 126 * 256 = 32256.
    if (::chdir(cwd.c_str()) != 0) _exit(126);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  ::close(out[1]);
  output_ = out[0];
}

PipedChild::~PipedChild() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (output_ >= 0) ::close(output_);
}

Finished PipedChild::finish(bool keep_output) {
  Finished result;
  ::fcntl(output_, F_SETFL, ::fcntl(output_, F_GETFL) & ~O_NONBLOCK);
  char buffer[65536];
  // Drained before the wait, since a child facing a full pipe would block in write and not exit.
  for (ssize_t n; (n = ::read(output_, buffer, sizeof buffer)) > 0;) {
    result.bytes += static_cast<std::size_t>(n);
    if (keep_output) result.output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(output_);
  output_ = -1;
  rusage usage{};
  ::wait4(pid_, &result.status, 0, &usage);
  pid_ = -1;
  // 1 s + 0 s and 600000 + 500000 microseconds give 1 + 1.1 = 2.1.
  result.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return result;
}

Finished run_to_end(const std::vector<std::string>& argv, bool keep_output,
                    const std::string& cwd) {
  return PipedChild(argv, cwd).finish(keep_output);
}

bool on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (::access((folder + "/" + name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::vector<int> allowed_processors() {
  std::vector<int> processors;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &set)) processors.push_back(cpu);
    }
  }
  return processors;
}

BusyProcesses::BusyProcesses(const std::vector<int>& processors) {
  for (const int processor : processors) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      // Ends with its parent, however the parent ends.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      cpu_set_t just_that;
      CPU_ZERO(&just_that);
      CPU_SET(processor, &just_that);
      ::sched_setaffinity(0, sizeof just_that, &just_that);
      // A session of its own, as a program started from another terminal would have: where the
      // scheduler groups processes by session, the busy ones then weigh as much as the program
      // measured instead of sharing one group's weight between them.
      ::setsid();
      volatile unsigned long spins = 0;
      for (;;) spins = spins + 1;
    }
    // A failed fork's -1 must stay out of the list: kill(-1, ...) signals every process it may.
    if (pid > 0) pids_.push_back(pid);
  }
}

BusyProcesses::~BusyProcesses() {
  // All are killed before the first wait, so no wait prolongs another's spinning.
  for (const pid_t pid : pids_) ::kill(pid, SIGKILL);
  for (const pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
}

}  // namespace testing_support
