// Facts of a 31-instrument, 4-channel module file, read from its bytes before the player loads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace music {

// Header: title, 31 instrument records, song length, restart byte, order list, signature.
inline constexpr std::size_t kModuleHeaderBytes = 20 + 31 * 30 + 1 + 1 + 128 + 4;
inline constexpr std::size_t kPatternBytes = 64 * 4 * 4;  // 64 rows of 4 four-byte notes
// The header's last four bytes, where trackers put a tag naming the format's variant.
inline constexpr std::size_t kSignatureOffset = kModuleHeaderBytes - 4;

// True when the image holds a whole header whose fields are in their ranges: every instrument's
// finetune 0-15 and volume 0-64, and a song length of 1-128. The signature is not looked at.
bool looks_like_module_header(std::span<const std::uint8_t> image);

// The bytes that the header says the file holds: header, every pattern the order list names
// (all 128 entries count), and every instrument's sample data. An image shorter than the
// header needs at least the header.
std::size_t required_module_size(std::span<const std::uint8_t> image);

// Gives the image the signature "M.K.", the one of a plain 31-instrument, 4-channel module,
// whatever it had: the player reads every file as such a module, and libxmp reads a module by
// its signature (another tag may mean more channels, or no module at all). Images shorter than
// a header are left alone.
void present_as_four_channel_module(std::span<std::uint8_t> image);

// Removes the volume-slide effect from every note: Axy becomes no effect, 5xy and 6xy keep only
// their tone portamento (300) and vibrato (400) halves. Patterns the image does not hold whole
// are left alone.
void strip_volume_slides(std::span<std::uint8_t> image);

}  // namespace music
