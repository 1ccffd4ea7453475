// Screens as readable text: glyph rows and attribute maps, and comparison with golden files.
#pragma once

#include <string>

#include "console/text_screen.h"

namespace testing_support {

// 25 lines of 80 glyphs (UTF-8), each ended by "\n".
std::string dump_glyphs(const console::TextScreen& screen);
// 25 lines of 80 attributes, two hex digits each, each ended by "\n".
std::string dump_attributes(const console::TextScreen& screen);
// One row's glyphs (row 1-25), trailing blanks kept.
std::string row_text(const console::TextScreen& screen, int row);
// Columns first..last of one row, as glyphs.
std::string cells_text(const console::TextScreen& screen, int row, int first, int last);

// Empty when `actual` equals `expected`; otherwise names the first differing line and column.
std::string first_difference(const std::string& expected, const std::string& actual);

// Where the golden file tests/golden/<name> is, and its text ("" when it cannot be read).
std::string golden_path(const std::string& name);
std::string golden_text(const std::string& name);

// Compares `actual` with tests/golden/<name>. With TALVIK_REGENERATE_GOLDENS=1 in the
// environment it rewrites the file instead and fails, so a regenerating run never passes.
std::string check_golden(const std::string& name, const std::string& actual);

}  // namespace testing_support
