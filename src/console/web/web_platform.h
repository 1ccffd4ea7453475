// The browser presentation: the cell screen as VGA text-mode pixels in the page's canvas, and the
// keys the page forwards.
#pragma once

#include <cstdint>
#include <vector>

#include "console/host/host.h"
#include "console/platform.h"
#include "console/web/page_bridge.h"
#include "console/window/rasteriser.h"
#include "console/window/redraw_tracker.h"

namespace console::web {

// Runs on the program thread, a thread of its own in the page: the page's main thread only draws
// the newest frame published and forwards keys. A show rasterises the cells that changed, as the
// window does, and publishes the whole picture in the bridge's back frame; the page draws it on
// its next animation frame. The environment is the page's (its query string), set before main.
class WebPlatform final : public host::Host {
 public:
  WebPlatform();
  ~WebPlatform() override;
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  void bell() override;
  // From now on every frame is drawn in the visible half of each blink: the program is ending,
  // and its last frame stays on the page, cursor and all, with nothing left to blink it.
  void stand_still() { standing_still_ = true; }

 private:
  void show(const Frame& frame, const Changes& changes) override;
  void service() override;
  void sleep_until(std::uint64_t deadline_ns, bool for_key) override;
  bool wants_present() const override;
  void come_back() override { redraw_.redraw_all(); }

  void publish(const Frame& frame, window::Phases phases);

  PageBridge& bridge_;
  bool standing_still_ = false;
  std::uint32_t published_ = 0;

  // What the page is given, as rasterised, and what that picture shows besides its cells.
  std::vector<std::uint32_t> pixels_;
  window::RedrawTracker redraw_;
  std::vector<std::uint16_t> damaged_;
};

}  // namespace console::web
