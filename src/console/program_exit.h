// Ending the run from deep inside: thrown, caught at the program entry, which cleans up.
#pragma once

namespace console {

struct ProgramExit {
  int status;      // exit status of the process
  int signal = 0;  // when the end was asked for by a signal, that signal (re-raised at the end)
};

}  // namespace console
