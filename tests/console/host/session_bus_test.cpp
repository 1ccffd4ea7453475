// When the program names the session bus for itself: only when libdbus would launch one.
#include "console/host/session_bus.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "support/temp_folder.h"

namespace {

// The state of the environment before the call and the value the bus variable must have after it;
// a null in after means that it must stay unset.
struct BusCase {
  const char* what;
  const char* address;  // null: unset
  bool runtime_bus;     // a socket at $XDG_RUNTIME_DIR/bus
  const char* after;
};

TEST(SessionBus, OnlyAnUnnamedBusIsSetToOneThatCannotBeReached) {
  // A folder of the test's own stands in for the runtime directory, so a bus on the machine
  // running the test cannot change the outcome.
  testing_support::TempFolder runtime("talvik-runtime");
  const std::string socket_path = (runtime / "bus").string();
  const BusCase cases[] = {
      {"unset", nullptr, false, console::host::kNoSessionBus},
      {"empty", "", false, console::host::kNoSessionBus},
      {"named", "unix:path=/run/user/1000/bus", false, "unix:path=/run/user/1000/bus"},
      {"the session's own bus", nullptr, true, nullptr},
  };
  for (const BusCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case sets the variable afresh and removes the socket file, because closing a bound
    // socket leaves its file behind.
    c.address ? ::setenv(console::host::kSessionBusVariable, c.address, 1)
              : ::unsetenv(console::host::kSessionBusVariable);
    ::unlink(socket_path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // Binding creates the file. Nothing listens on it, so the expected result must not depend on a
    // connection being accepted.
    if (c.runtime_bus) {
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
      ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    console::host::prevent_session_bus_launch();
    const char* after = std::getenv(console::host::kSessionBusVariable);
    // getenv gives null only for an unset variable, which keeps unset apart from empty.
    if (c.after == nullptr) {
      EXPECT_EQ(after, nullptr);
    } else {
      ASSERT_NE(after, nullptr);
      EXPECT_STREQ(after, c.after);
    }
    ::close(fd);
  }
  ::unsetenv(console::host::kSessionBusVariable);
  ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
