#include "console/terminal/curses_session.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace console::terminal {

namespace {

// PC colour numbers put blue in bit 0 and red in bit 2; ANSI the other way round.
constexpr short ansi_color(int pc) {
  return static_cast<short>((pc & 8) | ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2));
}

std::string terminal_string(const char* capability, int parameter) {
  char* cap = tigetstr(const_cast<char*>(capability));
  if (cap == nullptr || cap == reinterpret_cast<char*>(-1)) return {};
  if (parameter < 0) return cap;
  const char* out = tiparm(cap, parameter);
  return out ? out : std::string{};
}

}  // namespace

CursesSession::CursesSession() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    throw StartupError("talvik: standard input and output must be a terminal");
  }
  std::setlocale(LC_ALL, "");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

  if (newterm(nullptr, stdout, stdin) == nullptr) {
    throw StartupError("talvik: this terminal cannot be used (is TERM set?)");
  }
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(25);
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, TRUE);
  curs_set(0);
  if (has_colors()) {
    start_color();
    colors_ = COLORS >= 16 && COLOR_PAIRS > 128 ? 16 : 8;
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < colors_; ++fg) {
        init_pair(static_cast<short>(1 + fg + colors_ * bg), ansi_color(fg), ansi_color(bg));
      }
    }
  } else {
    colors_ = 0;
  }
  underline_cursor_ = terminal_string("Ss", 4);
  default_cursor_ = terminal_string("Se", -1);
  normal_cursor_ = terminal_string("cnorm", -1);
}

CursesSession::~CursesSession() {
  if (!default_cursor_.empty()) putp(default_cursor_.c_str());
  curs_set(1);
  endwin();
  // Some terminals bring back, with the main screen, the cursor as it was when the alternate
  // screen was taken (hidden, if that came first): show it again on the main screen.
  if (!normal_cursor_.empty()) putp(normal_cursor_.c_str());
  std::fflush(stdout);
}

Rendition CursesSession::rendition(std::uint8_t attribute) const {
  const int fg = attribute & 15;
  const int bg = (attribute >> 4) & 7;
  Rendition out{(attribute & 0x80) ? A_BLINK : A_NORMAL, 0};
  if (colors_ == 16) {
    out.pair = static_cast<short>(1 + fg + 16 * bg);
  } else if (colors_ == 8) {
    out.pair = static_cast<short>(1 + (fg & 7) + 8 * bg);
    if (fg & 8) out.attrs |= A_BOLD;
  } else if (bg != 0) {
    out.attrs |= A_REVERSE;
  }
  return out;
}

}  // namespace console::terminal
