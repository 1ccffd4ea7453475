/*
 * Starts a body on its own thread and ends it through a waker.
 */
#include <utility>

#include "console/host/signals.h"
#include "console/host/waker.h"

namespace console::host {

bool StoppableThread::start(std::function<void(const Waker& stop)> body) {
  if (!ok() || running()) return false;
  thread_ = std::thread([this, body = std::move(body)] {
    block_asynchronous_signals();
    body(stop_);
  });
  return true;
}

void StoppableThread::stop() {
  if (!running()) return;
  stop_.wake();
  thread_.join();
  // Only after the join: drained sooner, the body could miss the request.
  stop_.drain();
}

}  // namespace console::host
