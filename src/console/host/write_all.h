// Writing a whole buffer to a file descriptor, past interruptions and short writes.
#pragma once

#include <functional>
#include <string_view>

namespace console::host {

// Writes all of `bytes` to `fd`, trying again when a signal interrupts. When `fd` would block,
// `when_full` is called (to let the other end read, say) and the write is tried again; with
// none, writing stops there. False when not everything was written: the other end is gone, or
// full with nothing to wait on.
bool write_all(int fd, std::string_view bytes, const std::function<void()>& when_full = {});

}  // namespace console::host
