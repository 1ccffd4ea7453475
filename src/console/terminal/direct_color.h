// 24-bit colour, for terminals that show any RGB colour: a PC attribute as SGR escape sequences.
#pragma once

#include <cstdint>
#include <string>

namespace console::terminal {

// Appends the SGR sequence that sets the attribute's colours (the VGA palette's, exactly) and
// blink, from a clean state: "ESC [ 0 ; 38;2;r;g;b ; 48;2;r;g;b [; 5] m".
void append_direct_colours(std::uint8_t attribute, std::string& out);

}  // namespace console::terminal
