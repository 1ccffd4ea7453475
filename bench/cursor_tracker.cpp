/*
 * Replays terminal output byte by byte onto a grid of 25 rows by 80 columns, to show which glyph
 * each cell holds. Plain text writes a glyph and moves the cursor, while an escape byte leads into
 * states that collect or skip a sequence. State, parameters and cursor persist in the object, so a
 * sequence may be split between two feeds. Rows and columns count from 1, and the cursor is kept
 * inside the grid because it indexes the cells.
 */
#include "cursor_tracker.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace bench {

std::string CursorTracker::text(int row, int first, int last) const {
  std::string result;
  for (int column = first; column <= last; ++column) {
    const std::string& glyph = cells_[row - 1][column - 1];
    result += glyph.empty() ? " " : glyph;
  }
  return result;
}

bool CursorTracker::blank() const {
  return std::all_of(cells_.begin(), cells_.end(), [](const auto& row) {
    return std::all_of(row.begin(), row.end(),
                       [](const std::string& glyph) { return glyph.empty() || glyph == " "; });
  });
}

void CursorTracker::step(unsigned char c) {
  switch (state_) {
    case State::kText: return text_byte(c);
    case State::kEscape:
      state_ = State::kText;
      if (c == '[') {
        state_ = State::kCsi;
        params_.clear();
      } else if (c == '(' || c == ')' || c == '#') {
        // The byte after these belongs to the sequence: in ESC ( B, the B would otherwise land in
        // a cell as text.
        state_ = State::kSkipOne;
      } else if (c == ']' || c == 'P') {
        state_ = State::kString;
      } else if (c == '7') {
        saved_row_ = row_, saved_column_ = column_;
      } else if (c == '8') {
        row_ = saved_row_, column_ = saved_column_;
      } else if (c == 'M') {
        row_ = std::max(1, row_ - 1);
      }
      return;
    case State::kCsi:
      if (c >= 0x40 && c <= 0x7E) {
        state_ = State::kText;
        csi(static_cast<char>(c));
      } else {
        params_ += static_cast<char>(c);
      }
      return;
    case State::kSkipOne: state_ = State::kText; return;
    case State::kString:
      if (c == 0x07 || c == '\\') state_ = State::kText;
      return;
  }
}

void CursorTracker::text_byte(unsigned char c) {
  if (c == 0x1B) {
    state_ = State::kEscape;
  } else if (c == '\r') {
    column_ = 1;
  } else if (c == '\n') {
    if (row_ == kRows) {
      std::rotate(cells_.begin(), cells_.begin() + 1, cells_.end());
      cells_.back().fill({});
    } else {
      ++row_;
    }
  } else if (c == '\b') {
    column_ = std::max(1, column_ - 1);
  } else if (c >= 0x80 && c < 0xC0) {
    // A UTF-8 continuation byte joins the cell its lead byte filled, though the cursor has already
    // moved on: E2 95 90 at column 5 puts all three bytes in column 5 and leaves the cursor at 6.
    if (!last_glyph_.empty()) cells_[last_row_ - 1][last_column_ - 1] += static_cast<char>(c);
  } else if (c >= 0x20 && c != 0x7F) {
    last_row_ = row_;
    last_column_ = column_;
    last_glyph_ = std::string(1, static_cast<char>(c));
    cells_[row_ - 1][column_ - 1] = last_glyph_;
    column_ = std::min(kColumns, column_ + 1);
  }
}

int CursorTracker::param(std::size_t index, int fallback) const {
  std::vector<int> values;
  std::istringstream in(params_);
  for (std::string part; std::getline(in, part, ';');) {
    values.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
  }
  // A missing, empty or zero parameter takes the fallback, so ";5" with H means row 1, column 5.
  return index < values.size() && values[index] > 0 ? values[index] : fallback;
}

void CursorTracker::csi(char final) {
  if (!params_.empty() && (params_[0] == '?' || params_[0] == '>')) return;
  switch (final) {
    case 'H':
    case 'f': row_ = param(0, 1), column_ = param(1, 1); break;
    case 'd': row_ = param(0, 1); break;
    case 'G':
    case '`': column_ = param(0, 1); break;
    case 'A': row_ -= param(0, 1); break;
    case 'B': row_ += param(0, 1); break;
    case 'C': column_ += param(0, 1); break;
    case 'D': column_ -= param(0, 1); break;
    case 'E': row_ += param(0, 1), column_ = 1; break;
    case 'F': row_ -= param(0, 1), column_ = 1; break;
    default: break;
  }
  // Relative moves may overshoot: up 5 from row 3 gives -2, which becomes 1 before it can index a
  // cell.
  row_ = std::clamp(row_, 1, kRows);
  column_ = std::clamp(column_, 1, kColumns);
}

}  // namespace bench
