/*
 * Builds a description of each screen from the document's text instead of reading it back from the
 * console. The title, the art page and the framed pages are written into a TextLayout, and the
 * rows and picture positions are taken from the pages it yields. Menu lines go through the same
 * markup parser as the menu on screen, so words and hotkeys agree. For framed pages, PageMeanings
 * does the layout once in its constructor, and at_prompt then picks out one page at a time.
 */
#include "reader/screen_meanings.h"

#include <algorithm>
#include <string>

#include "console/cp437.h"
#include "reader/document/document.h"
#include "reader/menu_tree.h"
#include "reader/page_writing.h"
#include "widgets/desktop.h"
#include "widgets/menu.h"

namespace reader {

namespace {

using console::ScreenMeaning;

constexpr int kReadingWidth = 77, kReadingHeight = 19;
constexpr int kScreenWidth = 80, kScreenHeight = 25;
constexpr std::uint8_t kPageColor = 15, kArtColor = 7;
constexpr std::uint8_t kCreditsSection = 8, kArtPage = 2;
constexpr std::size_t kMainExitItem = 10;

std::string trimmed(std::string text) {
  // In a text of spaces only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
  return text;
}

ScreenMeaning::Mark mark_of(std::string_view mark) {
  if (mark == "*") return ScreenMeaning::Mark::kNew;
  if (mark == "**") return ScreenMeaning::Mark::kUpdated;
  return ScreenMeaning::Mark::kNone;
}

// An item as its menu line shows it, the padding and the mark (which the document holds apart)
// taken off.
ScreenMeaning::Item menu_item(const widgets::MenuItem& line, std::string_view mark) {
  const widgets::ShownItem shown = widgets::parse_markup(line);
  ScreenMeaning::Item item;
  // The test is on the CP437 byte, so it comes before the conversion to UTF-8. A separator stays
  // in the list as an item without text, which keeps the numbers of the items after it equal to
  // their menu rows.
  if (shown.text.find('\xC4') != std::string::npos) {
    item.separator = true;
    return item;
  }
  std::string text = shown.text;
  // The mark goes first, so that the trim can then remove the padding that stood before it: "Name
  // *" becomes "Name  " and then "Name". A mark that is not at the very end stays in the text.
  if (!mark.empty() && text.ends_with(mark)) text.resize(text.size() - mark.size());
  item.text = console::utf8_from_cp437(trimmed(text));
  if (shown.hotkey != ' ') item.hotkey = std::string(1, static_cast<char>(shown.hotkey));
  item.mark = mark_of(mark);
  return item;
}

std::vector<std::string> lines_in_view(const TextPage& page, std::size_t height) {
  std::vector<std::string> lines;
  // Stops at the page's last row, so a short page gives fewer than `height` lines, not blank ones.
  for (std::size_t r = page.first_row_in_view;
       r < page.rows.size() && r < page.first_row_in_view + height; ++r) {
    lines.push_back(utf8_text(page.rows[r].glyphs));
  }
  return lines;
}

// The part of the rows [first, end) of a page that is in view, as indices into its lines in view.
ScreenMeaning::Picture picture_in_view(const TextPage& page, std::size_t height, std::size_t first,
                                       std::size_t end, std::string_view text,
                                       std::string_view description) {
  const std::size_t top = page.first_row_in_view;
  const std::size_t bottom = std::min(page.rows.size(), top + height);
  ScreenMeaning::Picture picture;
  picture.text = std::string(text);
  picture.description = std::string(description);
  // Both ends are clamped to the view, so a picture outside it gets a count of 0. With 25 rows, a
  // height of 19 and the view starting at row 6, rows [4, 10) become [6, 10): first_line 0,
  // line_count 4. std::clamp needs top <= bottom, so the view must not start past the last row.
  const std::size_t from = std::clamp(first, top, bottom), to = std::clamp(end, top, bottom);
  picture.first_line = from - top;
  picture.line_count = to - from;
  return picture;
}

}  // namespace

ScreenMeaning title_meaning(std::span<const std::string> lines_above) {
  const TitleScreenText& title = title_screen_text();
  TextLayout layout(kScreenWidth, kScreenHeight, kPageColor);
  write_title_screen_lines(layout);
  const TextPage page = layout.take_pages().front();

  ScreenMeaning meaning;
  meaning.kind = ScreenMeaning::Kind::kTitle;
  meaning.heading = utf8_text(title.heading);
  meaning.lines.assign(lines_above.begin(), lines_above.end());
  const std::size_t logo_line = meaning.lines.size() + 1;
  for (const TextRow& row : page.rows) meaning.lines.push_back(utf8_text(row.glyphs));
  meaning.page = meaning.pages = 1;
  meaning.prompt_waits = true;
  meaning.pictures.push_back({logo_line, std::size(title.logo), std::string(title.logo_words), ""});
  return meaning;
}

ScreenMeaning main_menu_meaning(std::uint8_t highlighted) {
  const widgets::MenuItems lines = main_menu_items();
  ScreenMeaning meaning;
  meaning.kind = ScreenMeaning::Kind::kMenu;
  meaning.menu_title = console::utf8_from_cp437(menu_words().main_box_title);
  // Marks are asked for sections 1 to 8 only (k from 0 to 7); the last two lines get an empty
  // mark. Items are numbered from 1 for `highlighted` and `back`, so the exit item is both the
  // count and the last number.
  for (std::size_t k = 0; k < kMainExitItem; ++k) {
    const std::string_view mark =
        k < 8 ? main_menu_title(static_cast<std::uint8_t>(k + 1)).mark : std::string_view{};
    meaning.items.push_back(menu_item(lines[k], mark));
  }
  meaning.highlighted = highlighted;
  meaning.back = kMainExitItem;
  return meaning;
}

ScreenMeaning section_menu_meaning(std::uint8_t section, std::uint8_t highlighted) {
  const SectionMenu& menu = section_menu(section);
  const widgets::MenuItems lines = section_menu_items(section);
  ScreenMeaning meaning;
  meaning.kind = ScreenMeaning::Kind::kMenu;
  meaning.section = section;
  meaning.heading = console::utf8_from_cp437(location_title(section, 0));
  meaning.menu_title = console::utf8_from_cp437(menu_words().section_box_title);
  // Runs one past the subsections to take in the line that leads back: with n = 5 there are six
  // items, and `back` is 6. That last line has no entry in menu.subsections, hence the empty mark.
  for (std::size_t m = 0; m <= menu.n; ++m) {
    meaning.items.push_back(
        menu_item(lines[m], m < menu.n ? menu.subsections[m].mark : std::string_view{}));
  }
  meaning.highlighted = highlighted;
  meaning.back = menu.n + 1u;
  return meaning;
}

std::vector<PictureRows> picture_rows(std::uint8_t section, std::uint8_t entry,
                                      std::span<const PageStep> steps) {
  // Step by step, so that each step's place on its page is known.
  TextLayout layout(kReadingWidth, kReadingHeight, kPageColor);
  // Sets the colour again after each break, as widgets::page_break does on the screen.
  const auto page_break = [&layout] {
    layout.end_page();
    layout.set_text_color(kPageColor);
  };
  std::vector<std::pair<std::size_t, std::size_t>> places;  // (page, row) where each step starts
  for (const PageStep& step : steps) {
    // The place is taken before the step is written, so it is where the step begins. One more
    // place after the loop marks the end of the last step: 10 steps give 11 places, and a picture
    // of steps 7 to 9 ends at places[10].
    places.emplace_back(layout.pages_ended(), layout.row());
    write_page_steps(layout, std::span(&step, 1), page_break);
  }
  places.emplace_back(layout.pages_ended(), layout.row());
  const std::vector<TextPage> pages = layout.take_pages();

  std::vector<PictureRows> found;
  for (const EntryPicture& picture : entry_pictures()) {
    // The picture's end is looked up as a place too, so a picture reaching beyond the given steps
    // is left out before either lookup.
    if (picture.section != section || picture.subsection != entry ||
        picture.first_step + picture.step_count >= places.size()) {
      continue;
    }
    const auto [page, first] = places[picture.first_step];
    const auto [end_page, end] = places[picture.first_step + picture.step_count];
    // A picture that runs over a page break is kept only up to the end of its first page: from row
    // 12 of page 0 to row 3 of page 1, with 19 rows on page 0, it becomes rows [12, 19) of page 0.
    // The text and description are views into the picture table, not copies.
    found.push_back({page, first, end_page == page ? end : pages[page].rows.size(), picture.text,
                     picture.description});
  }
  return found;
}

// Both layouts are made here, so `steps` is not needed afterwards. The picture rows index into
// pages_, which holds only while lay_out_page_steps breaks lines and pages as picture_rows does.
// The heading stays empty unless the first step is text.
PageMeanings::PageMeanings(ScreenMeaning::Kind kind, std::uint8_t section, std::uint8_t entry,
                           std::span<const PageStep> steps)
    : kind_(kind),
      section_(section),
      entry_(entry),
      pages_(lay_out_page_steps(steps)),
      pictures_(picture_rows(section, entry, steps)) {
  if (!steps.empty() && steps.front().kind == StepKind::kText) {
    heading_ = std::string(steps.front().text);
  }
}

ScreenMeaning PageMeanings::at_prompt(std::size_t page) const {
  ScreenMeaning meaning;
  meaning.kind = kind_;
  meaning.section = section_;
  meaning.entry = entry_;
  meaning.heading = heading_;
  meaning.page = page;
  // An entry without pages still counts as one, so the page total is never 0.
  meaning.pages = std::max<std::size_t>(pages_.size(), 1);
  meaning.prompt_waits = true;
  // `page` counts from 1, so 0 has to be turned away before the subtraction below. An out-of-range
  // page still gets the heading, the numbers and the waiting prompt, but no lines or pictures.
  if (page < 1 || page > pages_.size()) return meaning;
  const TextPage& shown = pages_[page - 1];
  meaning.lines = lines_in_view(shown, kReadingHeight);
  for (const PictureRows& picture : pictures_) {
    // Pictures count pages from 0, the caller from 1.
    if (picture.page != page - 1) continue;
    meaning.pictures.push_back(picture_in_view(shown, kReadingHeight, picture.first_row,
                                               picture.end_row, picture.text, picture.description));
  }
  return meaning;
}

ScreenMeaning art_meaning(bool prompt_waits) {
  ScreenMeaning meaning;
  meaning.kind = ScreenMeaning::Kind::kArt;
  meaning.section = kCreditsSection;
  meaning.entry = kArtPage;
  meaning.heading = utf8_text(art_heading());
  meaning.page = meaning.pages = 1;
  meaning.prompt_waits = prompt_waits;
  const ArtWords words = art_words();
  // While the art is still to scroll in there are no lines to point at, so the picture carries
  // only its words, with a line count of 0.
  if (!prompt_waits) {
    meaning.pictures.push_back({0, 0, std::string(words.caption), std::string(words.description)});
    return meaning;
  }
  // The heading on the first row, then the picture's rows.
  TextLayout layout(kScreenWidth, kScreenHeight, kArtColor);
  write_art_lines(layout, [&layout](std::string_view line) { layout.write_line(line); });
  const TextPage page = layout.take_pages().front();
  meaning.lines = lines_in_view(page, kScreenHeight);
  // Row 0 is the heading, so n picture lines fill rows [1, 1 + n). Those that have scrolled out of
  // view are cut off by picture_in_view.
  meaning.pictures.push_back(picture_in_view(page, kScreenHeight, 1, 1 + art_picture_lines().size(),
                                             words.caption, words.description));
  return meaning;
}

ScreenMeaning end_meaning() {
  ScreenMeaning meaning;
  meaning.kind = ScreenMeaning::Kind::kEnd;
  return meaning;
}

// The banner holds the date at the moment of this call; the meaning is taken by value and handed
// back with that one field set.
console::ScreenMeaning on_the_desktop(console::Console& console, console::ScreenMeaning meaning) {
  meaning.banner = widgets::header_words(console);
  return meaning;
}

}  // namespace reader
