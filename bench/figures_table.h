// The tables of the figures, as bench/README.md shows them, built from figure lines alone.
#pragma once

#include <vector>

#include "bench_support.h"

namespace bench {

// What the program's pauses add up to: the art page's 163 paced lines of 50 ms, the prompt's
// sweep of 8 frames of 100 ms, and the exit fade's 256 steps of 7 ms, in seconds.
inline constexpr double kArtNominal = 163 * 0.050;
inline constexpr double kSweepNominal = 8 * 0.100;
inline constexpr double kFadeNominal = 256 * 0.007;

// Prints the pauses as measured / nominal, a column for each strain, then the other figures.
// A figure a table names and `figures` lacks shows as "not measured" and stays in
// figures.missing().
void print_tables(const Figures& figures, const std::vector<Strain>& strains, bool markdown);

}  // namespace bench
