// Cells written as 24-bit colour escape sequences, for terminals that show any RGB colour.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "console/terminal/cell_change.h"

namespace console::terminal {

// Appends what draws `changes` on the terminal: a cursor move (CUP) where a cell does not
// follow the one before, the colours (the VGA palette's) and blink as SGR where the attribute
// changes, then the glyph in UTF-8. The text screen's top-left cell sits at 0-based
// (`origin_line`, `origin_column`). `attribute` is the attribute the terminal is set to, -1 when
// not known; it is updated.
void append_direct_cells(std::span<const CellChange> changes, int origin_line, int origin_column,
                         int& attribute, std::string& out);

}  // namespace console::terminal
