// A presentation that shows the pixel screen (the window, the page): the hooks of host::Host that
// follow from the picture, written once. What remains to it is how it puts the pixels out, how it
// takes its keys (service) and how it sleeps (sleep_until, for at most sleep_ns_until).
#pragma once

#include <cstdint>

#include "console/host/host.h"
#include "console/platform.h"
#include "console/raster/pixel_screen.h"

namespace console::raster {

class PixelHost : public host::Host {
 protected:
  explicit PixelHost(PixelFormat format) : screen_(format) {}

  const PixelScreen& screen() const { return screen_; }
  PixelScreen& screen() { return screen_; }

  // Puts out what the draw of `frame` changed: every pixel (kAll), or the cells named by
  // screen().damaged() (kCells); never called for kNothing. `started_ns`: when the show began, on
  // the monotonic clock, the draw included.
  virtual void put_out(const Frame& frame, PixelScreen::Drawn drawn, std::uint64_t started_ns) = 0;

  // How long a sleep until `deadline_ns` may last from now: to the next blink turn at most; 0
  // when there is no time to sleep.
  std::uint64_t sleep_ns_until(std::uint64_t deadline_ns) const;

 private:
  void show(const Frame& frame, const Changes& changes) final;
  bool wants_present() const final;
  void come_back() override { screen_.redraw_all(); }

  PixelScreen screen_;
};

}  // namespace console::raster
