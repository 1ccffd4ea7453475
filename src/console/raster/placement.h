// Where the 720 x 400 picture lies in a pixel presentation's drawable area, which cell a point of
// that area is over, and the picture drawn there: scaled up by whole numbers, or shrunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

namespace console::raster {

// A rectangle of pixels; empty when either side is 0 or less.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
};

// The picture's rectangle in a drawable area, centred, black around it. An area that holds the
// whole picture shows it at the largest whole scale that fits, each of its pixels a square block;
// a smaller area shows it shrunk, as large as fits with its shape kept (at least one pixel each
// way). An empty area places nothing.
struct Placement {
  PixelRect picture;

  // The whole-number scale; 0 when the picture is shrunk or nothing is placed.
  int scale() const;
  // The pixels of the drawable area that show any of the picture's own pixels in `part`: the
  // whole blocks of a scaled picture, and for a shrunk one every pixel that covers some of them.
  PixelRect area_of(const PixelRect& part) const;
};

Placement placement_in(int width, int height);

// The cell (column, row, 1-based) under the middle of a pixel of the drawable area the picture
// was placed in; beyond 1-80 and 1-25 in the black around the picture. The cells' edges are
// draw_placed's.
std::pair<int, int> cell_at(const Placement& place, int x, int y);

// Draws `area` of the drawable area (its own coordinates; what lies outside the picture's
// rectangle is left alone) as `place` shows `picture`, the 720 x 400 pixels row-major. Scaled,
// each pixel is copied into its block. Shrunk, each pixel of the area is the average of the
// picture's pixels under it, weighted by how much of each it covers: the colours are kept on
// the whole, so that a line thinner than a pixel still shows, lighter, rather than coming and
// going with the size. Each byte of a word is averaged on its own, so any order of the colours'
// bytes will do. `to` is the drawable area's pixel (0, 0), its rows `pitch` bytes apart.
void draw_placed(std::span<const std::uint32_t> picture, const Placement& place,
                 const PixelRect& area, std::uint32_t* to, std::size_t pitch);

}  // namespace console::raster
