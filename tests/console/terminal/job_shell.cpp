// Starts a program the way a shell with job control does, so Ctrl-Z can stop it: in a process
// group of its own, in the terminal's foreground, its parent staying in the same session.
// The program is named by JOB_PROGRAM; JOB_CLOSE_STDERR=1 starts it with standard error closed.
// Prints "job PID" first, then waits while the job stops and continues, and ends as it ends.
// SIGUSR1 asks it to do what a shell does when a parent in the job's group (make, sh) stops on
// Ctrl-Z before the program does: take the terminal back at once, then stop the job. SIGUSR2
// asks for `fg`: the terminal to the job again, and SIGCONT.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

volatile sig_atomic_t g_request = 0;

void on_request(int sig) { g_request = sig; }

}  // namespace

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
  struct sigaction request {};
  request.sa_handler = on_request;
  sigemptyset(&request.sa_mask);
  ::sigaction(SIGUSR1, &request, nullptr);  // no SA_RESTART: the wait returns to act on it
  ::sigaction(SIGUSR2, &request, nullptr);
  std::printf("job %d\r\n", static_cast<int>(job));
  std::fflush(stdout);
  for (;;) {
    int status = 0;
    if (::waitpid(job, &status, WUNTRACED) < 0) {
      if (errno != EINTR) return 2;
      const int asked = g_request;
      g_request = 0;
      if (asked == SIGUSR1) {
        ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
        ::killpg(job, SIGTSTP);
      } else if (asked == SIGUSR2) {
        ::tcsetpgrp(STDIN_FILENO, job);
        ::killpg(job, SIGCONT);
      }
      continue;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) {
      ::signal(WTERMSIG(status), SIG_DFL);
      ::raise(WTERMSIG(status));
      return 128 + WTERMSIG(status);
    }
  }
}
