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

namespace reader {

namespace {

// The reader's colours: pages white on black, the header bar cyan, the sections white on blue
// as the menus are, the entries' headings in the hotkeys' yellow; each text in a colour other
// than its page's gets a class of its own. The font shrinks on a narrow screen so that a page's
// 77 columns still fit.
constexpr char kStyle[] =
    "html{background:#000}"
    "body{margin:0 auto;max-width:80ch;padding:0 1ch 2em;color:#fff;"
    "font:clamp(9px,2.1vw,16px)/1.3 \"DejaVu Sans Mono\",\"Liberation Mono\",monospace}"
    "header{display:flex;flex-wrap:wrap;justify-content:space-between;align-items:baseline;"
    "gap:0 2ch;background:#00aaaa;color:#000;padding:.2em 1ch;margin:0 -1ch 1em}"
    "h1,h2,h3{font-size:1em;margin:0;white-space:pre-wrap}"
    "h2{background:#0000aa;margin:3em -1ch 1em;padding:.2em 1ch}"
    "h3{color:#ffff55;margin-top:2em}"
    "pre{margin:0;font:inherit;overflow-x:auto}"
    "nav ul{margin:0;padding:0 0 0 4ch;list-style:none}"
    "nav>ul{padding:1em 0 0}"
    ".open{margin:.5em 0 0}"
    "a{color:#55ffff}header a{color:#000}"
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

// Rows [first, last) of the pages, run on as the plain text runs them on, in one <pre>.
void append_pre(std::string& out, std::string_view attributes, const std::vector<TextRow>& rows,
                std::size_t first, std::size_t last, std::uint8_t base) {
  if (first >= last) return;
  // The parser drops a line end right after <pre>: one is written, so a first empty row stays.
  out += "<pre";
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
  std::vector<TextRow> rows;
  for (const TextPage& page : entry.pages)
    rows.insert(rows.end(), page.rows.begin(), page.rows.end());
  out += "<section id=\"" + entry.number + "\">\n";
  if (!rows.empty()) out += "<h3>" + html_escaped(utf8_text(rows.front().glyphs)) + "</h3>\n";
  if (entry.section == 8 && entry.subsection == 2) {
    // The picture, then its caption: a screen reader reads the caption as the picture's name.
    const std::size_t picture_end = std::min(rows.size(), 1 + art_picture_lines().size());
    std::string caption = utf8_text(console::cp437_from_utf8(art_caption_line()));
    caption.erase(0, caption.find_first_not_of(' '));
    append_pre(out, " class=\"art\" role=\"img\" aria-label=\"" + html_escaped(caption) + "\"",
               rows, 1, picture_end, entry.color);
    append_pre(out, " class=\"art\"", rows, picture_end, rows.size(), entry.color);
  } else {
    append_pre(out, "", rows, 1, rows.size(), entry.color);
  }
  // The same place in the reader's page, which opens there by the keys a user would press.
  out += "\n<p class=\"open\"><a href=\"index.html#" + entry.number + "\">Open " + entry.number +
         " in the reader</a></p>\n</section>\n";
}

}  // namespace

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
  append_pre(out, " role=\"img\" aria-label=\"TALVIK\"", title, 1, logo_end, 15);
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
