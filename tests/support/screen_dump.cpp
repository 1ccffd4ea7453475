/*
 * Turns a screen of character and attribute cells into text and compares such text with golden
 * files. Glyphs and attributes become separate dumps with one line per row, so a difference can be
 * reported by line and column. The result of a check is a string: empty means equal, and anything
 * else is the message for the failing test. The environment decides at each check whether the
 * golden file is read or rewritten.
 */
#include "support/screen_dump.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "console/cp437.h"

#ifndef TALVIK_GOLDEN_DIR
#error "TALVIK_GOLDEN_DIR must name the folder of golden files"
#endif

namespace testing_support {

using console::kColumns;
using console::kRows;

// Columns count from 1 and both ends are included; first > last gives "". The result is UTF-8, so
// its length in bytes can exceed the number of cells.
std::string cells_text(const console::TextScreen& screen, int row, int first, int last) {
  std::string out;
  for (int column = first; column <= last; ++column) {
    console::append_utf8(out, console::kCp437Glyphs[screen.at(column, row).character]);
  }
  return out;
}

std::string row_text(const console::TextScreen& screen, int row) {
  return cells_text(screen, row, 1, kColumns);
}

std::string dump_glyphs(const console::TextScreen& screen) {
  std::string out;
  for (int row = 1; row <= kRows; ++row) out += row_text(screen, row) + "\n";
  return out;
}

std::string dump_attributes(const console::TextScreen& screen) {
  std::string out;
  // Two hex digits and the NUL that snprintf adds.
  char hex[3];
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      std::snprintf(hex, sizeof hex, "%02x", screen.at(column, row).attribute);
      out += hex;
    }
    out += "\n";
  }
  return out;
}

namespace {
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops the "\n", so "a" and "a\n" give the same single line.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Column of the first differing character, counted in code points from 1.
std::size_t first_column(const std::string& a, const std::string& b) {
  std::size_t column = 1;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] != b[i]) return column;
    // UTF-8 continuation bytes (10xxxxxx) do not move the column on, so a glyph of three bytes
    // counts once.
    if ((static_cast<unsigned char>(a[i]) & 0xC0) != 0x80) ++column;
  }
  return column;
}
}  // namespace

std::string first_difference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return {};
  const auto want = lines_of(expected);
  const auto got = lines_of(actual);
  // Runs to the end of the longer text, so extra or lacking lines at the end are reported too.
  for (std::size_t i = 0; i < want.size() || i < got.size(); ++i) {
    const std::string a = i < want.size() ? want[i] : "<missing>";
    const std::string b = i < got.size() ? got[i] : "<missing>";
    if (a != b) {
      std::ostringstream out;
      out << "line " << i + 1 << " differs from column " << first_column(a, b)
          << "\n  expected: " << a << "\n  actual:   " << b;
      return out.str();
    }
  }
  // Reached when unequal texts split into equal lines, as "a\n" and "a" do.
  return "the texts differ in their line ends";
}

std::string golden_path(const std::string& name) {
  return std::string(TALVIK_GOLDEN_DIR) + "/" + name;
}

std::string golden_text(const std::string& name) {
  std::ifstream in(golden_path(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string check_golden(const std::string& name, const std::string& actual) {
  const std::string path = golden_path(name);
  if (const char* regenerate = std::getenv("TALVIK_REGENERATE_GOLDENS");
      regenerate && std::string(regenerate) == "1") {
    // The temporary stream closes at the end of this statement, so the file is written out before
    // the message is returned.
    std::ofstream(path, std::ios::binary) << actual;
    return "regenerated " + path + " (turn TALVIK_REGENERATE_GOLDENS off to compare)";
  }
  std::ifstream in(path, std::ios::binary);
  // Reported apart from a difference, which would otherwise show every expected line as missing.
  if (!in) return "missing golden file " + path + " (run with TALVIK_REGENERATE_GOLDENS=1)";
  std::ostringstream expected;
  expected << in.rdbuf();
  const std::string difference = first_difference(expected.str(), actual);
  return difference.empty() ? std::string{} : name + ": " + difference;
}

}  // namespace testing_support
