/*
 * Picks the byte strings that set and restore a terminal's title, and filters the text that goes
 * between them. Both functions work from their arguments alone and keep no state.
 */
#include "console/terminal/terminal_title.h"

#include <array>

#include "console/utf8.h"

namespace console::terminal {

namespace {

// Terminals that take xterm's title sequences and its title stack (CSI 22;0 t, CSI 23;0 t).
bool xterm_family(std::string_view type) {
  constexpr std::array<std::string_view, 11> kFamily = {"xterm",     "tmux",    "screen", "rxvt",
                                                        "alacritty", "foot",    "kitty",  "vte",
                                                        "gnome",     "konsole", "wezterm"};
  for (const std::string_view name : kFamily) {
    // A prefix is enough, so "xterm-256color" and "tmux-256color" match too.
    if (type.starts_with(name)) return true;
  }
  return false;
}

}  // namespace

TitleTerms title_terms(std::string_view type, std::string_view tsl, std::string_view fsl,
                       std::string_view dsl, std::string_view setting) {
  TitleTerms terms;
  if (setting == "off") return terms;
  const bool family = xterm_family(type);
  // One string without the other is no use: the terminal could not tell where the title stops.
  if (!tsl.empty() && !fsl.empty()) {
    terms.set_start = tsl;
    terms.set_end = fsl;
  } else if (family) {
    terms.set_start = "\x1b]2;";
    terms.set_end = "\a";
  } else {
    return terms;
  }
  if (family) {
    terms.save = "\x1b[22;0t";
    terms.give_back = "\x1b[23;0t";
  } else {
    terms.give_back = dsl;
  }
  return terms;
}

std::string title_text(std::string_view utf8, bool terminal_utf8) {
  std::string out;
  decode_utf8(utf8, [&out, terminal_utf8](std::optional<char32_t> code) {
    // A BEL or ESC within the text would end the title sequence early, and what follows would
    // reach the terminal as ordinary output. Bad UTF-8 is dropped here too.
    if (!code || *code < 0x20 || *code == 0x7F || (*code >= 0x80 && *code < 0xA0)) return;
    if (*code < 0x80) {
      out += static_cast<char>(*code);
    } else if (terminal_utf8) {
      append_utf8(out, *code);
    } else {
      out += *code == U'\u2014' ? '-' : '?';
    }
  });
  return out;
}

}  // namespace console::terminal
