// The bytes that put cells on a terminal: moves only where cells do not follow each other,
// colours only where they change, and the terminal's last cell written without a scroll.
#include "console/terminal/cell_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace console::terminal {
namespace {

// A terminal of 25 x 80 in readable terms: moves as "<line,column>", one left as "<-", colours
// as "{attribute}" (with "+" for the alternate set), glyphs as themselves ('#' in the alternate
// set).
TerminalTerms terms(bool last_cell_scrolls = false, bool margins = false) {
  TerminalTerms t;
  t.move_to = [](int line, int column) {
    return "<" + std::to_string(line) + "," + std::to_string(column) + ">";
  };
  t.left_one = "<-";
  t.last_cell_scrolls = last_cell_scrolls;
  if (margins) t.margins_off = "[nowrap]", t.margins_on = "[wrap]";
  return t;
}

CellLooks looks() {
  CellLooks l;
  l.glyph = [](std::uint8_t ch, std::string& out, bool& alternate) {
    alternate = ch == '#';
    out += static_cast<char>(ch);
  };
  l.colours = [](std::uint8_t attribute, bool alternate, std::string& out) {
    out += "{" + std::to_string(attribute) + (alternate ? "+" : "") + "}";
  };
  return l;
}

TEST(CellBytes, MovesAndSetsColoursOnlyWhenTheyChange) {
  CellBytes cells(terms(), looks());
  std::string out;
  cells.put(1, 76, Cell{'5', 0x34}, out);
  cells.put(1, 77, Cell{'9', 0x34}, out);  // follows: no move, same colours
  cells.put(1, 77, Cell{'0', 0x34}, out);  // one to the left: the short move
  cells.put(1, 76, Cell{'1', 0x34}, out);  // two to the left: a move
  cells.put(1, 79, Cell{'#', 0x34}, out);  // a gap; the alternate set is a change of looks
  cells.put(2, 0, Cell{' ', 0x07}, out);   // after the right edge the cursor is not known
  cells.place_cursor(2, 1, out);           // already there
  cells.place_cursor(3, 1, out);
  EXPECT_EQ(out, "<1,76>{52}59<-0<1,76>1<1,79>{52+}#<2,0>{7} <3,1>");
  cells.forget();
  out.clear();
  cells.put(3, 1, Cell{'x', 0x07}, out);
  EXPECT_EQ(out, "<3,1>{7}x");
}

TEST(CellBytes, TheLastCellOfATerminalThatScrollsThereIsWrittenWithoutWrapping) {
  struct Case {
    bool scrolls, margins;
    const char* out;
  };
  const Case cases[] = {
      {false, false, "<24,79>{7}x"},
      {true, true, "<24,79>{7}[nowrap]x[wrap]"},
      {true, false, ""},  // it cannot be written without a scroll: left as it is
  };
  for (const Case& c : cases) {
    CellBytes cells(terms(c.scrolls, c.margins), looks());
    std::string out;
    cells.put(24, 79, Cell{'x', 0x07}, out);
    EXPECT_EQ(out, c.out) << c.scrolls << c.margins;
  }
}

}  // namespace
}  // namespace console::terminal
