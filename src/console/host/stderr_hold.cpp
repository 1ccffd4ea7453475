/*
 * The constructor puts a holding file in place of descriptor 2, and the destructor reverses that,
 * then appends the file's contents to the caller's string, which must outlive the object.
 */
#include "console/host/stderr_hold.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace console::host {
namespace {

int open_holding_file() {
  int fd = ::memfd_create("talvik-sound-log", MFD_CLOEXEC);
  if (fd < 0) fd = ::open("/tmp", O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
  return fd;
}

}  // namespace

StderrHold::StderrHold(std::string* kept) : kept_(kept) {
  if (kept_ == nullptr) return;
  held_ = open_holding_file();
  if (held_ < 0) return;
  std::fflush(stderr);
  // The copy is numbered 3 or higher, so it never fills a standard descriptor that happens to be
  // closed.
  saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (saved_ < 0 || ::dup2(held_, STDERR_FILENO) < 0) {
    if (saved_ >= 0) ::close(saved_);
    ::close(held_);
    saved_ = held_ = -1;
  }
}

StderrHold::~StderrHold() {
  if (held_ < 0) return;
  std::fflush(stderr);
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
  char buffer[4096];
  ssize_t n = 0;
  for (off_t at = 0;; at += n) {
    n = ::pread(held_, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) {
      // Zero keeps the loop's step from moving the offset back by one before the retry.
      n = 0;
      continue;
    }
    if (n <= 0) break;
    kept_->append(buffer, static_cast<std::size_t>(n));
    if (kept_->size() > kMaxKept) kept_->erase(0, kept_->size() - kMaxKept);
  }
  ::close(held_);
}

}  // namespace console::host
