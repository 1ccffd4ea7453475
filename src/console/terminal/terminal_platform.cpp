#include "console/terminal/terminal_platform.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "console/cp437.h"
#include "console/program_exit.h"

extern char** environ;

namespace console::terminal {

namespace {

volatile std::sig_atomic_t g_interrupts = 0;  // Ctrl-C presses not yet taken
volatile std::sig_atomic_t g_stop_signal = 0;  // SIGTERM, SIGHUP or SIGQUIT
volatile std::sig_atomic_t g_resized = 0;

// The time-of-day tick count, advanced by the ticker thread like the PC's timer interrupt
// advances its word in the BIOS data area: one fixed place in memory, on a cache line of its
// own, that the delay calibration reads with a plain load.
alignas(64) std::atomic<std::uint16_t> g_ticks{0};

void on_signal(int sig) {
  switch (sig) {
    case SIGINT: g_interrupts = g_interrupts + 1; break;
    case SIGWINCH: g_resized = 1; break;
    default: g_stop_signal = sig; break;
  }
}

constexpr int kWaitSliceMs = 50;

// PC colour numbers put blue in bit 0 and red in bit 2; ANSI the other way round.
constexpr short ansi_color(int pc) {
  return static_cast<short>((pc & 8) | ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2));
}

// What a terminal without UTF-8 can show for a CP437 glyph: its line or block from the
// alternate character set, or the nearest plain ASCII character.
chtype fallback_glyph(std::uint8_t ch) {
  if (ch >= 32 && ch < 127) return ch;
  // 0x80-0xAF (accented letters, currency, marks) and 0xE0-0xFF (Greek and mathematics) by
  // their nearest ASCII letter or sign.
  static constexpr char kLatin[] = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--24!<>";
  static constexpr char kGreek[] = "aBGpSsutFOOd8fen=+><||/~o..vn2# ";
  static_assert(sizeof kLatin == 0x30 + 1 && sizeof kGreek == 0x20 + 1);
  switch (ch) {
    case 0xB3: case 0xBA: return ACS_VLINE;
    case 0xC4: case 0xCD: return ACS_HLINE;
    case 0xDA: case 0xC9: case 0xD5: case 0xD6: return ACS_ULCORNER;
    case 0xBF: case 0xBB: case 0xB7: case 0xB8: return ACS_URCORNER;
    case 0xC0: case 0xC8: case 0xD3: case 0xD4: return ACS_LLCORNER;
    case 0xD9: case 0xBC: case 0xBD: case 0xBE: return ACS_LRCORNER;
    case 0xC3: case 0xCC: case 0xC6: case 0xC7: return ACS_LTEE;
    case 0xB4: case 0xB9: case 0xB5: case 0xB6: return ACS_RTEE;
    case 0xC2: case 0xCB: case 0xD1: case 0xD2: return ACS_TTEE;
    case 0xC1: case 0xCA: case 0xCF: case 0xD0: return ACS_BTEE;
    case 0xC5: case 0xCE: case 0xD7: case 0xD8: return ACS_PLUS;
    case 0xB0: case 0xB1: case 0xB2: return ACS_CKBOARD;
    case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF: case 0xFE: case 0x16: return ACS_BLOCK;
    case 0xF8: return ACS_DEGREE;
    case 0xF1: return ACS_PLMINUS;
    case 0xF2: return ACS_GEQUAL;
    case 0xF3: return ACS_LEQUAL;
    case 0xF9: case 0x07: return ACS_BULLET;
    case 0x04: return ACS_DIAMOND;
    case 0x18: case 0x1E: return ACS_UARROW;
    case 0x19: case 0x1F: return ACS_DARROW;
    case 0x1A: case 0x10: return ACS_RARROW;
    case 0x1B: case 0x11: return ACS_LARROW;
    default: break;
  }
  if (ch >= 0x80 && ch < 0xB0) return static_cast<unsigned char>(kLatin[ch - 0x80]);
  if (ch >= 0xE0) return static_cast<unsigned char>(kGreek[ch - 0xE0]);
  return ch == 0 ? ' ' : '*';  // the remaining symbols of the control codes, and 0x7F
}

}  // namespace

namespace {

std::string log_path() {
  std::string dir;
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state) {
    dir = state;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    dir = std::string(home) + "/.local/state";
  } else {
    return {};
  }
  ::mkdir(dir.c_str(), 0700);
  dir += "/talvik";
  ::mkdir(dir.c_str(), 0700);
  return dir + "/talvik.log";
}

// While curses owns the terminal, what libraries print to stderr goes to a log file.
int divert_stderr() {
  const int saved = ::dup(STDERR_FILENO);
  int log = -1;
  if (std::string path = log_path(); !path.empty()) {
    log = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
  }
  if (log < 0) log = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (log >= 0) {
    ::dup2(log, STDERR_FILENO);
    ::close(log);
  }
  return saved;
}

std::string terminal_string(const char* capability, int parameter) {
  char* cap = tigetstr(const_cast<char*>(capability));
  if (cap == nullptr || cap == reinterpret_cast<char*>(-1)) return {};
  if (parameter < 0) return cap;
  const char* out = tiparm(cap, parameter);
  return out ? out : std::string{};
}

}  // namespace

void install_signal_handlers() {
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocking wait returns to look at the flags
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH}) sigaction(sig, &action, nullptr);
}

TerminalPlatform::TerminalPlatform() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    throw StartupError("talvik: standard input and output must be a terminal");
  }
  std::setlocale(LC_ALL, "");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

  if (newterm(nullptr, stdout, stdin) == nullptr) {
    throw StartupError("talvik: this terminal cannot be used (is TERM set?)");
  }
  saved_stderr_ = divert_stderr();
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

  shown_.cells.fill(Cell{' ', 0x07});
  wanted_ = shown_;
  erase();
  handle_resize();

  ticker_ = std::jthread([this](std::stop_token stop) {
    using namespace std::chrono;
    const auto start = steady_clock::now();
    for (std::uint64_t k = 1; !stop.stop_requested(); ++k) {
      const auto due = start + duration_cast<steady_clock::duration>(
                                   duration<double>(static_cast<double>(k) * 65536.0 / 1193182.0));
      std::this_thread::sleep_until(due);
      g_ticks.fetch_add(1, std::memory_order_relaxed);
    }
  });
}

TerminalPlatform::~TerminalPlatform() {
  ticker_.request_stop();
  if (ticker_.joinable()) ticker_.join();
  if (!default_cursor_.empty()) putp(default_cursor_.c_str());
  curs_set(1);
  endwin();
  // Some terminals bring back, with the main screen, the cursor as it was when the alternate
  // screen was taken (hidden, if that came first): show it again on the main screen.
  if (!normal_cursor_.empty()) putp(normal_cursor_.c_str());
  std::fflush(stdout);
  if (saved_stderr_ >= 0) {
    ::dup2(saved_stderr_, STDERR_FILENO);
    ::close(saved_stderr_);
  }
}

void TerminalPlatform::check_signals() {
  if (g_stop_signal != 0) {
    const int sig = g_stop_signal;
    throw ProgramExit{128 + sig, sig};
  }
  if (g_interrupts != 0) {
    g_interrupts = 0;
    keys_.push_break();
  }
  if (g_resized != 0) {
    g_resized = 0;
    handle_resize();
  }
}

void TerminalPlatform::read_input() {
  read_pending_input(batch_);
  if (batch_.empty()) return;
  decoded_.clear();
  decoder_.decode(batch_, decoded_);
  for (const KeyStroke& key : decoded_) keys_.push(key);
  if (decoder_.take_resize()) handle_resize();
}

void TerminalPlatform::check_hangup() {
  // A terminal that has gone away reads as "no key" for ever; without this the busy loops of
  // the menus would spin on after their terminal closed. Checked once a tick.
  const std::uint16_t now = g_ticks.load(std::memory_order_relaxed);
  if (now == hangup_checked_at_) return;
  hangup_checked_at_ = now;
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (::poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL))) {
    throw ProgramExit{128 + SIGHUP, SIGHUP};
  }
}

bool TerminalPlatform::keystroke_waiting() {
  check_signals();
  read_input();
  if (!keys_.waiting()) {
    check_hangup();
    return false;
  }
  return true;
}

KeyStroke TerminalPlatform::wait_keystroke() {
  for (;;) {
    check_signals();
    read_input();
    if (auto key = keys_.pop()) return *key;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, kWaitSliceMs) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL))) {
      // The terminal has gone away: nobody is left to press a key.
      throw ProgramExit{128 + SIGHUP, SIGHUP};
    }
  }
}

std::uint16_t TerminalPlatform::tick_count() { return g_ticks.load(std::memory_order_relaxed); }

const std::atomic<std::uint16_t>* TerminalPlatform::tick_counter() { return &g_ticks; }

std::uint64_t TerminalPlatform::monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u +
         static_cast<std::uint64_t>(now.tv_nsec);
}

bool TerminalPlatform::take_break_request() {
  check_signals();
  return keys_.take_break_request();
}

Date TerminalPlatform::date() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return Date{static_cast<std::uint16_t>(local.tm_year + 1900),
              static_cast<std::uint16_t>(local.tm_mon + 1), static_cast<std::uint16_t>(local.tm_mday),
              static_cast<std::uint16_t>(local.tm_wday)};
}

Time TerminalPlatform::time() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  return Time{static_cast<std::uint16_t>(local.tm_hour), static_cast<std::uint16_t>(local.tm_min),
              static_cast<std::uint16_t>(std::min(local.tm_sec, 59)),
              static_cast<std::uint16_t>(now.tv_nsec / 10'000'000)};
}

const char* const* TerminalPlatform::environment() { return environ; }

void TerminalPlatform::bell() {
  beep();
}

void TerminalPlatform::handle_resize() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  }
  const bool small = LINES < kRows || COLS < kColumns;
  erase();
  if (small) {
    too_small_ = true;
    const std::string notice = "TALVIK needs a terminal of 80x25; this one is " +
                               std::to_string(COLS) + "x" + std::to_string(LINES) + ".";
    attrset(A_NORMAL);
    mvaddnstr(0, 0, notice.c_str(), COLS);
    refresh();
    return;
  }
  too_small_ = false;
  draw_all();
}

void TerminalPlatform::draw_cell(int column, int row, Cell cell) {
  const int fg = cell.attribute & 15;
  const int bg = (cell.attribute >> 4) & 7;
  attr_t attrs = (cell.attribute & 0x80) ? A_BLINK : A_NORMAL;
  short pair = 0;
  if (colors_ == 16) {
    pair = static_cast<short>(1 + fg + 16 * bg);
  } else if (colors_ == 8) {
    pair = static_cast<short>(1 + (fg & 7) + 8 * bg);
    if (fg & 8) attrs |= A_BOLD;
  } else if (bg != 0) {
    attrs |= A_REVERSE;
  }
  if (utf8_) {
    wchar_t text[2] = {static_cast<wchar_t>(kCp437Glyphs[cell.character]), 0};
    cchar_t wide;
    setcchar(&wide, text, attrs, pair, nullptr);
    mvadd_wch(row - 1, column - 1, &wide);
  } else {
    mvaddch(row - 1, column - 1, fallback_glyph(cell.character) | attrs | COLOR_PAIR(pair));
  }
  shown_.at(column, row) = cell;
}

void TerminalPlatform::draw_all() {
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) draw_cell(column, row, wanted_.at(column, row));
  }
  show_cursor();
  refresh();
}

void TerminalPlatform::show_cursor() {
  if (cursor_shape_.visible) move(cursor_row_ - 1, cursor_column_ - 1);
  if (cursor_shape_.visible == cursor_visible_) return;
  cursor_visible_ = cursor_shape_.visible;
  leaveok(stdscr, cursor_visible_ ? FALSE : TRUE);
  curs_set(cursor_visible_ ? 1 : 0);
  if (cursor_visible_ && !underline_cursor_.empty()) putp(underline_cursor_.c_str());
}

void TerminalPlatform::present(const Frame& frame, bool changed) {
  check_signals();
  if (!changed) return;
  wanted_ = frame.screen;
  cursor_column_ = frame.cursor_column;
  cursor_row_ = frame.cursor_row;
  cursor_shape_ = frame.cursor_shape;
  if (too_small_) return;
  bool drew = false;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell cell = wanted_.at(column, row);
      if (cell != shown_.at(column, row)) {
        draw_cell(column, row, cell);
        drew = true;
      }
    }
  }
  show_cursor();
  if (drew || cursor_shape_.visible) refresh();
}

}  // namespace console::terminal
