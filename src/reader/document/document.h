// The document: every word the reader shows, as constant tables, one kind to a source file.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "reader/document/page_step.h"

namespace reader {

// Entries (entries_1_4.cpp, entries_5_7.cpp): each entry page as a table of steps.
struct CatalogueEntry {
  std::uint8_t section;
  std::uint8_t subsection;
  std::span<const PageStep> steps;  // the heading first, then the body steps in order
};

std::span<const CatalogueEntry> entries_sections_1_to_4();
std::span<const CatalogueEntry> entries_sections_5_to_7();

// The entry section.subsection, or nullptr when the document holds no such entry.
const CatalogueEntry* find_entry(std::uint8_t section, std::uint8_t subsection);

// A picture made of characters on an entry's page: the steps that draw it (0-based in the entry's
// steps, the heading being step 0), the words it shows, and what it shows besides, if anything.
struct EntryPicture {
  std::uint8_t section;
  std::uint8_t subsection;
  std::size_t first_step;
  std::size_t step_count;
  std::string_view text;
  std::string_view description;
};
std::span<const EntryPicture> entry_pictures();

// Menus (menus.cpp): the main menu's section titles and each section's subsections.
struct MenuTitle {
  std::string_view title;
  std::string_view mark;  // "", "*" (new) or "**" (updated)
};
using Subsection = MenuTitle;

// One section's menu: n subsections, shown w characters wide (the box's inner width).
struct SectionMenu {
  std::uint8_t n;
  std::uint8_t w;
  std::array<Subsection, 7> subsections;
};

// The width of the main menu's title field, which each title and its mark fit in.
inline constexpr std::size_t kMainTitleField = 35;

struct MenuWords {
  std::string_view section_label;  // before the section's hotkey digit
  std::string_view main_box_title;
  std::string_view section_box_title;
  std::string_view exit_item;  // with its hotkey markup
  std::string_view back_item;
};

// Section s's title in the main menu, s from 1 to 8.
const MenuTitle& main_menu_title(std::uint8_t section);
// Section s's menu, s from 1 to 8.
const SectionMenu& section_menu(std::uint8_t section);
const MenuWords& menu_words();

// Title (title.cpp): a 13-character heading, five logo rows of 41 characters (15, 14, 13, 12
// and 11 leading spaces: the logo slants), the logo's last two characters, which stand at
// columns 42 and 43 of the line after the logo, and the lines under it.
struct TitleScreenText {
  std::string_view heading;
  std::string_view logo[5];
  std::string_view logo_tail;
  std::string_view logo_words;  // what the logo and its tail spell
  std::string_view by;          // after the tail
  std::string_view credit;
  std::string_view version_label;
  std::string_view version;
  std::string_view updated_label;
  std::string_view date;
  std::string_view new_legend;
  std::string_view updated_legend;
};
const TitleScreenText& title_screen_text();

// Credits (credits.cpp): the credits page (8.1): heading, body lines, one page break and two
// colour changes.
std::span<const PageStep> credits_steps();

// Art (art_picture.cpp): the art page (8.2): its heading, 160 picture lines of shade characters,
// and the 49-character caption line.
std::string_view art_heading();
std::span<const std::string_view> art_picture_lines();
std::string_view art_caption_line();
// The art page's picture in words: its caption, and what it shows.
struct ArtWords {
  std::string_view caption;
  std::string_view description;
};
ArtWords art_words();

}  // namespace reader
