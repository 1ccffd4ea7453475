// "The run ends with status N", checked the same way for every way a test runs the program.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <optional>
#include <string>

#include "support/tmux_terminal.h"

namespace testing_support {

// Success when the program exited with `status`; otherwise how it ended, or that it had not.
// `ending` as TmuxTerminal and WindowSession report it.
inline ::testing::AssertionResult exited_with(const std::optional<Ending>& ending, int status) {
  if (!ending) return ::testing::AssertionFailure() << "the program had not ended";
  if (ending->signal != 0) {
    return ::testing::AssertionFailure() << "the program was ended by signal " << ending->signal;
  }
  if (ending->status != status) {
    return ::testing::AssertionFailure()
           << "the program exited with status " << ending->status << ", not " << status;
  }
  return ::testing::AssertionSuccess();
}

// The same for a wait status, as PtySession::wait_exit gives it (-1: not ended).
inline ::testing::AssertionResult exited_with(int wait_status, int status) {
  if (wait_status == -1) return exited_with(std::nullopt, status);
  if (WIFSIGNALED(wait_status)) return exited_with(Ending{-1, WTERMSIG(wait_status)}, status);
  if (!WIFEXITED(wait_status)) {
    return ::testing::AssertionFailure() << "wait status " << wait_status << " is no ending";
  }
  return exited_with(Ending{WEXITSTATUS(wait_status), 0}, status);
}

// Waits up to `timeout` for the run to end, then checks that it exited with `status`.
template <class Run>
::testing::AssertionResult ends_with_status(Run& run, int status,
                                            std::chrono::milliseconds timeout) {
  return exited_with(run.wait_exit(timeout), status);
}

}  // namespace testing_support
