/*
 * Picks the text for a terminal that cannot hold the text screen. The wordings run from the
 * fullest down to the bare size needed; each is wrapped to the width in turn, and the first whose
 * line count fits the height is returned.
 */
#include "console/terminal/size_notice.h"

#include <algorithm>
#include <sstream>

#include "console/text_screen.h"

namespace console::terminal {

namespace {

// Wraps `text` at spaces into lines of at most `width` characters; a word longer than that is
// cut into pieces.
std::vector<std::string> wrapped(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::istringstream words(text);
  std::string word, line;
  const auto limit = static_cast<std::size_t>(width);
  while (words >> word) {
    // A word exactly as wide as the limit is not cut. At width 3, 80x25 becomes 80x and 25, and
    // the last piece can still share its line with the next word.
    while (word.size() > limit) {
      if (!line.empty()) lines.push_back(std::move(line)), line.clear();
      lines.push_back(word.substr(0, limit));
      word.erase(0, limit);
    }
    if (word.empty()) continue;
    if (line.empty()) {
      line = word;
    } else if (line.size() + 1 + word.size() <= limit) {
      line += ' ' + word;
    } else {
      lines.push_back(std::move(line));
      line = word;
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace

std::vector<std::string> size_notice(int columns, int lines) {
  // A width of 0 would keep the cutting loop in wrapped() going for ever, since erasing 0
  // characters never shortens the word.
  columns = std::max(columns, 1);
  lines = std::max(lines, 1);
  const std::string needed = std::to_string(kColumns) + "x" + std::to_string(kRows);
  const std::string size = std::to_string(columns) + "x" + std::to_string(lines);
  const std::string wordings[] = {
      "TALVIK needs a terminal of at least " + needed + "; this one is " + size +
          ". Make the terminal larger, or press Ctrl-C to leave.",
      "TALVIK needs " + needed + " (this is " + size + "): make it larger, or Ctrl-C leaves.",
      "Needs " + needed + ", this is " + size + ". Ctrl-C leaves.",
      "Needs " + needed + ". Ctrl-C quits.",
      "Needs " + needed,
      needed,
  };
  for (const std::string& wording : wordings) {
    std::vector<std::string> out = wrapped(wording, columns);
    if (out.size() <= static_cast<std::size_t>(lines)) return out;
  }
  // Reached only when even the bare size takes too many lines, so the resize only cuts: 80x25 in 2
  // columns and 2 lines leaves 80 and x2.
  std::vector<std::string> out = wrapped(needed, columns);
  out.resize(static_cast<std::size_t>(lines));
  return out;
}

}  // namespace console::terminal
