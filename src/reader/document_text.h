// The whole document laid out line by line as the reader's screens show it, for reading without
// a screen: `talvik --text` prints it, and the browser page's HTML version is made from it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "reader/document/page_step.h"

namespace reader {

// One row as the screen shows it: CP437 bytes with the foreground each was written in, the
// blanks at its end left out.
struct TextRow {
  std::string glyphs;
  std::vector<std::uint8_t> colors;
};

// A page's rows from the top of its text window. On the screen a page of more lines than its
// window has rows shows only its last ones; here every row is kept, and `first_row_in_view` says
// which row the window's top row shows when the page ends.
struct TextPage {
  std::vector<TextRow> rows;
  std::size_t first_row_in_view = 0;
};

// Writes as the console writes into a text window of `width` × `height` cells (line ends,
// wrapping in the last column, goto_xy counted in the rows in view, the controls 7, 8, 10 and
// 13), except that a row scrolled out of view is kept. Empty rows after a page's last written
// row are left out.
class TextLayout {
 public:
  TextLayout(int width, int height, std::uint8_t color);

  void write_text(std::string_view cp437);
  void write_line(std::string_view cp437 = {});
  // Moves within the rows in view; a place outside the window is ignored.
  void goto_xy(int x, int y);
  void set_text_color(std::uint8_t color) { color_ = color; }
  // Ends the page under way: the next text starts a new one at the window's top left.
  void end_page();
  // The pages written, the one under way ended.
  std::vector<TextPage> take_pages();
  // Where the next text goes: the pages ended so far, and the row of the page under way.
  std::size_t pages_ended() const { return pages_.size(); }
  std::size_t row() const { return row_; }

 private:
  struct Cell {
    std::uint8_t glyph;
    std::uint8_t color;
  };
  void put(std::uint8_t ch);
  void line_step();

  int width_;
  int height_;
  std::uint8_t color_;
  std::vector<std::vector<Cell>> rows_;  // the page under way
  std::size_t top_ = 0;                  // its first row in view
  std::size_t row_ = 0;
  int column_ = 0;
  std::vector<TextPage> pages_;
};

// The glyphs of a row (or of CP437 text) as UTF-8, each byte as the glyph the screen shows.
std::string utf8_text(std::string_view cp437);

// An entry (or the credits or the art page) with its pages; the heading is the first row of the
// first page.
struct TextEntry {
  std::uint8_t section = 0;
  std::uint8_t subsection = 0;
  std::string number;       // "3.2"
  std::string menu_line;    // its item in the section's menu as shown, trimmed (UTF-8)
  std::uint8_t color = 15;  // the colour the page writes in unless told otherwise
  std::vector<TextPage> pages;
};

struct TextSection {
  std::uint8_t section = 0;
  std::string number;     // "3"
  std::string menu_line;  // its item in the main menu as shown, trimmed (UTF-8)
  std::vector<TextEntry> entries;
};

struct DocumentText {
  TextPage title;  // the title screen's lines
  std::vector<TextSection> sections;
};

// Lays the whole document out from its tables, as the title screen, the pages and the art page
// write it.
DocumentText lay_out_document();
// Lays out a page's steps in the reading window of an entry page.
std::vector<TextPage> lay_out_page_steps(std::span<const PageStep> steps);

// A section ("3") or an entry ("3.2") by its number; nullptr when the document has none.
const TextSection* find_section(const DocumentText& document, std::string_view number);
const TextEntry* find_text_entry(const DocumentText& document, std::string_view number);

// As UTF-8 text, one line to a row: an entry's pages one after another; a section's menu line,
// underlined, over its entries, two empty lines between them; the whole document, the title
// first. Every line ends in "\n".
std::string plain_text(const TextEntry& entry);
std::string plain_text(const TextSection& section);
std::string plain_text(const DocumentText& document);

// Writes `text` to standard output, all of it, flushed. When it cannot (standard output was
// closed when the program started, as `output_closed` says; a full device; an error), says so on
// standard error as "talvik: cannot write WHAT: why" and returns false: output that is lost is
// never taken for output written.
bool write_standard_output(std::string_view text, std::string_view what, bool output_closed);

// `talvik --text [number]`: the whole document, or the section or entry numbered, on standard
// output. Returns the exit status: 0; 2 for a number the document does not hold (said on
// standard error, with the numbers it does hold); 1 when standard output cannot be written.
int print_document_text(std::optional<std::string_view> number, bool output_closed);

// Said after the program could not start for want of a terminal.
inline constexpr char kTextHint[] =
    "talvik: to read the FAQ as plain text instead: talvik --text | less\n";

}  // namespace reader
