// An X server of our own (Xvfb) for tests and benches that need a display.
#pragma once

#include <sys/types.h>

#include <string>

namespace testing_support {

// Xvfb on a display number it picks itself, with a 1600 x 1000 screen (room for the 2x window)
// unless told another ("640x480x24": width, height and depth).
class XvfbServer {
 public:
  explicit XvfbServer(const std::string& screen = "1600x1000x24");
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // Empty when the server runs; otherwise why it could not be started.
  const std::string& failure() const { return failure_; }
  // ":N", once it runs.
  const std::string& display() const { return display_; }
  // The server's process, for a test to stop, continue or kill it (a server that is stopped
  // when this object ends is continued first).
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string failure_;
};

}  // namespace testing_support
