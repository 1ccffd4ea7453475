// The browser presentation: the cell screen as VGA text-mode pixels in the page's canvas, and the
// keys the page forwards.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "console/platform.h"
#include "console/raster/pixel_host.h"
#include "console/web/page_bridge.h"

namespace console::web {

// Runs on the program thread, a thread of its own in the page: the page's main thread only draws
// the newest frame published and forwards keys. A show draws the cells that changed into the pixel
// screen, kept in the canvas's byte order, and publishes a copy of the whole picture in the
// bridge's back frame; the page draws it on its next animation frame. The environment is the
// page's (its query string), set before main.
class WebPlatform final : public raster::PixelHost {
 public:
  WebPlatform();
  ~WebPlatform() override;

  void bell() override;
  // The place goes out with the next frame, so that the page names it as it shows it.
  void set_location(const Location& where) override;
  // The meaning goes out with the next frame too, as JSON text.
  void set_meaning(const ScreenMeaning& meaning) override;
  // From now on every frame is drawn in the visible half of each blink: the program is ending,
  // and its last frame stays on the page, cursor and all, with nothing left to blink it.
  void stand_still() { screen().stand_still(); }

 private:
  // The whole picture goes to the page at every draw.
  void put_out(const Frame& frame, raster::PixelScreen::Drawn /*drawn*/,
               std::uint64_t started_ns) override {
    publish(frame, started_ns);
  }
  void service() override;
  void sleep_until(std::uint64_t deadline_ns, bool for_key) override;
  std::optional<WaitMode> wanted_wait() override;
  bool reduced_motion() override;

  void publish(const Frame& frame, std::uint64_t started_ns);

  PageBridge& bridge_;
  std::uint32_t published_ = 0;
  std::uint32_t location_ = 0;
  std::array<char, PageFrame::kTitleBytes> title_{};
  std::uint32_t meaning_sequence_ = 0;
  std::string meaning_;
};

}  // namespace console::web
