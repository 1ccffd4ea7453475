// The program's icon: a PC text screen with a header bar and a framed menu box on a shaded
// backdrop, in the VGA colours, drawn at any size from 16 pixels up.
#pragma once

#include <cstdint>
#include <vector>

namespace console::raster {

// The icon of `size` x `size` pixels, 0xAARRGGBB row-major, transparent around its rounded bezel.
// Shapes are laid out on a 48-unit grid and sampled at each pixel's centre, so every size is
// drawn from the same layout with hard edges; from 128 pixels up the header bar also carries the
// name in the window's own font.
std::vector<std::uint32_t> draw_icon(int size);

}  // namespace console::raster
