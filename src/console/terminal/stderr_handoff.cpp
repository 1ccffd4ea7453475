#include "console/terminal/stderr_handoff.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace console::terminal {

namespace {

std::string log_path() {
  std::string dir;
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state) {
    dir = state;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    dir = std::string(home) + "/.local/state";
  } else {
    return {};
  }
  ::mkdir(dir.c_str(), 0700);
  dir += "/talvik";
  ::mkdir(dir.c_str(), 0700);
  return dir + "/talvik.log";
}

}  // namespace

void StderrHandoff::divert() {
  saved_ = ::dup(STDERR_FILENO);
  int log = -1;
  if (std::string path = log_path(); !path.empty()) {
    log = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
  }
  if (log < 0) log = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (log >= 0) {
    ::dup2(log, STDERR_FILENO);
    ::close(log);
  }
}

StderrHandoff::~StderrHandoff() {
  if (saved_ >= 0) {
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
}

}  // namespace console::terminal
