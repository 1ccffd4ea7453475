// The browser presentation: the cell screen as VGA text-mode pixels in the page's canvas, and the
// keys the page forwards.
#pragma once

#include <cstdint>
#include <thread>
#include <vector>

#include "console/host/key_queue.h"
#include "console/platform.h"
#include "console/web/page_bridge.h"
#include "console/window/rasteriser.h"

namespace console::web {

// Runs on the program thread, a thread of its own in the page (the page's main thread only draws
// the newest frame and forwards keys). show() rasterises into the bridge's back frame and
// publishes it; the page draws it on its next animation frame.
class WebPlatform final : public Platform {
 public:
  WebPlatform();
  ~WebPlatform() override;
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  std::uint16_t tick_count() override;
  const std::atomic<std::uint16_t>* tick_counter() override;
  std::uint64_t monotonic_ns() override;
  bool keystroke_waiting() override;
  KeyStroke wait_keystroke() override;
  bool take_break_request() override;
  Date date() override;
  Time time() override;
  const char* const* environment() override;
  void bell() override;
  void present(const Frame& frame, bool changed) override;

 private:
  void service();
  void show();
  bool phase_changed(std::uint64_t now) const;
  // Waits without spinning until a key is put or `deadline_ns` passes.
  void sleep_until(std::uint64_t deadline_ns);

  std::atomic<bool> ticking_{true};
  std::thread ticker_;
  host::KeyQueue keys_;
  PageBridge& bridge_;
  TextScreen screen_{};
  int cursor_column_ = 1, cursor_row_ = 1;
  CursorShape cursor_shape_{1, 0, false};
  bool has_blink_ = false;
  window::Phases shown_phases_{};
  std::uint32_t published_ = 0;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace console::web
