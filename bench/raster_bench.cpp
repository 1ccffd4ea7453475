// Measures the shared rasteriser: the time to draw a whole 720 x 400 screen from its cells,
// and one cell alone, against a plain copy of the 1.15 MB it writes; and the picture placed in
// a drawable area: scaled twice, or shrunk by averaging into areas smaller than the screen.
// Prints one "name value unit" line a figure.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "console/raster/placement.h"
#include "console/raster/rasteriser.h"

namespace {

using console::raster::kScreenHeight;
using console::raster::kScreenWidth;

// Nanoseconds of one call, the median of `runs` calls.
template <class Draw>
double median_ns(int runs, Draw draw) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    draw();
    times.push_back(
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
  }
  std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
  return times[runs / 2];
}

}  // namespace

int main() {
  // Every code and attribute, so no cell is cheaper than another by luck.
  console::TextScreen screen;
  for (int i = 0; i < console::kCells; ++i) {
    screen.cells[i] = {static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i * 13)};
  }
  const console::Frame frame{screen, 40, 12, console::CursorShape{6, 7, true}};
  std::vector<std::uint32_t> pixels(kScreenWidth * kScreenHeight);
  std::vector<std::uint32_t> copy(pixels.size());
  volatile std::uint32_t sink = 0;

  const double shown = median_ns(501, [&] {
    console::raster::rasterise(frame, {true, true}, pixels);
    sink = sink + pixels[12345];
  });
  const double hidden = median_ns(501, [&] {
    console::raster::rasterise(frame, {false, false}, pixels);
    sink = sink + pixels[12345];
  });
  const double copied = median_ns(501, [&] {
    std::copy(pixels.begin(), pixels.end(), copy.begin());
    sink = sink + copy[12345];
  });
  // One cell is too quick for the clock: the cells of one text row, one after the other, the
  // cursor's among them, as a presentation of changed cells draws them.
  constexpr int kCellsTimed = console::kColumns;
  const double row_of_cells = median_ns(501, [&] {
    for (int column = 1; column <= kCellsTimed; ++column)
      console::raster::rasterise_cell(frame, {true, true}, column, 12, pixels);
    sink = sink + pixels[12345];
  });
  std::printf("rasterise_full_screen %.1f us\n", shown / 1000);
  std::printf("rasterise_full_screen_blink_hidden %.1f us\n", hidden / 1000);
  std::printf("rasterise_pixel_rate %.0f Mpixel/s\n", kScreenWidth * kScreenHeight / shown * 1000);
  std::printf("plain_copy_of_the_pixels %.1f us\n", copied / 1000);
  std::printf("rasterise_over_copy %.2f ratio\n", shown / copied);
  std::printf("rasterise_cell %.1f ns\n", row_of_cells / kCellsTimed);

  // The whole picture into an area of each size, and one cell (its pixels, and those shared
  // with its neighbours when shrunk), as a present of a whole screen or of a changed cell.
  struct Size {
    const char* name;
    int width, height;
  };
  for (const Size& size :
       {Size{"1440x800", 1440, 800}, Size{"719x400", 719, 400}, Size{"640x480", 640, 480},
        Size{"360x200", 360, 200}, Size{"100x100", 100, 100}, Size{"1x1", 1, 1}}) {
    using console::raster::placement_in;
    const console::raster::Placement place = placement_in(size.width, size.height);
    std::vector<std::uint32_t> area(static_cast<std::size_t>(size.width) * size.height);
    const std::size_t pitch = static_cast<std::size_t>(size.width) * sizeof(std::uint32_t);
    const double whole = median_ns(201, [&] {
      console::raster::draw_placed(pixels, place, place.picture, area.data(), pitch);
      sink = sink + area[area.size() / 2];
    });
    const console::raster::PixelRect cell =
        place.area_of({39 * console::raster::kCellWidth, 11 * console::raster::kCellHeight,
                       console::raster::kCellWidth, console::raster::kCellHeight});
    const double one = median_ns(2001, [&] {
      console::raster::draw_placed(pixels, place, cell, area.data(), pitch);
      sink = sink + area[area.size() / 2];
    });
    std::printf("place_full_screen_%s %.1f us\n", size.name, whole / 1000);
    std::printf("place_one_cell_%s %.2f us\n", size.name, one / 1000);
  }
  return 0;
}
