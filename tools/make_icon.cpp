// Writes the program's icon (console/raster/icon.h, which the window also shows) as a PNG, for
// the desktop's menus.
//
//   talvik_make_icon SIZE FILE.png            writes the icon
//   talvik_make_icon --check SIZE FILE.png    status 1 when FILE.png is not what it would write
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/raster/icon.h"
#include "tools/png_file.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: talvik_make_icon [--check] SIZE FILE.png  (SIZE 16 to 1024)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  const bool check = tools::take_check_option(argc, argv, arg);
  if (argc - arg != 2) return usage();
  char* end = nullptr;
  const long size = std::strtol(argv[arg], &end, 10);
  if (*end != '\0' || size < 16 || size > 1024) return usage();
  const std::string path = argv[arg + 1];

  return tools::write_or_check("talvik_make_icon", path,
                               tools::Image{static_cast<int>(size), static_cast<int>(size),
                                            console::raster::draw_icon(static_cast<int>(size))},
                               check, "talvik_icons");
}
