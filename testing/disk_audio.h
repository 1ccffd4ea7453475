// Reading what SDL's disk output wrote: 16-bit stereo samples, their level and peak.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace testing_support {

// The samples of a raw 16-bit output file (empty when it does not exist).
inline std::vector<std::int16_t> read_samples(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  std::vector<std::int16_t> samples(bytes.size() / 2);
  if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// Root-mean-square level of stereo frames [first, last).
inline double level(const std::vector<std::int16_t>& samples, std::size_t first, std::size_t last) {
  last = std::min(last, samples.size() / 2);
  if (first >= last) return 0;
  double sum = 0;
  for (std::size_t i = 2 * first; i < 2 * last; ++i) {
    sum += static_cast<double>(samples[i]) * samples[i];
  }
  return std::sqrt(sum / static_cast<double>(2 * (last - first)));
}

// Largest magnitude in stereo frames [first, last).
inline int peak(const std::vector<std::int16_t>& samples, std::size_t first, std::size_t last) {
  last = std::min(last, samples.size() / 2);
  int highest = 0;
  for (std::size_t i = 2 * first; i < 2 * last; ++i)
    highest = std::max(highest, std::abs(samples[i]));
  return highest;
}

}  // namespace testing_support
