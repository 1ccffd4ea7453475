#include "console/terminal/curses_session.h"

#include <fcntl.h>
#include <langinfo.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/host/watchdog.h"
#include "console/host/write_all.h"
#include "console/text_screen.h"

namespace console::terminal {

namespace {

// PC colour numbers put blue in bit 0 and red in bit 2; ANSI the other way round.
constexpr short ansi_color(int pc) {
  return static_cast<short>((pc & 8) | ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2));
}

bool present(const char* cap) { return cap != nullptr && cap != reinterpret_cast<char*>(-1); }

std::string terminal_string(const char* capability, int parameter) {
  char* cap = tigetstr(const_cast<char*>(capability));
  if (!present(cap)) return {};
  if (parameter < 0) return cap;
  const char* out = tiparm(cap, parameter);
  return out ? out : std::string{};
}

bool has_string(const char* capability) { return present(tigetstr(const_cast<char*>(capability))); }

// A terminal type as a message names it: a long one cut, so the message stays a line.
std::string shown_type(std::string_view type) {
  constexpr std::size_t kMostShown = 40;
  if (type.size() <= kMostShown) return std::string(type);
  std::size_t cut = kMostShown;
  while (cut > 0 && (static_cast<unsigned char>(type[cut]) & 0xC0) == 0x80) --cut;  // UTF-8
  return std::string(type.substr(0, cut)) + "...";
}

// Refuses, before curses takes anything, a terminal this program cannot draw on.
void check_terminal_type() {
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') {
    throw StartupError("talvik: TERM is not set, so the type of this terminal is not known");
  }
  int error = 0;
  if (setupterm(type, STDOUT_FILENO, &error) != OK) {
    throw StartupError(error == 0 ? "talvik: unknown terminal type '" + shown_type(type) +
                                        "': no terminal description of that name"
                                  : "talvik: no terminal descriptions found for '" +
                                        shown_type(type) + "'");
  }
  const bool usable = tigetflag(const_cast<char*>("hc")) <= 0 && has_string("cup");
  del_curterm(cur_term);
  if (!usable) {
    throw StartupError("talvik: the terminal type '" + shown_type(type) +
                       "' cannot place the cursor; a full-screen terminal is needed");
  }
}

// Button presses and releases and the wheel (1000), reported in the SGR encoding (1006), which
// holds any column and tells which button came up; a terminal without it keeps to the legacy one.
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1000l";
// The setting that leaves the mouse to the terminal (for selecting text): "off".
constexpr const char* kMouseVariable = "TALVIK_MOUSE";

// The modes the terminal had when it was taken, and whether its mouse reports are on now, for
// the watchdog's emergency restore.
termios g_found_modes{};
bool g_found_modes_known = false;
std::atomic<bool> g_mouse_reporting{false};
// What gives the terminal's title back while one of ours is shown: bytes kept where the watchdog
// can reach them without allocating.
std::array<char, 32> g_title_give_back{};
std::atomic<std::size_t> g_title_give_back_length{0};

void restore_found_modes() noexcept {
  if (g_found_modes_known) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_found_modes);
  const std::size_t title_bytes = g_title_give_back_length.load();
  if (!g_mouse_reporting.load() && title_bytes == 0) return;
  // Through a description of its own that never waits: the terminal may be one that no longer
  // reads its output, and then the bytes are lost rather than the end held up.
  const int out = ::open("/proc/self/fd/1", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (out < 0) return;
  if (g_mouse_reporting.load()) {
    [[maybe_unused]] const ssize_t written = ::write(out, kMouseOff.data(), kMouseOff.size());
  }
  if (title_bytes != 0) {
    [[maybe_unused]] const ssize_t written = ::write(out, g_title_give_back.data(), title_bytes);
  }
  ::close(out);
}

std::string_view string_or_empty(const char* capability) {
  const char* cap = tigetstr(const_cast<char*>(capability));
  return present(cap) ? std::string_view(cap) : std::string_view{};
}

// A terminal type whose description knows a mouse (its key for mouse reports, or xterm's
// capability that turns them on), unless the user leaves the mouse to the terminal.
bool wants_mouse() {
  const char* setting = std::getenv(kMouseVariable);
  if (setting != nullptr && std::strcmp(setting, "off") == 0) return false;
  return has_string("kmous") || has_string("XM");
}

// Standard input open for reading and standard output for writing; the message otherwise.
void check_directions() {
  const int in = ::fcntl(STDIN_FILENO, F_GETFL);
  const int out = ::fcntl(STDOUT_FILENO, F_GETFL);
  if (in != -1 && (in & O_ACCMODE) == O_WRONLY) {
    throw StartupError(
        "talvik: standard input is the terminal, but open only for writing: keys cannot be read");
  }
  if (out != -1 && (out & O_ACCMODE) == O_RDONLY) {
    throw StartupError(
        "talvik: standard output is the terminal, but open only for reading: nothing can be shown");
  }
}

bool wants_direct_color() {
  const char* value = std::getenv("COLORTERM");
  return value != nullptr &&
         (std::strcmp(value, "truecolor") == 0 || std::strcmp(value, "24bit") == 0);
}

// tputs hands out bytes one at a time, with no context: they go here.
std::string* g_capability_bytes = nullptr;

int append_capability_byte(int ch) {
  g_capability_bytes->push_back(static_cast<char>(ch));
  return ch;
}

void append_string(const char* string, std::string& out) {
  if (!present(string)) return;
  g_capability_bytes = &out;
  tputs(string, 1, append_capability_byte);
  g_capability_bytes = nullptr;
}

}  // namespace

void CursesSession::append_capability(const char* name, std::string& out) {
  append_string(tigetstr(const_cast<char*>(name)), out);
}

TerminalTerms CursesSession::terms() const {
  TerminalTerms terms;
  terms.line_count = LINES;
  terms.column_count = COLS;
  const char* cup = tigetstr(const_cast<char*>("cup"));
  terms.move_to = [cup](int line, int column) {
    std::string out;
    append_string(tiparm(cup, line, column), out);
    return out;
  };
  append_capability("cub1", terms.left_one);
  terms.last_cell_scrolls =
      tigetflag(const_cast<char*>("am")) > 0 && tigetflag(const_cast<char*>("xenl")) <= 0;
  append_capability("rmam", terms.margins_off);
  append_capability("smam", terms.margins_on);
  if (terms.margins_on.empty()) terms.margins_off.clear();
  return terms;
}

CursesSession::CursesSession() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    throw StartupError("talvik: standard input and output must be a terminal");
  }
  check_directions();
  std::setlocale(LC_ALL, "");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  check_terminal_type();

  if (::tcgetattr(STDIN_FILENO, &g_found_modes) == 0) {
    g_found_modes_known = true;
    host::set_emergency_restore(restore_found_modes);
  }
  if (newterm(nullptr, stdout, stdin) == nullptr) {
    throw StartupError("talvik: this terminal cannot be used");
  }
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(25);
  take_modes();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, TRUE);
  curs_set(0);
  alternate_screen_ = has_string("smcup");
  if (has_colors()) {
    start_color();
    // Pair 0, for the surround of a larger terminal and the notice, is the terminal's own.
    use_default_colors();
    colors_ = COLORS >= 16 && COLOR_PAIRS > 128 ? 16 : 8;
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < colors_; ++fg) {
        init_pair(static_cast<short>(1 + fg + colors_ * bg), ansi_color(fg), ansi_color(bg));
      }
    }
    direct_color_ = utf8_ && wants_direct_color();
  } else {
    colors_ = 0;
    emphasis_ = has_string("bold") ? A_BOLD : has_string("smul") ? A_UNDERLINE : A_NORMAL;
  }
  mouse_ = wants_mouse();
  report_mouse(true);
  const char* title_setting = std::getenv(kTitleVariable);
  const char* type = std::getenv("TERM");
  title_terms_ = title_terms(type ? type : "", string_or_empty("tsl"), string_or_empty("fsl"),
                             string_or_empty("dsl"), title_setting ? title_setting : "");
  if (title_terms_.give_back.size() > g_title_give_back.size()) title_terms_ = {};
  underline_cursor_ = terminal_string("Ss", 4);
  default_cursor_ = terminal_string("Se", -1);
  normal_cursor_ = terminal_string("cnorm", -1);
}

void CursesSession::take_modes() {
  cbreak();
  noecho();
  nonl();
  // Without flow control Ctrl-S and Ctrl-Q reach the program as keys, and output never waits
  // for a Ctrl-Q. Without ISIG the terminal's interrupt, quit and suspend characters are keys as
  // well: Ctrl-C is the program's own break, so the shell or script that started it goes on, and
  // Ctrl-Z is acted on by the program. curses keeps these as its program modes; leaving restores
  // the modes found.
  termios modes{};
  if (::tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    modes.c_lflag &= ~static_cast<tcflag_t>(ISIG);
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &modes);
  }
  def_prog_mode();
}

CursesSession::~CursesSession() {
  if (abandoned_ || left_) return;
  leave();
  if (!alternate_screen_ && final_line_ >= 0) {
    // The screen stays as drawn; put the cursor where the program left it, not where curses
    // parks it.
    if (const char* cup = tigetstr(const_cast<char*>("cup")); present(cup)) {
      putp(tiparm(cup, final_line_, final_column_));
      std::fflush(stdout);
    }
  }
  if (!farewell_.empty()) {
    std::fputs(farewell_.c_str(), stdout);
    std::fflush(stdout);
  }
}

void CursesSession::report_mouse(bool on) {
  if (!mouse_) return;
  g_mouse_reporting.store(on);
  host::write_all(STDOUT_FILENO, on ? kMouseOn : kMouseOff);
}

void CursesSession::set_title(std::string_view title) {
  if (!title_terms_.can_set()) return;
  title_ = title_text(title, utf8_);
  if (left_ || abandoned_) return;
  std::string out;
  if (!title_shown_) {
    out = title_terms_.save;
    std::copy(title_terms_.give_back.begin(), title_terms_.give_back.end(),
              g_title_give_back.begin());
    g_title_give_back_length.store(title_terms_.give_back.size());
    title_shown_ = true;
  }
  out += title_terms_.set_start + title_ + title_terms_.set_end;
  // After whatever curses still holds, so the bytes reach the terminal in order.
  std::fflush(stdout);
  host::write_all(STDOUT_FILENO, out);
}

void CursesSession::give_title_back() {
  if (!title_shown_) return;
  title_shown_ = false;
  g_title_give_back_length.store(0);
  std::fflush(stdout);
  host::write_all(STDOUT_FILENO, title_terms_.give_back);
}

void CursesSession::leave() {
  if (left_) return;
  left_ = true;
  give_title_back();
  report_mouse(false);
  if (!default_cursor_.empty()) putp(default_cursor_.c_str());
  curs_set(1);
  endwin();
  // Some terminals bring back, with the main screen, the cursor as it was when the alternate
  // screen was taken (hidden, if that came first): show it again on the main screen.
  if (!normal_cursor_.empty()) putp(normal_cursor_.c_str());
  std::fflush(stdout);
}

void CursesSession::resume() {
  left_ = false;
  abandoned_ = false;
  reset_prog_mode();
  // endwin sent the keypad's local mode and reset_prog_mode leaves it so: the keys are to send
  // again what they sent before the stop.
  keypad(stdscr, TRUE);
  report_mouse(true);
  if (!title_.empty()) set_title(title_);
  // The next refresh takes the alternate screen again and sends every cell.
  clearok(curscr, TRUE);
  curs_set(0);
}

void CursesSession::set_final_cursor(int line, int column) {
  final_line_ = line;
  final_column_ = column;
}

Rendition CursesSession::rendition(std::uint8_t attribute) const {
  const int fg = foreground(attribute);
  const int bg = background(attribute);
  Rendition out{blinks(attribute) ? A_BLINK : A_NORMAL, 0};
  if (colors_ == 16) {
    out.pair = static_cast<short>(1 + fg + 16 * bg);
  } else if (colors_ == 8) {
    out.pair = static_cast<short>(1 + (fg & 7) + 8 * bg);
    if (fg & 8) out.attrs |= A_BOLD;
  } else {
    // Without colours, light backgrounds (green, cyan, brown, grey: bars and headers) show in
    // reverse video, and bright colours other than white (hotkeys) stand out, so a highlighted
    // row and a hotkey letter look different from plain text.
    if (bg == 2 || bg == 3 || bg >= 6) out.attrs |= A_REVERSE;
    if (fg >= 9 && fg <= 14) out.attrs |= emphasis_;
  }
  return out;
}

}  // namespace console::terminal
