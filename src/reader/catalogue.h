// The document: every entry page as a table of steps, the credits page and the art picture.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "reader/page_step.h"

namespace reader {

struct CatalogueEntry {
  std::uint8_t section;
  std::uint8_t subsection;
  std::span<const PageStep> steps;  // the heading first, then the body steps in order
};

// Entries of sections 1 to 4 and of sections 5 to 7, each kept in a source file of its own.
std::span<const CatalogueEntry> entries_sections_1_to_4();
std::span<const CatalogueEntry> entries_sections_5_to_7();

// The entry section.subsection, or nullptr when the document holds no such entry.
const CatalogueEntry* find_entry(std::uint8_t section, std::uint8_t subsection);

// The credits page (8.1): heading, body lines, one page break and two colour changes.
std::span<const PageStep> credits_steps();

// The art page (8.2): 160 picture lines of shade characters, and the 49-character caption line.
std::span<const std::string_view> art_picture_lines();
std::string_view art_caption_line();

}  // namespace reader

namespace reader {

// The content of the title screen: a 13-character heading, five logo rows of 41 characters
// (15, 14, 13, 12 and 11 leading spaces: the logo slants) and the logo's last two characters,
// which stand at columns 42 and 43 of the line after the logo.
struct TitleScreenText {
  std::string_view heading;
  std::string_view logo[5];
  std::string_view logo_tail;
};
const TitleScreenText& title_screen_text();

}  // namespace reader
