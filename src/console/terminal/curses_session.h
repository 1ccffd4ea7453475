// Takes the terminal through curses and knows what it can show: colours, UTF-8, cursor styles.
#pragma once

#include <curses.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "console/startup_error.h"
#include "console/terminal/cell_bytes.h"
#include "console/terminal/terminal_title.h"

namespace console::terminal {

// How curses draws one PC attribute: its video attributes and colour pair.
struct Rendition {
  attr_t attrs;
  short pair;
};

class CursesSession {
 public:
  // Takes the terminal: alternate screen, no echo, keys unbuffered, no flow control (Ctrl-S and
  // Ctrl-Q are keys), no signals from the terminal (its interrupt, quit and suspend characters,
  // Ctrl-C, Ctrl-\ and Ctrl-Z, are keys too), cursor hidden, one colour pair for every PC
  // colour combination the terminal can show, and mouse reports of presses, releases and the
  // wheel (SGR encoded where the terminal can) when its type has a mouse and TALVIK_MOUSE is not
  // "off". Every way of giving the terminal back, or leaving it, turns the reports off again.
  // Throws StartupError when standard input or output is not a terminal (or not open for reading
  // and writing), or its type is unknown or cannot place the cursor.
  CursesSession();
  // Gives the terminal back as it was found, unless it was left or abandoned before.
  ~CursesSession();
  CursesSession(const CursesSession&) = delete;
  CursesSession& operator=(const CursesSession&) = delete;

  // Gives the terminal back for a while (main screen, cursor, modes as found) ...
  void leave();
  // ... and takes it again; the caller draws everything anew. Also after the process was
  // stopped and continued by others, when whoever ran meanwhile may have changed the modes.
  void resume();

  // Sets the terminal's title (UTF-8), where its type can and TALVIK_TITLE is not "off"; the
  // title it had is saved first, given back whenever the terminal is, and the title set again
  // when it is taken again.
  void set_title(std::string_view title);

  // The process finds itself in the background: nothing may touch the terminal any more, not even
  // to give it back (the shell has it, and restores its own modes).
  void abandon() { abandoned_ = true; }

  // Where a terminal without an alternate screen is left with the cursor at the end (0-based
  // line and column); elsewhere the main screen comes back as it was.
  void set_final_cursor(int line, int column);
  // Text written on the terminal's own screen once it is given back at the end, where the
  // shell's prompt follows (the break's "^C").
  void set_farewell(std::string text) { farewell_ = std::move(text); }

  bool utf8() const { return utf8_; }
  // Whether the terminal is asked for mouse reports while the program has it.
  bool mouse() const { return mouse_; }
  // 24-bit colour: the exact PC colours are written as direct colour, not through pairs.
  bool direct_color() const { return direct_color_; }
  Rendition rendition(std::uint8_t attribute) const;
  // The terminal's terms for writing cells past curses (see CellBytes), at its current size.
  TerminalTerms terms() const;
  // Appends a terminfo capability as the terminal must be sent it (with its padding); nothing
  // when the terminal has none of that name.
  static void append_capability(const char* name, std::string& out);
  // The terminal's "set cursor style" for an underline; empty when it has none.
  const std::string& underline_cursor() const { return underline_cursor_; }

 private:
  void take_modes();
  void report_mouse(bool on);
  void give_title_back();

  bool utf8_ = true;
  bool direct_color_ = false;
  int colors_ = 8;            // 16, 8, or 0 for a terminal without colours
  attr_t emphasis_ = A_BOLD;  // for bright colours on a terminal without colours
  bool alternate_screen_ = true;
  bool mouse_ = false;
  bool left_ = false;
  bool abandoned_ = false;
  int final_line_ = -1, final_column_ = -1;
  std::string farewell_;
  std::string underline_cursor_;
  std::string default_cursor_;
  std::string normal_cursor_;
  TitleTerms title_terms_;
  std::string title_;         // the title set last, as sent
  bool title_shown_ = false;  // set since the terminal was taken, and not given back yet
};

}  // namespace console::terminal
