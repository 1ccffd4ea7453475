/*
 * Compares two text screens cell by cell, character and attribute alike, and lists each difference
 * with its wanted content; equal screens leave the list empty.
 */
#include "console/terminal/screen_diff.h"

namespace console::terminal {

void diff_screens(const TextScreen& shown, const TextScreen& wanted, std::vector<CellChange>& out) {
  out.clear();
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell cell = wanted.at(column, row);
      if (cell != shown.at(column, row)) out.push_back(CellChange{column, row, cell});
    }
  }
}

}  // namespace console::terminal
