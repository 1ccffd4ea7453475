// One cell to be sent to the terminal: where it is and what it must show.
#pragma once

#include "console/text_screen.h"

namespace console::terminal {

struct CellChange {
  int column, row;  // 1-based
  Cell cell;        // what the cell must become
};

}  // namespace console::terminal
