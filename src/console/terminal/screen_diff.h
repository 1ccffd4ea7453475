// Which cells must be sent to make the terminal show a new screen.
#pragma once

#include <vector>

#include "console/text_screen.h"

namespace console::terminal {

struct CellChange {
  int column, row;  // 1-based
  Cell cell;        // what the cell must become
};

// The cells of `wanted` that differ from `shown`, in screen order (row by row). `out` is
// cleared first; its storage is reused from call to call.
void diff_screens(const TextScreen& shown, const TextScreen& wanted, std::vector<CellChange>& out);

}  // namespace console::terminal
