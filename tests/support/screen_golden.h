// Compares a whole screen with its two golden files: <name>.txt (glyphs), <name>.attr.txt.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/text_screen.h"
#include "support/screen_dump.h"

namespace testing_support {

inline void expect_screen_golden(const std::string& name, const console::TextScreen& screen) {
  EXPECT_EQ(check_golden(name + ".txt", dump_glyphs(screen)), "");
  EXPECT_EQ(check_golden(name + ".attr.txt", dump_attributes(screen)), "");
}

// The attributes of columns first..last of a row, as two hex digits each, space-separated.
inline std::string attributes_text(const console::TextScreen& screen, int row, int first,
                                   int last) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (int column = first; column <= last; ++column) {
    const std::uint8_t attr = screen.at(column, row).attribute;
    if (!out.empty()) out += ' ';
    out += kHex[attr >> 4];
    out += kHex[attr & 15];
  }
  return out;
}

}  // namespace testing_support
