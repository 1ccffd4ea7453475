// The notice of a terminal too small for the text screen: it fits whatever the size.
#include "console/terminal/size_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace console::terminal {
namespace {

// Every line gets a closing bar, the last one too, so an extra empty line would show.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "|";
  return out;
}

TEST(SizeNotice, ShortensAndWrapsToFitAnySize) {
  struct Case {
    int columns, lines;
    const char* notice;  // lines joined by "|"
  };
  // The wording depends on height as well as width: at 30 columns the long text takes four lines,
  // which fits 30x5, but 30x3 needs a shorter one. At 80x24 the first line is 79 characters, with
  // no room for the next word.
  const Case cases[] = {
      {80, 24,
       "TALVIK needs a terminal of at least 80x25; this one is 80x24. Make the terminal|"
       "larger, or press Ctrl-C to leave.|"},
      {30, 5,
       "TALVIK needs a terminal of at|least 80x25; this one is 30x5.|Make the terminal larger, "
       "or|press Ctrl-C to leave.|"},
      {30, 3, "TALVIK needs 80x25 (this is|30x3): make it larger, or|Ctrl-C leaves.|"},
      {20, 3, "Needs 80x25, this is|20x3. Ctrl-C leaves.|"},
      {15, 2, "Needs 80x25.|Ctrl-C quits.|"},
      {12, 1, "Needs 80x25|"},
      {5, 1, "80x25|"},
      {3, 1, "80x|"},  // words wider than the terminal are cut
      {1, 1, "8|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.lines));
    const std::vector<std::string> notice = size_notice(c.columns, c.lines);
    EXPECT_EQ(joined(notice), c.notice);
    // The limits are checked apart from the exact text, so an expectation edited to overflow the
    // terminal still fails.
    EXPECT_LE(notice.size(), static_cast<std::size_t>(c.lines));
    for (const std::string& line : notice)
      EXPECT_LE(line.size(), static_cast<std::size_t>(c.columns));
  }
}

}  // namespace
}  // namespace console::terminal
