/*
 * Loops over `write`, dropping the accepted bytes from the front of the view until none are left;
 * an empty buffer succeeds without a call.
 */
#include "console/host/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace console::host {

bool write_all(int fd, std::string_view bytes, const std::function<void()>& when_full) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && when_full) {
      when_full();
    } else {
      // A write that returns 0 ends here too, so the loop cannot spin on it.
      return false;
    }
  }
  return true;
}

}  // namespace console::host
