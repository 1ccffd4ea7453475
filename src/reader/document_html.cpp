#include "reader/document_html.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <set>
#include <vector>

#include "console/cp437.h"
#include "console/vga_palette.h"
#include "reader/document/document.h"
#include "reader/screen_meanings.h"

namespace reader {

namespace {

// The reader's colours: pages white on black, the header bar cyan, the sections white on blue
// as the menus are, the entries' headings in the hotkeys' yellow; each text in a colour other
// than its page's gets a class of its own. The text is the browser's own size (rem), so that it
// grows with its zoom; prose reflows to the width, and aligned lines keep their columns in a
// block that scrolls sideways when the screen is narrower than they are.
constexpr char kStyle[] =
    "html{background:#000}"
    "body{margin:0 auto;max-width:80ch;padding:0 1ch 2em;color:#fff;"
    "font:1rem/1.5 \"DejaVu Sans Mono\",\"Liberation Mono\",monospace}"
    "header{display:flex;flex-wrap:wrap;justify-content:space-between;align-items:baseline;"
    "gap:0 2ch;background:#00aaaa;color:#000;padding:.2em 1ch;margin:0 -1ch 1em}"
    "h1,h2,h3{font-size:1em;margin:0;overflow-wrap:break-word}"
    "h2{background:#0000aa;margin:3em -1ch 1em;padding:.2em 1ch}"
    "h3{color:#ffff55;margin:2em 0 .75em}"
    "p{margin:0 0 .75em;overflow-wrap:break-word}"
    "pre{margin:0 0 .75em;font:inherit;line-height:1.3;overflow-x:auto}"
    "nav ul{margin:0;padding:0 0 0 2ch;list-style:none}"
    "nav>ul{padding:1em 0 0}"
    "nav a{display:inline-block;min-width:1.5rem;min-height:1.5rem;padding:.25rem 0}"
    ".open{margin:.5em 0 0}"
    "a{color:#55ffff}header a{color:#000;display:inline-block;padding:.25rem 0}"
    ".art{color:#aaaaaa;line-height:1}"
    "footer{margin-top:3em}";

void append_color_class(std::string& out, std::uint8_t color) {
  char rule[32];
  std::snprintf(rule, sizeof rule, ".c%u{color:#%06x}", static_cast<unsigned>(color),
                static_cast<unsigned>(console::kVgaPalette[color & 15]));
  out += rule;
}

// The colours that some text is written in other than its page's colour.
std::set<std::uint8_t> colors_apart(const DocumentText& document) {
  std::set<std::uint8_t> colors;
  for (const TextSection& section : document.sections) {
    for (const TextEntry& entry : section.entries) {
      for (const TextPage& page : entry.pages) {
        for (const TextRow& row : page.rows) {
          for (std::size_t i = 0; i < row.glyphs.size(); ++i) {
            if (row.colors[i] != entry.color && row.glyphs[i] != ' ') colors.insert(row.colors[i]);
          }
        }
      }
    }
  }
  return colors;
}

// One row, each run of glyphs in a colour other than `base` in a span of its colour's class.
// Blanks take the colour of the run they stand in.
void append_row(std::string& out, const TextRow& row, std::uint8_t base) {
  std::uint8_t current = base;
  for (std::size_t i = 0; i < row.glyphs.size(); ++i) {
    const std::uint8_t color = row.glyphs[i] == ' ' ? current : row.colors[i];
    if (color != current) {
      if (current != base) out += "</span>";
      if (color != base) out += "<span class=\"c" + std::to_string(color) + "\">";
      current = color;
    }
    out += html_escaped(utf8_text(row.glyphs.substr(i, 1)));
  }
  if (current != base) out += "</span>";
  out += '\n';
}

// Glyphs that draw: the box-drawing and block characters (CP437 B0h-DFh).
bool draws(std::uint8_t glyph) { return glyph >= 0xB0 && glyph <= 0xDF; }

// Glyphs that start an item of a list, followed by a space.
bool item_mark(std::uint8_t glyph) {
  return glyph == 0xA7 || glyph == 0xF9 || glyph == 0xFA || glyph == 0x07 || glyph == '-' ||
         glyph == '*';
}

constexpr std::size_t kDeepestProseIndent = 4;
// A prose row shorter than this, with more prose after it, ends its line on purpose; so does a
// sentence's end on a row shorter than the other.
constexpr std::size_t kShortRow = 48, kShortSentenceRow = 64;

bool ends_line(const std::string& glyphs) {
  if (glyphs.size() < kShortRow) return true;
  const char last = glyphs.back();
  return glyphs.size() < kShortSentenceRow && (last == '.' || last == '!' || last == '?');
}

std::size_t indent_of(const std::string& glyphs) {
  return std::min(glyphs.find_first_not_of(' '), glyphs.size());
}

bool prose_row(const std::string& glyphs) {
  const std::size_t indent = indent_of(glyphs);
  // A name and its description, " - " between them, is a line of a list.
  if (indent > kDeepestProseIndent || glyphs.find(" - ", indent) != std::string::npos) {
    return false;
  }
  std::size_t spaces = 0;
  for (std::size_t i = indent; i < glyphs.size(); ++i) {
    const auto glyph = static_cast<std::uint8_t>(glyphs[i]);
    if (draws(glyph)) return false;
    if (glyph != ' ') {
      spaces = 0;
      continue;
    }
    ++spaces;
    // Two spaces only after a sentence's end; more, never: a column's gap.
    const char before = glyphs[i - spaces];
    if (spaces > 2 ||
        (spaces == 2 && before != '.' && before != '?' && before != '!' && before != ':')) {
      return false;
    }
  }
  return true;
}

bool starts_item(const std::string& glyphs) {
  const std::size_t indent = indent_of(glyphs);
  return indent + 1 < glyphs.size() && item_mark(static_cast<std::uint8_t>(glyphs[indent])) &&
         glyphs[indent + 1] == ' ';
}

// One row as a part of a paragraph: its indent left out, its colours kept, no line end.
void append_prose_row(std::string& out, const TextRow& row, std::uint8_t base) {
  TextRow text;
  const std::size_t indent = indent_of(row.glyphs);
  text.glyphs = row.glyphs.substr(indent);
  text.colors.assign(row.colors.begin() + static_cast<std::ptrdiff_t>(indent), row.colors.end());
  append_row(out, text, base);
  out.back() = ' ';
}

// Rows [first, last) of the pages, run on as the plain text runs them on, in one <pre>.
void append_pre(std::string& out, std::string_view attributes, const std::vector<TextRow>& rows,
                std::size_t first, std::size_t last, std::uint8_t base) {
  if (first >= last) return;
  // The parser drops a line end right after <pre>: one is written, so a first empty row stays.
  // A block wider than the window scrolls sideways, by keys too: it takes the focus.
  out += "<pre tabindex=\"0\"";
  out += attributes;
  out += ">\n";
  for (std::size_t r = first; r < last; ++r) append_row(out, rows[r], base);
  out += "</pre>";
}

std::string description(const DocumentText& document) {
  std::string out = utf8_text(document.title.rows.front().glyphs) + " (version " +
                    std::string(title_screen_text().version) + ", updated " +
                    std::string(title_screen_text().date) + ") as plain text: ";
  for (std::uint8_t s = 1; s <= document.sections.size(); ++s) {
    if (s > 1) out += "; ";
    out += main_menu_title(s).title;
  }
  return out + ".";
}

void append_entry(std::string& out, const TextEntry& entry) {
  const EntryBlocks blocks = entry_blocks(entry);
  const std::vector<TextRow>& rows = blocks.rows;
  const bool art = entry.section == 8 && entry.subsection == 2;
  out += "<section id=\"" + entry.number + "\">\n";
  if (!rows.empty()) out += "<h3>" + html_escaped(utf8_text(rows.front().glyphs)) + "</h3>\n";
  const std::string lines_class = art ? " class=\"art\"" : "";
  std::size_t pictures = 0;
  for (const TextBlock& block : blocks.blocks) {
    switch (block.kind) {
      case TextBlock::Kind::kProse:
        out += "<p>";
        for (std::size_t r = block.first; r < block.last; ++r) {
          append_prose_row(out, rows[r], entry.color);
        }
        out.back() = '<';
        out += "/p>\n";
        break;
      case TextBlock::Kind::kLines:
        append_pre(out, lines_class, rows, block.first, block.last, entry.color);
        out += '\n';
        break;
      case TextBlock::Kind::kPicture: {
        const std::string& words = blocks.picture_words.at(pictures++);
        append_pre(out, lines_class + " role=\"img\" aria-label=\"" + html_escaped(words) + "\"",
                   rows, block.first, block.last, entry.color);
        out += '\n';
        break;
      }
    }
  }
  // The same place in the reader's page, which opens there by the keys a user would press.
  out += "<p class=\"open\"><a href=\"index.html#" + entry.number + "\">Open " + entry.number +
         " in the reader</a></p>\n</section>\n";
}

}  // namespace

std::vector<TextBlock> text_blocks(std::span<const TextRow> rows, std::size_t first,
                                   std::size_t last,
                                   std::span<const std::pair<std::size_t, std::size_t>> pictures) {
  std::vector<TextBlock> blocks;
  last = std::min(last, rows.size());
  for (std::size_t r = first; r < last;) {
    const auto picture =
        std::find_if(pictures.begin(), pictures.end(), [r](const auto& p) { return p.first == r; });
    if (picture != pictures.end()) {
      const std::size_t end = std::min(std::max(picture->second, r + 1), last);
      blocks.push_back({TextBlock::Kind::kPicture, r, end});
      r = end;
      continue;
    }
    const std::string& glyphs = rows[r].glyphs;
    if (glyphs.empty()) {
      ++r;
      continue;
    }
    const bool prose = prose_row(glyphs);
    const TextBlock::Kind kind = prose ? TextBlock::Kind::kProse : TextBlock::Kind::kLines;
    const bool goes_on = !blocks.empty() && blocks.back().kind == kind && blocks.back().last == r &&
                         (!prose || (!starts_item(glyphs) && !ends_line(rows[r - 1].glyphs)));
    if (goes_on) {
      blocks.back().last = r + 1;
    } else {
      blocks.push_back({kind, r, r + 1});
    }
    ++r;
  }
  return blocks;
}

EntryBlocks entry_blocks(const TextEntry& entry) {
  EntryBlocks out;
  // Where each picture stands among the rows of all the pages, and its words.
  std::vector<std::pair<std::size_t, std::size_t>> pictures;
  std::vector<std::string> words;
  if (entry.section == 8 && entry.subsection == 2) {
    pictures.emplace_back(1, 1 + art_picture_lines().size());
    const ArtWords art = art_words();
    words.push_back(std::string(art.caption) + " " + std::string(art.description));
  } else if (const CatalogueEntry* steps = find_entry(entry.section, entry.subsection)) {
    std::vector<std::size_t> page_start;
    std::size_t count = 0;
    for (const TextPage& page : entry.pages) {
      page_start.push_back(count);
      count += page.rows.size();
    }
    for (const PictureRows& picture : picture_rows(entry.section, entry.subsection, steps->steps)) {
      if (picture.page >= page_start.size()) continue;
      pictures.emplace_back(page_start[picture.page] + picture.first_row,
                            page_start[picture.page] + picture.end_row);
      words.push_back(std::string(picture.text) + (picture.description.empty()
                                                       ? std::string()
                                                       : ". " + std::string(picture.description)));
    }
  }
  for (const TextPage& page : entry.pages)
    out.rows.insert(out.rows.end(), page.rows.begin(), page.rows.end());
  out.blocks = text_blocks(out.rows, 1, out.rows.size(), pictures);
  for (const TextBlock& block : out.blocks) {
    if (block.kind != TextBlock::Kind::kPicture) continue;
    std::size_t k = 0;
    while (k < pictures.size() && pictures[k].first != block.first) ++k;
    out.picture_words.push_back(k < words.size() ? words[k] : std::string());
  }
  return out;
}

std::string html_escaped(std::string_view text) {
  std::string out;
  for (char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += ch;
    }
  }
  return out;
}

std::string document_html(const DocumentText& document) {
  const std::vector<TextRow>& title = document.title.rows;
  const std::string heading = html_escaped(utf8_text(title.front().glyphs));
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  out += "<title>TALVIK \u2014 " + heading + " as plain text</title>\n";
  out += "<meta name=\"description\" content=\"" + html_escaped(description(document)) + "\">\n";
  out += "<link rel=\"icon\" href=\"data:,\">\n<style>";
  out += kStyle;
  for (std::uint8_t color : colors_apart(document)) append_color_class(out, color);
  out += "</style>\n</head>\n<body>\n<header><h1>" + heading +
         "</h1><a href=\"index.html\">Open in the reader</a></header>\n<main>\n";

  // The title screen under the heading: the logo as a picture, then its lines.
  const std::size_t logo_end = std::min(title.size(), 1 + std::size(title_screen_text().logo));
  append_pre(out,
             " role=\"img\" aria-label=\"" +
                 html_escaped(std::string(title_screen_text().logo_words)) + "\"",
             title, 1, logo_end, 15);
  append_pre(out, "", title, logo_end, title.size(), 15);
  out += '\n';

  out += "<nav aria-label=\"Contents\">\n<ul>\n";
  for (const TextSection& section : document.sections) {
    out += "<li><a href=\"#" + section.number + "\">" + html_escaped(section.menu_line) +
           "</a>\n<ul>\n";
    for (const TextEntry& entry : section.entries) {
      out +=
          "<li><a href=\"#" + entry.number + "\">" + html_escaped(entry.menu_line) + "</a></li>\n";
    }
    out += "</ul></li>\n";
  }
  out += "</ul>\n</nav>\n";

  for (const TextSection& section : document.sections) {
    out += "<section id=\"" + section.number + "\">\n<h2>" + html_escaped(section.menu_line) +
           "</h2>\n";
    for (const TextEntry& entry : section.entries) append_entry(out, entry);
    out += "</section>\n";
  }
  out +=
      "</main>\n<footer><a href=\"index.html\">Open in the reader</a></footer>\n</body>\n</html>\n";
  return out;
}

}  // namespace reader
