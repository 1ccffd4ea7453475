/*
 * Builds one SGR sequence piece by piece, foreground, background, then optional blink, which only
 * the final "m" completes.
 */
#include "console/terminal/direct_color.h"

#include "console/text_screen.h"
#include "console/vga_palette.h"

namespace console::terminal {

namespace {

void append_rgb(std::string& out, const char* prefix, std::uint32_t rgb) {
  out += prefix;
  // The top byte must be zero, as this shift is unmasked: 0xAA5500 gives "170;85;0".
  out += std::to_string(rgb >> 16);
  out += ';';
  out += std::to_string((rgb >> 8) & 0xFF);
  out += ';';
  out += std::to_string(rgb & 0xFF);
}

}  // namespace

void append_direct_colours(std::uint8_t attribute, std::string& out) {
  append_rgb(out, "\x1b[0;38;2;", kVgaPalette[foreground(attribute)]);
  append_rgb(out, ";48;2;", kVgaPalette[background(attribute)]);
  if (blinks(attribute)) out += ";5";
  out += 'm';
}

}  // namespace console::terminal
