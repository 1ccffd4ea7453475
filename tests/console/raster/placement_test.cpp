// Where the picture lies in a drawable area of any size, which cell a point of it is over, and
// the picture drawn there, scaled or shrunk.
#include "console/raster/placement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/platform.h"
#include "console/raster/rasteriser.h"

namespace console::raster {
namespace {

constexpr std::uint32_t kUntouched = 0xDEADBEEF;

std::string size_name(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// A drawable area of its own size, every pixel kUntouched until drawn.
struct Area {
  int width, height;
  std::vector<std::uint32_t> pixels;
  Area(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, kUntouched) {}
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  void draw(const std::vector<std::uint32_t>& picture, const Placement& place,
            const PixelRect& area) {
    draw_placed(picture, place, area, pixels.data(), static_cast<std::size_t>(width) * 4);
  }
};

// Every cell in a colour of its own, all four bytes of the word used: column and row in the low
// bytes, and a bright or dark pixel pattern inside each cell besides.
std::vector<std::uint32_t> cell_picture() {
  std::vector<std::uint32_t> picture(kScreenWidth * kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const std::uint32_t column = x / kCellWidth + 1, row = y / kCellHeight + 1;
      const std::uint32_t dots = (x + y) % 3 == 0 ? 0xF0 : 0x10;
      picture[y * kScreenWidth + x] = dots << 24 | (row * 9) << 16 | row << 8 | column;
    }
  }
  return picture;
}

TEST(Placement, ThePictureIsScaledByWholeNumbersOrShrunkWithItsShapeKept) {
  struct Case {
    int width, height;
    PixelRect picture;
    int scale;
  };
  const Case cases[] = {
      {720, 400, {0, 0, 720, 400}, 1},
      {1439, 799, {359, 199, 720, 400}, 1},
      {1440, 800, {0, 0, 1440, 800}, 2},
      {1600, 1000, {80, 100, 1440, 800}, 2},
      {4000, 3000, {200, 500, 3600, 2000}, 5},
      // Smaller than the picture either way: as large as fits, the other side rounded.
      {719, 400, {0, 0, 719, 399}, 0},
      {720, 399, {1, 0, 718, 399}, 0},
      {640, 480, {0, 62, 640, 356}, 0},
      {100, 100, {0, 22, 100, 56}, 0},
      {720, 1, {359, 0, 2, 1}, 0},
      {1, 400, {0, 199, 1, 1}, 0},
      {1, 1, {0, 0, 1, 1}, 0},
      {0, 400, {0, 0, 0, 0}, 0},
      {-5, -5, {0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(size_name(c.width, c.height));
    const Placement place = placement_in(c.width, c.height);
    EXPECT_EQ(place.picture.x, c.picture.x);
    EXPECT_EQ(place.picture.y, c.picture.y);
    EXPECT_EQ(place.picture.width, c.picture.width);
    EXPECT_EQ(place.picture.height, c.picture.height);
    EXPECT_EQ(place.scale(), c.scale);
  }
}

TEST(Placement, PointsOfTheAreaAreCellsOfThePicture) {
  struct Case {
    int width, height;  // the area
    int x, y;           // a point in it
    int column, row;
  };
  const Case cases[] = {
      {720, 400, 0, 0, 1, 1},
      {720, 400, 8, 15, 1, 1},
      {720, 400, 9, 16, 2, 2},
      {720, 400, 719, 399, 80, 25},
      {1440, 800, 17, 31, 1, 1},
      {1440, 800, 18, 32, 2, 2},
      {1440, 800, 1439, 799, 80, 25},
      // Full screen on 1600 x 1000: twice, 80 pixels of black left and right, 100 above and below.
      {1600, 1000, 80, 100, 1, 1},
      {1600, 1000, 79, 99, 0, 0},
      {1600, 1000, 0, 0, -4, -3},
      {1600, 1000, 1519, 899, 80, 25},
      {1600, 1000, 1520, 900, 81, 26},
      // Shrunk: 360 x 200 is half, cells 4.5 x 8; 100 x 100 shows it 100 x 56 from row 22.
      {360, 200, 3, 7, 1, 1},
      {360, 200, 4, 8, 2, 2},  // its middle on the edge of columns 1 and 2
      {360, 200, 359, 199, 80, 25},
      {100, 100, 0, 21, 1, 0},
      {100, 100, 0, 22, 1, 1},
      {100, 100, 99, 77, 80, 25},
      {100, 100, 99, 78, 80, 26},
      {1, 1, 0, 0, 41, 13},  // the middle of the one pixel
      {0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const auto [column, row] = cell_at(placement_in(c.width, c.height), c.x, c.y);
    EXPECT_EQ(column, c.column) << size_name(c.width, c.height) << " at " << c.x << "," << c.y;
    EXPECT_EQ(row, c.row) << size_name(c.width, c.height) << " at " << c.x << "," << c.y;
  }
}

// A shrunk pixel is the weighted average of the picture under it, byte by byte: a picture of one
// colour stays that colour, a fine checkerboard turns to its grey, and one pixel holds the mean
// of the whole picture.
TEST(Placement, AShrunkPixelIsTheAverageOfThePictureUnderIt) {
  std::vector<std::uint32_t> flat(kScreenWidth * kScreenHeight, 0x8040C0FF);
  std::vector<std::uint32_t> checks(flat.size());
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      checks[y * kScreenWidth + x] = (x + y) % 2 == 0 ? 0xFFFFFFFF : 0x00000000;
    }
  }
  for (const auto& [width, height] : {std::pair{719, 399}, {640, 480}, {100, 100}, {3, 7}}) {
    SCOPED_TRACE(size_name(width, height));
    const Placement place = placement_in(width, height);
    Area area(width, height);
    area.draw(flat, place, place.picture);
    for (int y = place.picture.y; y < place.picture.y + place.picture.height; ++y) {
      for (int x = place.picture.x; x < place.picture.x + place.picture.width; ++x) {
        ASSERT_EQ(area.at(x, y), 0x8040C0FFu) << x << "," << y;
      }
    }
  }
  // At exactly half, each pixel is two white and two black: 7F.8 rounds up.
  Area half(360, 200);
  half.draw(checks, placement_in(360, 200), {0, 0, 360, 200});
  for (std::uint32_t pixel : half.pixels) ASSERT_EQ(pixel, 0x80808080u);

  const std::vector<std::uint32_t> picture = cell_picture();
  std::uint64_t sums[4] = {};
  for (std::uint32_t pixel : picture) {
    for (int byte = 0; byte < 4; ++byte) sums[byte] += (pixel >> (8 * byte)) & 0xFF;
  }
  Area one(1, 1);
  one.draw(picture, placement_in(1, 1), {0, 0, 1, 1});
  for (int byte = 0; byte < 4; ++byte) {
    const std::uint64_t mean = (sums[byte] + picture.size() / 2) / picture.size();
    EXPECT_EQ((one.at(0, 0) >> (8 * byte)) & 0xFF, mean) << "byte " << byte;
  }
}

// What a presentation does for changed cells: draw the area of those cells over what it drew
// before. That must leave the same pixels as drawing the new picture whole, at every size, and
// touch no pixel outside the picture's place.
TEST(Placement, DrawingTheAreaOfChangedCellsIsDrawingTheWholePicture) {
  const std::vector<std::uint32_t> before = cell_picture();
  std::vector<std::uint32_t> after = before;
  struct Part {
    int column, row, count;  // cells changed on one row
  };
  const Part parts[] = {{1, 1, 1}, {80, 25, 1}, {37, 12, 5}, {1, 13, 80}};
  for (const Part& part : parts) {
    for (int y = (part.row - 1) * kCellHeight; y < part.row * kCellHeight; ++y) {
      for (int x = (part.column - 1) * kCellWidth; x < (part.column - 1 + part.count) * kCellWidth;
           ++x) {
        after[y * kScreenWidth + x] ^= 0x5A5A5A5A;
      }
    }
  }
  for (const auto& [width, height] : {std::pair{720, 400},
                                      {1000, 700},
                                      {1440, 800},
                                      {1600, 1000},
                                      {719, 400},
                                      {720, 399},
                                      {640, 480},
                                      {100, 100},
                                      {1, 1}}) {
    SCOPED_TRACE(size_name(width, height));
    const Placement place = placement_in(width, height);
    Area whole(width, height), updated(width, height);
    whole.draw(after, place, {0, 0, width, height});
    updated.draw(before, place, place.picture);
    for (const Part& part : parts) {
      updated.draw(after, place,
                   place.area_of({(part.column - 1) * kCellWidth, (part.row - 1) * kCellHeight,
                                  part.count * kCellWidth, kCellHeight}));
    }
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const PixelRect& p = place.picture;
        const bool inside = x >= p.x && y >= p.y && x < p.x + p.width && y < p.y + p.height;
        ASSERT_EQ(updated.at(x, y), whole.at(x, y)) << x << "," << y;
        ASSERT_EQ(whole.at(x, y) == kUntouched, !inside) << x << "," << y;
      }
    }
  }
}

// A click goes to the cell the user sees under the pointer: wherever a pixel shows one cell
// (nearly) alone, cell_at names that cell.
TEST(Placement, APixelShowingOneCellIsThatCell) {
  // Three levels a column and ten a row apart, so that a pixel on a cell's edge shows as a blend
  // unless nearly all of it is one cell.
  std::vector<std::uint32_t> picture(kScreenWidth * kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      picture[y * kScreenWidth + x] = (y / kCellHeight + 1) * 10 << 8 | (x / kCellWidth + 1) * 3;
    }
  }
  for (const auto& [width, height] :
       {std::pair{1440, 800}, {719, 400}, {720, 399}, {640, 480}, {361, 201}, {250, 139}}) {
    SCOPED_TRACE(size_name(width, height));
    const Placement place = placement_in(width, height);
    Area area(width, height);
    area.draw(picture, place, place.picture);
    int pure = 0;
    for (int y = place.picture.y; y < place.picture.y + place.picture.height; ++y) {
      for (int x = place.picture.x; x < place.picture.x + place.picture.width; ++x) {
        const int across = static_cast<int>(area.at(x, y) & 0xFF);
        const int down = static_cast<int>(area.at(x, y) >> 8);
        if (across % 3 != 0 || down % 10 != 0) continue;  // a blend of neighbours
        const int column = across / 3, row = down / 10;
        ++pure;
        ASSERT_EQ(cell_at(place, x, y), std::pair(column, row)) << x << "," << y;
      }
    }
    EXPECT_GT(pure, place.picture.width * place.picture.height / 3);
  }
}

}  // namespace
}  // namespace console::raster
