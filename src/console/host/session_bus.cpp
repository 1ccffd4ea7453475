#include "console/host/session_bus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace console::host {
namespace {

bool set_and_not_empty(const char* value) { return value != nullptr && *value != '\0'; }

// libdbus's own place for the session's bus, tried when the variable names none.
bool runtime_folder_has_a_bus() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!set_and_not_empty(runtime)) return false;
  struct stat info {};
  return ::stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

void prevent_session_bus_launch() {
  if (set_and_not_empty(std::getenv(kSessionBusVariable)) || runtime_folder_has_a_bus()) return;
  ::setenv(kSessionBusVariable, kNoSessionBus, 1);
}

}  // namespace console::host
