// What each of the reader's screens means, made from the document and the reader's state, never
// from the cells: the title, the menus, the pages and the art page, for Console::set_meaning.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/screen_meaning.h"
#include "reader/document/page_step.h"
#include "reader/document_text.h"

namespace reader {

// The title screen with its prompt waiting, under the lines the screen already shows above it
// (the Windows warning).
console::ScreenMeaning title_meaning(std::span<const std::string> lines_above);

// A menu as it opens, `highlighted` the item its highlight starts on.
// A meaning of a screen drawn over the desktop, with its header bar's words.
console::ScreenMeaning on_the_desktop(console::Console& console, console::ScreenMeaning meaning);

console::ScreenMeaning main_menu_meaning(std::uint8_t highlighted);
console::ScreenMeaning section_menu_meaning(std::uint8_t section, std::uint8_t highlighted);

// Where an entry's pictures made of characters stand on its pages, laid out as the reading
// window shows them: rows [first_row, end_row) of page `page` (0-based), each row kept.
struct PictureRows {
  std::size_t page;
  std::size_t first_row, end_row;
  std::string_view text, description;
};
std::vector<PictureRows> picture_rows(std::uint8_t section, std::uint8_t entry,
                                      std::span<const PageStep> steps);

// The pages of a framed page (an entry of sections 1 to 7, or the credits), laid out once as the
// screen shows them, and each page's meaning as its prompt waits.
class PageMeanings {
 public:
  PageMeanings(console::ScreenMeaning::Kind kind, std::uint8_t section, std::uint8_t entry,
               std::span<const PageStep> steps);

  std::size_t page_count() const { return pages_.size(); }
  // Page `page` (1-based) in view, its prompt waiting.
  console::ScreenMeaning at_prompt(std::size_t page) const;

 private:
  console::ScreenMeaning::Kind kind_;
  std::uint8_t section_, entry_;
  std::string heading_;
  std::vector<TextPage> pages_;
  std::vector<PictureRows> pictures_;
};

// The art page (8.2): as its lines start to scroll in, and once its prompt waits, the picture's
// last rows and its caption in view.
console::ScreenMeaning art_meaning(bool prompt_waits);

// The reader has ended.
console::ScreenMeaning end_meaning();

}  // namespace reader
