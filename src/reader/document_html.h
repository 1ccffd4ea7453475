// The document as one plain HTML page, for the browser page's readers who want it as text: a
// section for each section and entry (its id the number the reader's links use), the lines of
// every entry as its pages show them, in the reader's colours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reader/document_text.h"

namespace reader {

// A run of an entry's rows as the plain version shows it: prose, which reflows to the reader's
// width and text size; lines whose alignment carries meaning (columns, banners, centred lines),
// kept as they stand in a block that scrolls sideways when it must; or a picture made of
// characters, kept too and named by its words.
struct TextBlock {
  enum class Kind : std::uint8_t { kProse, kLines, kPicture };
  Kind kind;
  std::size_t first, last;  // rows [first, last)
  friend bool operator==(const TextBlock&, const TextBlock&) = default;
};

// The one rule, for every entry: rows [first, last) cut at empty rows into blocks. A row is prose
// when its text stands at an indent of at most four, holds no line or block glyph, and no gap of
// spaces inside it but the two after a sentence; prose rows in a row make one paragraph, which a
// row that starts an item ("º", "-", "*") begins anew, and a short row (ending a line on purpose)
// ends. Any other row is an aligned line, and aligned lines in a row make one block. `pictures`
// are row ranges taken whole as pictures, whatever their rows.
std::vector<TextBlock> text_blocks(std::span<const TextRow> rows, std::size_t first,
                                   std::size_t last,
                                   std::span<const std::pair<std::size_t, std::size_t>> pictures);

// An entry's rows, its pages run on, and their blocks after the heading, with the words of each
// picture block in order.
struct EntryBlocks {
  std::vector<TextRow> rows;
  std::vector<TextBlock> blocks;
  std::vector<std::string> picture_words;
};
EntryBlocks entry_blocks(const TextEntry& entry);

// UTF-8 text made safe inside an element or a quoted attribute: & < > " escaped.
std::string html_escaped(std::string_view text);

// The whole page. It stands beside the reader's page, index.html, and links back to it.
std::string document_html(const DocumentText& document);

}  // namespace reader
