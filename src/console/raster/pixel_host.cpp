/*
 * Draws a frame into `screen_` and puts it out only if that drew something, and ends sleeps early
 * enough for the screen's own next turn.
 */
#include "console/raster/pixel_host.h"

#include <algorithm>

#include "console/host/system_clock.h"

namespace console::raster {

void PixelHost::show(const Frame& frame, const Changes& changes) {
  const std::uint64_t started = host::monotonic_ns();
  const PixelScreen::Drawn drawn = screen_.draw(frame, changes, started);
  if (drawn != PixelScreen::Drawn::kNothing) put_out(frame, drawn, started);
}

std::uint64_t PixelHost::sleep_ns_until(std::uint64_t deadline_ns) const {
  const std::uint64_t now = host::monotonic_ns();
  const std::uint64_t until = std::min(deadline_ns, screen_.next_turn_ns(now));
  // The times are unsigned, so subtracting a later `now` would wrap to an enormous sleep.
  return until > now ? until - now : 0;
}

bool PixelHost::wants_present() const { return screen_.wants_present(host::monotonic_ns()); }

}  // namespace console::raster
