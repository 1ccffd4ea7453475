// Takes the terminal through curses and knows what it can show: colours, UTF-8, cursor styles.
#pragma once

#include <curses.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace console::terminal {

// The terminal cannot be taken (not a terminal, no usable terminal description).
struct StartupError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// How curses draws one PC attribute: its video attributes and colour pair.
struct Rendition {
  attr_t attrs;
  short pair;
};

class CursesSession {
 public:
  // Takes the terminal: alternate screen, no echo, keys unbuffered, cursor hidden, one colour
  // pair for every PC colour combination the terminal can show. Throws StartupError when
  // standard input or output is not a terminal, or curses cannot drive it.
  CursesSession();
  // Gives the terminal back exactly as it was found.
  ~CursesSession();
  CursesSession(const CursesSession&) = delete;
  CursesSession& operator=(const CursesSession&) = delete;

  bool utf8() const { return utf8_; }
  Rendition rendition(std::uint8_t attribute) const;
  // The terminal's "set cursor style" for an underline; empty when it has none.
  const std::string& underline_cursor() const { return underline_cursor_; }

 private:
  bool utf8_ = true;
  int colors_ = 8;  // 16, 8, or 0 for a terminal without colours
  std::string underline_cursor_;
  std::string default_cursor_;
  std::string normal_cursor_;
};

}  // namespace console::terminal
