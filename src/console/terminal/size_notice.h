// What a terminal too small for the text screen shows instead: what is needed and what to do.
#pragma once

#include <string>
#include <vector>

namespace console::terminal {

// The notice for a terminal of `columns` x `lines`, as lines that each fit in `columns` and are
// no more than `lines`: the longest wording that fits, wrapped at spaces, down to a word or two.
std::vector<std::string> size_notice(int columns, int lines);

}  // namespace console::terminal
