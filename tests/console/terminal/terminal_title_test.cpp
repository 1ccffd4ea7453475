#include "console/terminal/terminal_title.h"

#include <gtest/gtest.h>

namespace {

using console::terminal::title_terms;
using console::terminal::title_text;

// Which terminals get a title, by what, and how the one found is given back.
TEST(TitleTerms, TermsByTypeDescriptionAndSetting) {
  struct Case {
    const char* type;
    const char* tsl;
    const char* fsl;
    const char* dsl;
    const char* setting;
    const char* set_start;
    const char* set_end;
    const char* save;
    const char* give_back;
  };
  const Case cases[] = {
      // xterm's description has no status line: its own sequences, and its title stack.
      {"xterm-256color", "", "", "", "", "\x1b]2;", "\a", "\x1b[22;0t", "\x1b[23;0t"},
      // tmux's has one: the description's strings, and the stack tmux keeps.
      {"tmux-256color", "\x1b]0;", "\a", "", "", "\x1b]0;", "\a", "\x1b[22;0t", "\x1b[23;0t"},
      {"screen", "", "", "", "", "\x1b]2;", "\a", "\x1b[22;0t", "\x1b[23;0t"},
      // A status line elsewhere: hidden again at the end.
      {"vt-status", "\x1b[1$}", "\x1b[0$}", "\x1b[0$~", "", "\x1b[1$}", "\x1b[0$}", "", "\x1b[0$~"},
      // No way to set one, or the user's "off".
      {"vt100", "", "", "", "", "", "", "", ""},
      {"linux", "", "", "", "", "", "", "", ""},
      {"xterm-256color", "", "", "", "off", "", "", "", ""},
      {"tmux-256color", "\x1b]0;", "\a", "", "off", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.setting);
    const auto terms = title_terms(c.type, c.tsl, c.fsl, c.dsl, c.setting);
    EXPECT_EQ(terms.set_start, c.set_start);
    EXPECT_EQ(terms.set_end, c.set_end);
    EXPECT_EQ(terms.save, c.save);
    EXPECT_EQ(terms.give_back, c.give_back);
    EXPECT_EQ(terms.can_set(), *c.set_start != '\0');
  }
}

// A title never carries a control that would end its sequence early or act on the terminal.
TEST(TitleTerms, TextLeavesOutControlsAndKeepsToAsciiOutsideUtf8) {
  EXPECT_EQ(title_text("TALVIK \u2014 3.2 \x1b]0;x\a\u009b", true), "TALVIK \u2014 3.2 ]0;x");
  EXPECT_EQ(title_text("TALVIK \u2014 8.1 Thanx \u00e9", false), "TALVIK - 8.1 Thanx ?");
  EXPECT_EQ(title_text("bad \xff byte", true), "bad  byte");
}

}  // namespace
