// Code page 437: every byte's glyph as a Unicode character, and the way back from UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/utf8.h"  // append_utf8, for the glyphs

namespace console {

// The glyph the PC shows for each byte, control codes included (0 shows as a blank).
extern const std::array<char32_t, 256> kCp437Glyphs;

// The CP437 byte for a Unicode character: ASCII (controls included) maps to itself, any other
// character to the byte whose glyph it is; nullopt when code page 437 has no such glyph.
std::optional<std::uint8_t> cp437_from_unicode(char32_t ch);

// Turns CP437 bytes into UTF-8 text, each byte as its glyph.
std::string utf8_from_cp437(std::string_view cp437);

// Turns UTF-8 text into CP437 bytes. A character without a CP437 glyph becomes '?', and so does
// each bad piece of the UTF-8 (as `decode_utf8` cuts them).
std::string cp437_from_utf8(std::string_view utf8);

}  // namespace console
