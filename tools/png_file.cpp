/*
 * Moves pictures between memory and PNG files through libpng's simplified API, and compares a
 * drawn picture with a stored one. Pixels are held as 0xAARRGGBB words and turned into libpng's R,
 * G, B, A byte order, or back, just at the calls that write or read. write_or_check ties the rest
 * together: it either hands the image to write_png, or loads the file with read_png and passes
 * both pictures to first_difference. The helpers return their errors as text, and write_or_check
 * prints them and chooses the exit status.
 */
#include "tools/png_file.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace tools {
namespace {

bool opaque(std::span<const std::uint32_t> pixels) {
  return std::all_of(pixels.begin(), pixels.end(),
                     [](std::uint32_t p) { return (p >> 24) == 0xFF; });
}

// `out` needs room for four bytes with alpha, three without: 0xFF102030 becomes 10 20 30, then FF
// when alpha is kept.
void put_rgba(std::uint8_t* out, std::uint32_t pixel, bool alpha) {
  out[0] = static_cast<std::uint8_t>(pixel >> 16);
  out[1] = static_cast<std::uint8_t>(pixel >> 8);
  out[2] = static_cast<std::uint8_t>(pixel);
  if (alpha) out[3] = static_cast<std::uint8_t>(pixel >> 24);
}

}  // namespace

std::optional<std::string> write_png(const std::string& path, int width, int height,
                                     std::span<const std::uint32_t> pixels) {
  // The sign tests come first, and the cast makes the product a std::size_t, so large sizes do not
  // overflow int.
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height)
    return "the pixels do not make a " + std::to_string(width) + " x " + std::to_string(height) +
           " image";
  // One pixel with a top byte below 0xFF is enough to give the whole image an alpha channel.
  const bool alpha = !opaque(pixels);
  const int channels = alpha ? 4 : 3;

  // Colours in order of first appearance, so the colour map does not depend on hashing.
  std::unordered_map<std::uint32_t, std::uint8_t> index_of;
  std::vector<std::uint32_t> colours;
  for (std::uint32_t p : pixels) {
    if (index_of.contains(p)) continue;
    // An index must fit one byte, so the 257th distinct colour ends the search and stays out of
    // the map.
    if (colours.size() == 256) break;
    index_of.emplace(p, static_cast<std::uint8_t>(colours.size()));
    colours.push_back(p);
  }
  // A colour that was left out fails this lookup, which sends the image down the unmapped path.
  const bool mapped = index_of.size() == colours.size() &&
                      std::all_of(pixels.begin(), pixels.end(),
                                  [&](std::uint32_t p) { return index_of.contains(p); });

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;

  int ok;
  if (mapped) {
    // With this flag the RGB or RGBA format describes the colour map's entries, while each pixel
    // becomes a one-byte index.
    image.format |= PNG_FORMAT_FLAG_COLORMAP;
    image.colormap_entries = static_cast<png_uint_32>(colours.size());
    std::vector<std::uint8_t> colour_map(colours.size() * channels);
    for (std::size_t i = 0; i < colours.size(); ++i)
      put_rgba(&colour_map[i * channels], colours[i], alpha);
    std::vector<std::uint8_t> indices(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) indices[i] = index_of[pixels[i]];
    // The row stride counts components: one index per pixel here, `width * channels` in the
    // unmapped case.
    ok = png_image_write_to_file(&image, path.c_str(), 0, indices.data(), width, colour_map.data());
  } else {
    std::vector<std::uint8_t> bytes(pixels.size() * channels);
    for (std::size_t i = 0; i < pixels.size(); ++i)
      put_rgba(&bytes[i * channels], pixels[i], alpha);
    ok = png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), width * channels, nullptr);
  }
  if (!ok) {
    std::string message = path + ": " + image.message;
    png_image_free(&image);
    return message;
  }
  return std::nullopt;
}

std::optional<Image> read_png(const std::string& path, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = path + ": " + image.message;
    png_image_free(&image);
    return std::nullopt;
  }
  // The format must be set between the two read calls: PNG_IMAGE_SIZE depends on it, and libpng
  // converts palette, grey or 16-bit files to it.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    error = path + ": " + image.message;
    png_image_free(&image);
    return std::nullopt;
  }
  Image result;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  result.pixels.resize(static_cast<std::size_t>(result.width) * result.height);
  for (std::size_t i = 0; i < result.pixels.size(); ++i) {
    const std::uint8_t* p = &bytes[i * 4];
    // Undoes put_rgba. Widening to 32 bits before the shift keeps an alpha of 0x80 or more out of
    // int's sign bit.
    result.pixels[i] =
        std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
  }
  return result;
}

std::optional<std::string> first_difference(const Image& expected, const Image& actual) {
  // Sizes are settled first because the loop below indexes both pixel vectors by the length of
  // one.
  if (expected.width != actual.width || expected.height != actual.height)
    return "the size is " + std::to_string(actual.width) + " x " + std::to_string(actual.height) +
           ", not " + std::to_string(expected.width) + " x " + std::to_string(expected.height);
  for (std::size_t i = 0; i < expected.pixels.size(); ++i) {
    if (expected.pixels[i] == actual.pixels[i]) continue;
    // Turns the row-major index back into a position: in a picture 4 wide, index 10 is (2, 2).
    const int x = static_cast<int>(i % expected.width), y = static_cast<int>(i / expected.width);
    char text[96];
    std::snprintf(text, sizeof text, "pixel (%d, %d) is %08X, not %08X", x, y,
                  static_cast<unsigned>(actual.pixels[i]),
                  static_cast<unsigned>(expected.pixels[i]));
    return std::string(text);
  }
  return std::nullopt;
}

// Leaves `arg` at 2 when the option is present, else at 1, whatever it held before.
bool take_check_option(int argc, char** argv, int& arg) {
  arg = 1;
  const bool check = arg < argc && std::strcmp(argv[arg], "--check") == 0;
  if (check) ++arg;
  return check;
}

int write_or_check(const char* program, const std::string& path, const Image& image, bool check,
                   const char* target) {
  if (!check) {
    if (const auto error = write_png(path, image.width, image.height, image.pixels)) {
      std::fprintf(stderr, "%s: %s\n", program, error->c_str());
      return 1;
    }
    return 0;
  }
  std::string error;
  // The comparison is of decoded pixels, so a file with other compression or colour type still
  // matches. A file that cannot be read gives status 1, like a differing one.
  const std::optional<Image> stored = read_png(path, error);
  if (!stored) {
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return 1;
  }
  if (const auto difference = first_difference(*stored, image)) {
    std::fprintf(stderr, "%s: %s is stale: %s (regenerate with the target %s)\n", program,
                 path.c_str(), difference->c_str(), target);
    return 1;
  }
  return 0;
}

}  // namespace tools
