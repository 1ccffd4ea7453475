#include "console/terminal/direct_color.h"

#include "console/cp437.h"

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

std::uint32_t vga_rgb(int index) {
  if (index == 6) return 0xAA5500;
  const std::uint32_t bright = (index & 8) ? 0x55 : 0;
  const auto level = [&](int bit) { return ((index & bit) ? 0xAAu : 0u) + bright; };
  return level(4) << 16 | level(2) << 8 | level(1);
}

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
      attribute = change.cell.attribute;
      append_rgb(out, "\x1b[0;38;2;", vga_rgb(attribute & 15));
      append_rgb(out, ";48;2;", vga_rgb((attribute >> 4) & 7));
      if (attribute & 0x80) out += ";5";
      out += 'm';
    }
    append_utf8(out, kCp437Glyphs[change.cell.character]);
    // At the right edge the terminal's cursor waits at the last column; move explicitly.
    next_column = change.column == kColumns ? -1 : change.column + 1;
    next_row = change.row;
  }
}

}  // namespace console::terminal
