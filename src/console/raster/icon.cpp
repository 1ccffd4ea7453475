/*
 * Paints an icon in one pass over its pixels, then letters the header bar when the icon is large
 * enough. `paint` turns each pixel's centre into coordinates on a 48-unit grid, and the function
 * given to it by `draw` picks the colour by laying shapes over one another, the later ones
 * winning. `draw_name` works in whole pixels instead and has to follow `paint`, which would
 * otherwise cover the letters.
 */
#include "console/raster/icon.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "console/raster/rasteriser.h"

namespace console::raster {

namespace {

constexpr double kGrid = 48.0;
constexpr std::uint32_t kClear = 0x00000000;

struct Rect {
  double left, top, right, bottom;
  bool contains(double x, double y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
  Rect inset(double by) const { return {left + by, top + by, right - by, bottom - by}; }
  Rect moved(double dx, double dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
};

// Inside `r` with its corners rounded off by `radius`.
bool in_rounded(const Rect& r, double radius, double x, double y) {
  if (!r.contains(x, y)) return false;
  // The clamp gives the nearest point of the rectangle shrunk by `radius`, so only near a corner
  // can the distance exceed it. For the bezel's top left corner that point is (5, 7): (1.5, 3.5)
  // lies 3.5 away on both axes, and 24.5 > 16 puts it outside. The rectangle must be at least
  // twice `radius` wide and high, or the clamp's bounds would cross.
  const double cx = std::clamp(x, r.left + radius, r.right - radius);
  const double cy = std::clamp(y, r.top + radius, r.bottom - radius);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

// Inside the band of `width` that runs `inset` in from the edge of `r`.
bool in_ring(const Rect& r, double inset, double width, double x, double y) {
  return r.inset(inset).contains(x, y) && !r.inset(inset + width).contains(x, y);
}

class Icon {
 public:
  explicit Icon(int size) : size_(size), pixels_(static_cast<std::size_t>(size) * size, kClear) {}

  void draw() {
    const Rect bezel{1, 3, 47, 45};
    const Rect screen = bezel.inset(2.5);
    const Rect header{screen.left, screen.top, screen.right, screen.top + 7};
    const Rect box{7, 15, 37, 38};
    // At 128 pixels 0.75 units are exactly 2 pixels; at 48 pixels 1 unit is exactly 1.
    const double line = size_ >= 128 ? 0.75 : 1.0;  // a frame line, in grid units

    // Each early return keeps the colour set so far, and a pixel outside the bezel keeps the
    // transparent value it started with.
    paint([&](double x, double y, std::uint32_t& out) {
      if (!in_rounded(bezel, 4, x, y)) return;
      out = vga_color(7);
      if (!in_rounded(screen, 1.5, x, y)) return;
      // The backdrop: the light shade character itself, tiled.
      out = in_shade(x, y) ? vga_color(8) : vga_color(0);
      if (header.contains(x, y)) out = vga_color(3);
      // The box's shadow: the box moved right and down, less the box itself, which leaves a strip
      // 2 units wide on the right and 1.5 high below.
      if (box.moved(2, 1.5).contains(x, y) && !box.contains(x, y)) out = vga_color(0);
      if (!box.contains(x, y)) return;
      out = vga_color(1);
      // With a line of 1 the rings' left sides cover x 8 to 9 and 10 to 11, with a gap of one unit
      // between them.
      if (in_ring(box, line, line, x, y) || in_ring(box, 3 * line, line, x, y)) out = vga_color(15);
      // Menu lines inside the frame; the second is the highlight bar.
      const Rect inner = box.inset(4 * line + 1);
      const double rows[] = {inner.top + 1, inner.top + 5, inner.top + 9, inner.top + 13};
      for (int i = 0; i < 4; ++i) {
        const Rect text{inner.left + 1, rows[i], inner.right - (i % 2 ? 3 : 7), rows[i] + 2};
        // The bar reaches one unit above and below its text, and comes before the text so that the
        // text shows over it.
        if (i == 1 && Rect{inner.left, rows[i] - 1, inner.right, rows[i] + 3}.contains(x, y))
          out = vga_color(2);
        if (text.contains(x, y)) out = vga_color(i == 1 ? 15 : 11);
      }
    });
    if (size_ >= 128) draw_name(header);
  }

  const std::vector<std::uint32_t>& pixels() const { return pixels_; }

 private:
  // The glyph of the light shade (B0h), each font pixel a square of `scale` pixels.
  bool in_shade(double x, double y) const {
    // Shade dots stay 1 pixel wide below size 192 and become 2 there, so the pattern keeps whole
    // pixels.
    const int scale = std::max(1, size_ / 96);
    // Undoes the conversion made in `paint`; the half pixel added there keeps a small rounding
    // error from landing in the neighbouring pixel.
    const int px = static_cast<int>(x * size_ / kGrid) / scale;
    const int py = static_cast<int>(y * size_ / kGrid) / scale;
    return glyph_rows(0xB0)[py % 16] & (0x80 >> (px % 8));
  }

  template <class Shade>
  void paint(Shade shade) {
    for (int py = 0; py < size_; ++py)
      for (int px = 0; px < size_; ++px)
        shade((px + 0.5) * kGrid / size_, (py + 0.5) * kGrid / size_, pixels_[py * size_ + px]);
  }

  // "TALVIK" in black on the header bar, each font pixel a whole square of pixels.
  void draw_name(const Rect& header) {
    const std::string name = "TALVIK";
    const double unit = size_ / kGrid;
    // At size 256 a unit is 5.33 pixels, so the 7-unit bar gives 7 * 5.33 / 16 * 0.95 = 2.2, cut
    // to 2: glyph cells 32 pixels high in a bar of about 37.
    const int scale =
        std::max(1, static_cast<int>(std::floor(header.bottom - header.top) * unit / 16.0 * 0.95));
    const int width = static_cast<int>(name.size()) * 8 * scale;
    const int left =
        static_cast<int>(std::lround((header.left + header.right) * unit / 2)) - width / 2;
    // Centred on the rows the letters ink, not on their 16-row cells.
    int ink_top = 16, ink_bottom = 0;
    for (const char ch : name) {
      const auto& rows = glyph_rows(static_cast<std::uint8_t>(ch));
      for (int gy = 0; gy < 16; ++gy)
        if (rows[gy]) ink_top = std::min(ink_top, gy), ink_bottom = std::max(ink_bottom, gy + 1);
    }
    // `ink_bottom` is one past the last inked row, so half the sum of the two is the middle of the
    // ink.
    const int top = static_cast<int>(std::lround((header.top + header.bottom) * unit / 2 -
                                                 (ink_top + ink_bottom) * scale / 2.0));
    for (std::size_t i = 0; i < name.size(); ++i) {
      const auto& rows = glyph_rows(static_cast<std::uint8_t>(name[i]));
      for (int gy = 0; gy < 16; ++gy)
        for (int gx = 0; gx < 8; ++gx) {
          if (!(rows[gy] & (0x80 >> gx))) continue;
          for (int sy = 0; sy < scale; ++sy)
            for (int sx = 0; sx < scale; ++sx) {
              const int x = left + (static_cast<int>(i) * 8 + gx) * scale + sx;
              const int y = top + gy * scale + sy;
              if (x >= 0 && x < size_ && y >= 0 && y < size_) pixels_[y * size_ + x] = vga_color(0);
            }
        }
    }
  }

  int size_;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace

std::vector<std::uint32_t> draw_icon(int size) {
  Icon icon(size);
  icon.draw();
  return icon.pixels();
}

}  // namespace console::raster
