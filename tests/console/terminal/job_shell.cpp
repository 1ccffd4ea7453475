// Starts a program the way a shell with job control does, so Ctrl-Z can stop it: in a process
// group of its own, in the terminal's foreground, its parent staying in the same session.
// The program is named by JOB_PROGRAM; JOB_CLOSE_STDERR=1 starts it with standard error closed.
// Prints "job PID" first, then waits while the job stops and continues, and ends as it ends.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main() {
  const char* program = std::getenv("JOB_PROGRAM");
  if (program == nullptr) return 2;
  const char* close_value = std::getenv("JOB_CLOSE_STDERR");
  const bool close_stderr = close_value != nullptr && std::strcmp(close_value, "1") == 0;
  ::signal(SIGTTOU, SIG_IGN);
  const pid_t job = ::fork();
  if (job < 0) return 2;
  if (job == 0) {
    ::setpgid(0, 0);
    ::tcsetpgrp(STDIN_FILENO, ::getpid());
    ::signal(SIGTTOU, SIG_DFL);
    if (close_stderr) ::close(STDERR_FILENO);
    ::unsetenv("JOB_PROGRAM");
    ::unsetenv("JOB_CLOSE_STDERR");
    ::execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  ::setpgid(job, job);
  std::printf("job %d\r\n", static_cast<int>(job));
  std::fflush(stdout);
  for (;;) {
    int status = 0;
    if (::waitpid(job, &status, WUNTRACED) < 0) return 2;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) {
      ::signal(WTERMSIG(status), SIG_DFL);
      ::raise(WTERMSIG(status));
      return 128 + WTERMSIG(status);
    }
  }
}
