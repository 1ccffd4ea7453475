// Writes the program's icon (console/raster/icon.h, which the window also shows) as a PNG, for
// the desktop's menus; or, padded, for the places that cut an icon to a shape of their own (a
// phone's home screen, a web app's maskable icon).
//
//   talvik_make_icon SIZE FILE.png                     writes the icon
//   talvik_make_icon --padded SIZE FILE.png            the icon within the middle 60 %, on black
//   talvik_make_icon --check [--padded] SIZE FILE.png  status 1 when FILE.png is not what it would
//                                                      write
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/raster/icon.h"
#include "tools/png_file.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: talvik_make_icon [--check] [--padded] SIZE FILE.png  (SIZE 16 to 1024)\n");
  return 2;
}

// A shape cut out of the icon keeps the circle in its middle, four fifths of its width across: the
// icon's square (with its bezel's corners) stands within it at 60 %, on the page's black.
constexpr int kPaddedPercent = 60;

std::vector<std::uint32_t> padded_icon(int size) {
  const int inner = size * kPaddedPercent / 100;
  const int margin = (size - inner) / 2;
  const std::vector<std::uint32_t> icon = console::raster::draw_icon(inner);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(size) * size, 0xFF000000u);
  for (int y = 0; y < inner; ++y) {
    for (int x = 0; x < inner; ++x) {
      const std::uint32_t pixel = icon[static_cast<std::size_t>(y) * inner + x];
      const std::uint32_t alpha = pixel >> 24;
      // Over black: each channel times the pixel's opacity.
      std::uint32_t blended = 0xFF000000u;
      for (const int shift : {0, 8, 16}) {
        const std::uint32_t channel = (pixel >> shift) & 0xFF;
        blended |= ((channel * alpha + 127) / 255) << shift;
      }
      out[static_cast<std::size_t>(y + margin) * size + x + margin] = blended;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  const bool check = tools::take_check_option(argc, argv, arg);
  const bool padded = arg < argc && std::strcmp(argv[arg], "--padded") == 0;
  if (padded) ++arg;
  if (argc - arg != 2) return usage();
  char* end = nullptr;
  const long size = std::strtol(argv[arg], &end, 10);
  if (*end != '\0' || size < 16 || size > 1024) return usage();
  const std::string path = argv[arg + 1];
  const int side = static_cast<int>(size);

  return tools::write_or_check(
      "talvik_make_icon", path,
      tools::Image{side, side, padded ? padded_icon(side) : console::raster::draw_icon(side)},
      check, "talvik_icons");
}
