#include "console/terminal/stderr_handoff.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string_view>

#include "console/host/write_all.h"

namespace console::terminal {

namespace {

// An unnamed file: in memory where the system allows, else unlinked at once in /tmp.
int open_holding_file() {
  int fd = ::memfd_create("talvik-stderr", MFD_CLOEXEC);
  if (fd < 0) fd = ::open("/tmp", O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
  return fd;
}

}  // namespace

void StderrHandoff::divert() {
  saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  held_ = open_holding_file();
  const int target = held_ >= 0 ? held_ : ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (target >= 0) {
    ::dup2(target, STDERR_FILENO);
    if (target != held_) ::close(target);
  }
}

StderrHandoff::~StderrHandoff() {
  if (saved_ >= 0) {
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  if (held_ < 0) return;
  char buffer[4096];
  ssize_t n = 0;
  for (off_t at = 0; (n = ::pread(held_, buffer, sizeof buffer, at)) > 0; at += n) {
    host::write_all(STDERR_FILENO, std::string_view(buffer, static_cast<std::size_t>(n)));
  }
  ::close(held_);
}

}  // namespace console::terminal
