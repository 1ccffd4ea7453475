/*
 * On destruction ends the hold first, so that the held text reaches the original stderr.
 */
#include "console/terminal/stderr_handoff.h"

#include <unistd.h>

#include "console/host/write_all.h"

namespace console::terminal {

StderrHandoff::~StderrHandoff() {
  hold_.reset();
  host::write_all(STDERR_FILENO, held_);
}

}  // namespace console::terminal
