#include "console/raster/placement.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "console/platform.h"
#include "console/raster/rasteriser.h"

namespace console::raster {

namespace {

// Rounds towards minus infinity, for offsets left of or above the picture.
long long floor_div(long long a, long long b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }
long long ceil_div(long long a, long long b) { return -floor_div(-a, b); }

PixelRect intersection(const PixelRect& a, const PixelRect& b) {
  const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.width, b.x + b.width);
  const int bottom = std::min(a.y + a.height, b.y + b.height);
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

std::uint32_t* row_at(std::uint32_t* to, std::size_t pitch, int y) {
  return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(to) +
                                          static_cast<std::size_t>(y) * pitch);
}

void draw_scaled(std::span<const std::uint32_t> picture, const Placement& place,
                 const PixelRect& area, std::uint32_t* to, std::size_t pitch) {
  const int scale = place.scale();
  const PixelRect& p = place.picture;
  int drawn_from = -1;  // the picture's row the last area row drawn shows
  for (int y = area.y; y < area.y + area.height; ++y) {
    std::uint32_t* out = row_at(to, pitch, y) + area.x;
    const int from_row = (y - p.y) / scale;
    if (from_row == drawn_from) {
      std::memcpy(out, row_at(to, pitch, y - 1) + area.x,
                  static_cast<std::size_t>(area.width) * sizeof(std::uint32_t));
      continue;
    }
    drawn_from = from_row;
    const std::uint32_t* from = picture.data() + static_cast<std::size_t>(from_row) * kScreenWidth;
    // The first block may be cut by the area's edge; the rest are whole but the last.
    int column = (area.x - p.x) / scale;
    int left_in_block = scale - (area.x - p.x) % scale;
    for (int i = 0; i < area.width;) {
      const int run = std::min(left_in_block, area.width - i);
      std::fill_n(out + i, run, from[column]);
      i += run;
      ++column;
      left_in_block = scale;
    }
  }
}

// How the picture's pixels along one axis fall into a shrunk pixel: the first picture pixel it
// covers and the weight of each, in 1/size of a picture pixel; a shrunk pixel's weights add up
// to the picture's size on that axis.
struct Spans {
  std::vector<int> first;
  std::vector<int> offset;  // of the pixel's first weight, with one more at the end
  std::vector<std::uint32_t> weight;
};

// Spans for the shrunk pixels [from, from + count) of a picture `source` long shown `size` long.
Spans spans_of(int from, int count, int source, int size) {
  Spans spans;
  for (int i = from; i < from + count; ++i) {
    // In units of 1/size of a picture pixel, the shrunk pixel i is [i * source, (i + 1) * source).
    const long long begin = static_cast<long long>(i) * source;
    const long long end = begin + source;
    spans.first.push_back(static_cast<int>(begin / size));
    spans.offset.push_back(static_cast<int>(spans.weight.size()));
    for (long long at = begin / size; at * size < end; ++at) {
      const long long covered = std::min(end, (at + 1) * size) - std::max(begin, at * size);
      spans.weight.push_back(static_cast<std::uint32_t>(covered));
    }
  }
  spans.offset.push_back(static_cast<int>(spans.weight.size()));
  return spans;
}

// Bytes 0 and 2 of a word, and bytes 1 and 3, each in a 32-bit lane of its own, so that one
// multiplication weighs two of them. A lane's sum stays below 255 x 720 x 400, well within it.
constexpr std::uint64_t lanes_even(std::uint32_t p) {
  return (p & 0xFFu) | (static_cast<std::uint64_t>(p & 0xFF0000u) << 16);
}
constexpr std::uint64_t lanes_odd(std::uint32_t p) {
  return ((p >> 8) & 0xFFu) | (static_cast<std::uint64_t>(p >> 24) << 32);
}

void draw_shrunk(std::span<const std::uint32_t> picture, const Placement& place,
                 const PixelRect& area, std::uint32_t* to, std::size_t pitch) {
  const PixelRect& p = place.picture;
  const Spans across = spans_of(area.x - p.x, area.width, kScreenWidth, p.width);
  const Spans down = spans_of(area.y - p.y, area.height, kScreenHeight, p.height);
  constexpr std::uint64_t kTotal = std::uint64_t{kScreenWidth} * kScreenHeight;
  const auto average = [](std::uint64_t lanes, int shift) {
    const std::uint64_t low = ((lanes & 0xFFFFFFFFu) + kTotal / 2) / kTotal;
    const std::uint64_t high = ((lanes >> 32) + kTotal / 2) / kTotal;
    return static_cast<std::uint32_t>(low << shift | high << (shift + 16));
  };
  for (int j = 0; j < area.height; ++j) {
    std::uint32_t* out = row_at(to, pitch, area.y + j) + area.x;
    for (int i = 0; i < area.width; ++i) {
      std::uint64_t even = 0, odd = 0;
      for (int v = down.offset[j]; v < down.offset[j + 1]; ++v) {
        const int row = down.first[j] + (v - down.offset[j]);
        const std::uint32_t* from =
            picture.data() + static_cast<std::size_t>(row) * kScreenWidth + across.first[i];
        const std::uint32_t* weights = across.weight.data() + across.offset[i];
        const int count = across.offset[i + 1] - across.offset[i];
        std::uint64_t row_even = 0, row_odd = 0;
        for (int k = 0; k < count; ++k) {
          row_even += lanes_even(from[k]) * weights[k];
          row_odd += lanes_odd(from[k]) * weights[k];
        }
        even += row_even * down.weight[v];
        odd += row_odd * down.weight[v];
      }
      out[i] = average(even, 0) | average(odd, 8);
    }
  }
}

}  // namespace

int Placement::scale() const {
  if (picture.width < kScreenWidth || picture.height < kScreenHeight) return 0;
  return picture.width / kScreenWidth;
}

PixelRect Placement::area_of(const PixelRect& part) const {
  if (picture.empty()) return {};
  const auto edge = [](int at, int offset, int size, int source, bool up) {
    const long long scaled = static_cast<long long>(at) * size;
    return offset + static_cast<int>(up ? ceil_div(scaled, source) : floor_div(scaled, source));
  };
  const int left = edge(part.x, picture.x, picture.width, kScreenWidth, false);
  const int top = edge(part.y, picture.y, picture.height, kScreenHeight, false);
  const int right = edge(part.x + part.width, picture.x, picture.width, kScreenWidth, true);
  const int bottom = edge(part.y + part.height, picture.y, picture.height, kScreenHeight, true);
  return intersection({left, top, right - left, bottom - top}, picture);
}

Placement placement_in(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  if (width >= kScreenWidth && height >= kScreenHeight) {
    const int scale = std::min(width / kScreenWidth, height / kScreenHeight);
    return {{(width - kScreenWidth * scale) / 2, (height - kScreenHeight * scale) / 2,
             kScreenWidth * scale, kScreenHeight * scale}};
  }
  // Shrunk: the side that limits is filled, the other rounded to the nearest pixel.
  int shown_width = width, shown_height = height;
  if (static_cast<long long>(width) * kScreenHeight <=
      static_cast<long long>(height) * kScreenWidth) {
    shown_height = std::max(1, (width * kScreenHeight + kScreenWidth / 2) / kScreenWidth);
  } else {
    shown_width = std::max(1, (height * kScreenWidth + kScreenHeight / 2) / kScreenHeight);
  }
  return {{(width - shown_width) / 2, (height - shown_height) / 2, shown_width, shown_height}};
}

std::pair<int, int> cell_at(const Placement& place, int x, int y) {
  const PixelRect& p = place.picture;
  if (p.empty()) return {0, 0};
  // The cell under the pixel's middle: for a shrunk picture, the one that shows most in a pixel
  // on a cell's edge; for a scaled one, the cell of its block.
  const auto cell = [](int offset, int count, int size) {
    return static_cast<int>(floor_div((2LL * offset + 1) * count, 2LL * size)) + 1;
  };
  return {cell(x - p.x, kColumns, p.width), cell(y - p.y, kRows, p.height)};
}

void draw_placed(std::span<const std::uint32_t> picture, const Placement& place,
                 const PixelRect& area, std::uint32_t* to, std::size_t pitch) {
  if (picture.size() < static_cast<std::size_t>(kScreenWidth) * kScreenHeight) {
    throw std::length_error("draw_placed: the picture is smaller than 720 x 400");
  }
  const PixelRect clipped = intersection(area, place.picture);
  if (clipped.empty()) return;
  if (place.scale() > 0) {
    draw_scaled(picture, place, clipped, to, pitch);
  } else {
    draw_shrunk(picture, place, clipped, to, pitch);
  }
}

}  // namespace console::raster
