// The 16 colours of the VGA text mode, as every presentation that shows RGB draws them.
#pragma once

#include <array>
#include <cstdint>

namespace console {

// 0xRRGGBB by colour number 0-15: each channel at 0, 0x55, 0xAA or 0xFF; the dark colours use
// 0xAA, the bright ones (8-15) add 0x55, and brown (6) has its green at 0x55, not 0xAA.
inline constexpr std::array<std::uint32_t, 16> kVgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

}  // namespace console
