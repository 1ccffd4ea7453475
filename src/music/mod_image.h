// Facts of a 31-instrument, 4-channel module file, read from its bytes before the player loads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace music {

// Header: title, 31 instrument records, song length, restart byte, order list, signature.
inline constexpr std::size_t kModuleHeaderBytes = 20 + 31 * 30 + 1 + 1 + 128 + 4;
inline constexpr std::size_t kPatternBytes = 64 * 4 * 4;  // 64 rows of 4 four-byte notes

// The bytes that the header says the file holds: header, every pattern the order list names
// (all 128 entries count), and every instrument's sample data. An image shorter than the
// header needs at least the header.
std::size_t required_module_size(std::span<const std::uint8_t> image);

// Removes the volume-slide effect from every note: Axy becomes no effect, 5xy and 6xy keep only
// their tone portamento (300) and vibrato (400) halves. Patterns the image does not hold whole
// are left alone.
void strip_volume_slides(std::span<std::uint8_t> image);

}  // namespace music
