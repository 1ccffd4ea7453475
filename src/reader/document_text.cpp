/*
 * Lays the document out in memory by replaying its page writes against a model of a text window,
 * then turns the rows into UTF-8 plain text for standard output. A TextLayout gathers glyphs and
 * colours as CP437 cells, end_page cuts them into a page, and take_pages hands the pages over.
 * lay_out_document builds title, sections and entries from the menus and page steps, and the
 * plain_text overloads nest: document over section over entry. print_document_text picks among
 * them by the requested number and returns the exit status.
 */
#include "reader/document_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "console/cp437.h"
#include "console/utf8.h"
#include "reader/document/document.h"
#include "reader/menu_tree.h"
#include "reader/page_writing.h"
#include "widgets/menu.h"

namespace reader {

namespace {

// The windows the pages write in: the reading window of a framed page, and the whole screen of
// the title and the art page.
constexpr int kReadingWidth = 77, kReadingHeight = 19;
constexpr int kScreenWidth = 80, kScreenHeight = 25;
constexpr std::uint8_t kPageColor = 15;  // what the page frame leaves in force
constexpr std::uint8_t kArtColor = 7;
// document_html.cpp tests for section 8, entry 2 with literals of its own, so moving the art page
// means changing both places.
constexpr std::uint8_t kCreditsSection = 8, kCreditsPage = 1, kArtPage = 2;

// On a text of blanks alone the first search gives npos, and npos + 1 wraps to 0, so everything is
// erased; the min then keeps the second erase at length 0.
std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
  return text;
}

// A menu item as the menu shows it, without the padding around it.
std::string shown_menu_line(const widgets::MenuItem& item) {
  return utf8_text(trimmed(widgets::parse_markup(item).text));
}

// Holds for single digits only: 5 and 7 give "5.7", while 10 would give a character past '9'. A
// subsection of 0 means the section itself.
std::string number_text(int section, int subsection = 0) {
  std::string number(1, static_cast<char>('0' + section));
  if (subsection != 0) (number += '.') += static_cast<char>('0' + subsection);
  return number;
}

// The subsection counts from 1 and must lie within the section's menu, since it indexes the items
// as subsection - 1 without a check.
TextEntry text_entry(std::uint8_t section, std::uint8_t subsection, std::uint8_t color,
                     std::vector<TextPage> pages) {
  TextEntry entry;
  entry.section = section;
  entry.subsection = subsection;
  entry.number = number_text(section, subsection);
  entry.menu_line = shown_menu_line(section_menu_items(section)[subsection - 1]);
  entry.color = color;
  entry.pages = std::move(pages);
  return entry;
}

std::vector<TextPage> lay_out_art_page() {
  TextLayout layout(kScreenWidth, kScreenHeight, kArtColor);
  write_art_lines(layout, [&layout](std::string_view line) { layout.write_line(line); });
  return layout.take_pages();
}

void append_rows(std::string& out, const TextPage& page) {
  for (const TextRow& row : page.rows) (out += utf8_text(row.glyphs)) += '\n';
}

// The numbers the document holds, for the message that names one it does not.
std::string numbers_held(const DocumentText& document) {
  // No blank after "entries", because the loop puts one before section 1 and a comma before the
  // others. Each section needs at least one entry here, as front and back are taken unchecked.
  std::string out = "sections 1-" + std::to_string(document.sections.size()) + ", entries";
  for (const TextSection& section : document.sections) {
    out += section.section == 1 ? " " : ", ";
    out += section.entries.front().number + "-" + section.entries.back().number;
  }
  return out;
}

}  // namespace

TextLayout::TextLayout(int width, int height, std::uint8_t color)
    : width_(width), height_(height), color_(color) {}

void TextLayout::put(std::uint8_t ch) {
  switch (ch) {
    case 7: return;
    case 8:
      // Only moves the cursor; the glyph stays until another is written over it.
      if (column_ > 0) --column_;
      return;
    case 10: line_step(); return;
    case 13: column_ = 0; return;
    default:
      // Rows come into being when a glyph lands on them, so rows skipped by line feeds are filled
      // in here as blanks of colour 0.
      if (rows_.size() <= row_) rows_.resize(row_ + 1, std::vector<Cell>(width_, Cell{' ', 0}));
      rows_[row_][column_] = Cell{ch, color_};
      // The wrap happens as soon as the last column is filled, not at the next glyph. A write_line
      // of exactly 77 glyphs in the reading window therefore wraps and then steps again, leaving
      // an empty row after it.
      if (++column_ == width_) {
        line_step();
        column_ = 0;
      }
  }
}

// row_ counts from the start of the page, not of the window. At height 19, stepping from row 18 to
// 19 moves top_ to 1, and row 0 stays in rows_, so text scrolled out of view is still part of the
// page.
void TextLayout::line_step() {
  ++row_;
  if (row_ >= top_ + height_) ++top_;
}

void TextLayout::write_text(std::string_view cp437) {
  for (char ch : cp437) put(static_cast<std::uint8_t>(ch));
}

void TextLayout::write_line(std::string_view cp437) {
  write_text(cp437);
  put(13);
  put(10);
}

// Coordinates count from 1 within the visible window: with top_ at 1, (1, 18) lands on row 18 of
// the page. A position outside the window leaves the cursor where it was.
void TextLayout::goto_xy(int x, int y) {
  if (x < 1 || x > width_ || y < 1 || y > height_) return;
  column_ = x - 1;
  row_ = top_ + static_cast<std::size_t>(y - 1);
}

void TextLayout::end_page() {
  TextPage page;
  page.first_row_in_view = top_;
  for (const std::vector<Cell>& cells : rows_) {
    TextRow row;
    for (const Cell& cell : cells) {
      row.glyphs += static_cast<char>(cell.glyph);
      row.colors.push_back(cell.color);
    }
    // A row of blanks gives npos + 1, which is 0. Glyphs and colours are cut to the same length
    // because readers index both with one position.
    const std::size_t length = row.glyphs.find_last_not_of(' ') + 1;
    row.glyphs.resize(length);
    row.colors.resize(length);
    page.rows.push_back(std::move(row));
  }
  while (!page.rows.empty() && page.rows.back().glyphs.empty()) page.rows.pop_back();
  pages_.push_back(std::move(page));
  // The colour in force is kept across pages, so a caller that wants another must set it after the
  // break.
  rows_.clear();
  top_ = row_ = 0;
  column_ = 0;
}

// Closing the open page first means the result holds at least one page, which lay_out_document
// relies on when it takes the front one. Steps that end in a page break yield an empty last page.
std::vector<TextPage> TextLayout::take_pages() {
  end_page();
  return std::move(pages_);
}

std::string utf8_text(std::string_view cp437) { return console::utf8_from_cp437(cp437); }

std::vector<TextPage> lay_out_page_steps(std::span<const PageStep> steps) {
  TextLayout layout(kReadingWidth, kReadingHeight, kPageColor);
  // A page break's prompt leaves a cleared window written in white.
  write_page_steps(layout, steps, [&layout] {
    layout.end_page();
    layout.set_text_color(kPageColor);
  });
  return layout.take_pages();
}

DocumentText lay_out_document() {
  DocumentText document;
  TextLayout title(kScreenWidth, kScreenHeight, kPageColor);
  write_title_screen_lines(title);
  document.title = std::move(title.take_pages().front());

  const widgets::MenuItems main_items = main_menu_items();
  for (std::uint8_t s = 1; s <= 8; ++s) {
    TextSection section;
    section.section = s;
    section.number = number_text(s);
    section.menu_line = shown_menu_line(main_items[s - 1]);
    // An item that is neither one of the two credits-section pages nor in the catalogue gets no
    // entry, so an entry's place in the vector need not match its subsection.
    for (std::uint8_t m = 1; m <= section_menu(s).n; ++m) {
      if (s == kCreditsSection && m == kCreditsPage) {
        section.entries.push_back(
            text_entry(s, m, kPageColor, lay_out_page_steps(credits_steps())));
      } else if (s == kCreditsSection && m == kArtPage) {
        section.entries.push_back(text_entry(s, m, kArtColor, lay_out_art_page()));
      } else if (const CatalogueEntry* entry = find_entry(s, m)) {
        section.entries.push_back(text_entry(s, m, kPageColor, lay_out_page_steps(entry->steps)));
      }
    }
    document.sections.push_back(std::move(section));
  }
  return document;
}

// The pointer leads into the given document and lasts only as long as it does; the number must
// match exactly, and null means there is none.
const TextSection* find_section(const DocumentText& document, std::string_view number) {
  for (const TextSection& section : document.sections) {
    if (section.number == number) return &section;
  }
  return nullptr;
}

const TextEntry* find_text_entry(const DocumentText& document, std::string_view number) {
  for (const TextSection& section : document.sections) {
    for (const TextEntry& entry : section.entries) {
      if (entry.number == number) return &entry;
    }
  }
  return nullptr;
}

std::string plain_text(const TextEntry& entry) {
  std::string out;
  // The pages run on without a gap: a page may end in the middle of a paragraph.
  for (const TextPage& page : entry.pages) append_rows(out, page);
  return out;
}

std::string plain_text(const TextSection& section) {
  std::string out = section.menu_line + "\n";
  // Underlines by decoded character rather than by byte, so a glyph that takes several UTF-8 bytes
  // does not lengthen the rule.
  console::decode_utf8(section.menu_line, [&out](std::optional<char32_t>) { out += '='; });
  out += "\n\n";
  for (const TextEntry& entry : section.entries) {
    // The first entry is told by its address. Each row already ends its line, so two more line
    // ends make two empty lines between entries.
    if (&entry != &section.entries.front()) out += "\n\n";
    out += plain_text(entry);
  }
  return out;
}

std::string plain_text(const DocumentText& document) {
  std::string out;
  append_rows(out, document.title);
  for (const TextSection& section : document.sections) {
    out += "\n\n\n";
    out += plain_text(section);
  }
  return out;
}

// The flush belongs to the test: output is buffered, so a full disk may show only then. The
// message goes to standard error, with a precision for `what` because a string_view need not end
// in a null.
bool write_standard_output(std::string_view text, std::string_view what, bool output_closed) {
  const char* why = nullptr;
  if (output_closed) {
    why = "standard output is closed";
  } else if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
             std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    why = std::strerror(errno);
  }
  if (why == nullptr) return true;
  std::fprintf(stderr, "talvik: cannot write %.*s: %s\n", static_cast<int>(what.size()),
               what.data(), why);
  return false;
}

// Returns 0 when written, 1 when the output fails and 2 for an unknown number. Entry numbers hold
// a dot and section numbers do not, so the order of the two searches cannot change the result.
int print_document_text(std::optional<std::string_view> number, bool output_closed) {
  const DocumentText document = lay_out_document();
  std::string text;
  if (!number) {
    text = plain_text(document);
  } else if (const TextEntry* entry = find_text_entry(document, *number)) {
    text = plain_text(*entry);
  } else if (const TextSection* section = find_section(document, *number)) {
    text = plain_text(*section);
  } else {
    std::fprintf(stderr, "talvik: the FAQ has no section or entry '%.*s'\ntalvik: it has %s\n",
                 static_cast<int>(number->size()), number->data(), numbers_held(document).c_str());
    return 2;
  }
  return write_standard_output(text, "the document", output_closed) ? 0 : 1;
}

}  // namespace reader
