// How the title screen and the pages are written, once, for any writer that writes as the console
// does (write_text, write_line, goto_xy, set_text_color): the screen, or the document's text.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "reader/document/document.h"
#include "reader/document/page_step.h"

namespace reader {

// The title screen's twelve lines, from the cursor on; no colours or positions are set.
template <typename Writer>
void write_title_screen_lines(Writer& out) {
  const TitleScreenText& title = title_screen_text();
  out.write_line(title.heading);
  for (std::string_view row : title.logo) out.write_line(row);
  out.write_line(std::string(41, ' ') + std::string(title.logo_tail) + std::string(title.by));
  out.write_line(std::string(49, ' ') + std::string(title.credit));
  out.write_text(title.version_label);
  out.write_text(title.version);
  out.write_text(title.updated_label);
  out.write_text(title.date);
  out.write_line();
  out.write_line();
  out.write_line(title.new_legend);
  out.write_line(title.updated_legend);
}

// A page's steps in order, each text turned from UTF-8 into CP437 as it is written;
// `page_break()` performs each page break.
template <typename Writer, typename PageBreak>
void write_page_steps(Writer& out, std::span<const PageStep> steps, PageBreak&& page_break) {
  for (const PageStep& step : steps) {
    switch (step.kind) {
      case StepKind::kText: out.write_line(console::cp437_from_utf8(step.text)); break;
      case StepKind::kComposite:
        out.write_text(console::cp437_from_utf8(step.text));
        out.write_line(console::cp437_from_utf8(step.text2));
        break;
      case StepKind::kBlank: out.write_line(); break;
      case StepKind::kPageBreak: page_break(); break;
      case StepKind::kPlaceRow18: out.goto_xy(1, 18); break;
      case StepKind::kColor: out.set_text_color(step.color); break;
    }
  }
}

// The art page's lines: the heading as a plain line, then the picture and the caption block,
// each line through `paced_line` (CP437).
template <typename Writer, typename PacedLine>
void write_art_lines(Writer& out, PacedLine&& paced_line) {
  out.write_line(art_heading());
  for (const std::string_view line : art_picture_lines()) {
    paced_line(console::cp437_from_utf8(line));
  }
  paced_line(std::string_view{});
  paced_line(console::cp437_from_utf8(art_caption_line()));
  paced_line(std::string_view{});
}

}  // namespace reader
