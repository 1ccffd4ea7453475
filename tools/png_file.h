// Reads and writes PNG files of 0xAARRGGBB pixels, for the picture and icon tools.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tools {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // row-major, top row first, 0xAARRGGBB
};

// Writes the pixels. An image of at most 256 colours is written with a colour map, which keeps
// text-screen pictures small; alpha is written only when some pixel is not opaque. The same
// pixels always give the same bytes. Returns an error message, or nothing on success.
std::optional<std::string> write_png(const std::string& path, int width, int height,
                                     std::span<const std::uint32_t> pixels);

// Reads any PNG into 0xAARRGGBB pixels; nullopt with `error` set when it cannot.
std::optional<Image> read_png(const std::string& path, std::string& error);

// Where two images differ: nullopt when they are the same, else a message naming the first
// differing pixel (or the sizes).
std::optional<std::string> first_difference(const Image& expected, const Image& actual);

// Whether the tools' arguments begin with "--check"; `arg` is left at the first argument after.
bool take_check_option(int argc, char** argv, int& arg);

// What the picture and icon tools do with what they drew: write it to `path`, or with `check`
// compare it with the file there. Errors go to standard error after "<program>: "; a stale file
// is named with the build target that rewrites it. Returns the exit status.
int write_or_check(const char* program, const std::string& path, const Image& image, bool check,
                   const char* target);

}  // namespace tools
