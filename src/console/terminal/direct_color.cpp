#include "console/terminal/direct_color.h"

#include "console/cp437.h"
#include "console/text_screen.h"
#include "console/vga_palette.h"

namespace console::terminal {

namespace {

void append_rgb(std::string& out, const char* prefix, std::uint32_t rgb) {
  out += prefix;
  out += std::to_string(rgb >> 16);
  out += ';';
  out += std::to_string((rgb >> 8) & 0xFF);
  out += ';';
  out += std::to_string(rgb & 0xFF);
}

}  // namespace

void append_direct_cells(std::span<const CellChange> changes, int origin_line, int origin_column,
                         int& attribute, std::string& out) {
  int next_column = -1, next_row = -1;  // where the terminal's cursor stands after the last cell
  for (const CellChange& change : changes) {
    if (change.column != next_column || change.row != next_row) {
      out += "\x1b[";
      out += std::to_string(origin_line + change.row);
      out += ';';
      out += std::to_string(origin_column + change.column);
      out += 'H';
    }
    if (change.cell.attribute != attribute) {
      const std::uint8_t attr = change.cell.attribute;
      attribute = attr;
      append_rgb(out, "\x1b[0;38;2;", kVgaPalette[foreground(attr)]);
      append_rgb(out, ";48;2;", kVgaPalette[background(attr)]);
      if (blinks(attr)) out += ";5";
      out += 'm';
    }
    append_utf8(out, kCp437Glyphs[change.cell.character]);
    // At the right edge the terminal's cursor waits at the last column; move explicitly.
    next_column = change.column == kColumns ? -1 : change.column + 1;
    next_row = change.row;
  }
}

}  // namespace console::terminal
