// How a terminal's title is set, and the title it had given back, from its type and description.
#pragma once

#include <string>
#include <string_view>

namespace console::terminal {

struct TitleTerms {
  // What goes before and after the title's text; both empty where the title cannot be set.
  std::string set_start, set_end;
  // Saves the title the terminal has, and gives it back (the xterm family's title stack); where
  // there is no stack, `give_back` alone, when the description can hide its status line.
  std::string save, give_back;

  bool can_set() const { return !set_start.empty(); }
};

// The setting that leaves the terminal's title alone: "off".
inline constexpr const char* kTitleVariable = "TALVIK_TITLE";

// `type` is TERM; `tsl`, `fsl` and `dsl` the description's strings to the status line (empty when
// it has none); `setting` the value of TALVIK_TITLE. The description's strings serve where it
// has them; a type of the xterm family (tmux and screen among them) is sent xterm's own.
TitleTerms title_terms(std::string_view type, std::string_view tsl, std::string_view fsl,
                       std::string_view dsl, std::string_view setting);

// The title as it may be sent: no control characters; on a terminal that is not UTF-8, ASCII only
// (a dash for the em dash, "?" for anything else).
std::string title_text(std::string_view utf8, bool terminal_utf8);

}  // namespace console::terminal
