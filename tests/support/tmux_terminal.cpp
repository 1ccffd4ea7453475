/*
 * Runs a program inside a private tmux server and lets a test type into it, read its screen and
 * learn how it ended. Everything goes through tmux commands started by a shell, so each value has
 * to be quoted for every shell it passes. A captured pane is text with colour escapes, which the
 * parser turns back into PC cells with CP437 characters. The end of the program is learnt from a
 * status file that the shell in the pane writes, and waiting means polling that file or the
 * screen. The constructor starts the server; the destructor stops it and removes the files.
 */
#include "support/tmux_terminal.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "console/cp437.h"

namespace testing_support {

namespace {

// Inside single quotes the shell leaves everything alone but the quote itself, so that one closes
// the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quote(const std::string& text) {
  std::string out = "'";
  for (char ch : text) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return out + "'";
}

// Reads until the command closes its output, then reaps it with pclose. The exit status is not
// reported, so callers judge by the text alone.
std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("popen failed: " + command);
  std::array<char, 65536> buffer;
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
    out.append(buffer.data(), n);
  }
  ::pclose(pipe);
  return out;
}

// ANSI colour numbers put red in bit 0 and blue in bit 2; PC colours the other way round.
int pc_color(int ansi) { return (ansi & 8) | ((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2); }

// Needs i < text.size() and leaves i on the byte after the glyph. The lead byte gives the number
// of bytes to follow: E2 96 88 has two, so 2, then 0x96, then 0x2588. Text that ends too early
// ends the loop.
char32_t decode_utf8(const std::string& text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
  char32_t ch = extra == 0 ? lead : lead & (0x3F >> extra);
  while (extra-- > 0 && i < text.size())
    ch = (ch << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  return ch;
}

}  // namespace

bool tmux_available() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

TmuxTerminal::TmuxTerminal(const Options& options) {
  if (!tmux_available()) throw std::runtime_error("tmux is not installed (./test.sh installs it)");
  static int serial = 0;
  // The process id and a running number give each terminal its own socket, so parallel test
  // processes do not share a server.
  socket_ = "talvik-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
  config_ = "/tmp/" + socket_ + ".conf";
  // The temporary stream closes here, before tmux reads the file. With escape-time 0 a lone Esc
  // reaches the program at once instead of being held back as a possible start of a longer key.
  std::ofstream(config_) << "set -g status off\n"
                            "set -sg escape-time 0\n"
                            "set -g remain-on-exit on\n"
                            "set -g default-terminal tmux-256color\n"
                            "set -g history-limit 0\n";
  // tmux does not always keep the status of a pane's process, so a shell around the program
  // writes it down; bash waits for the program even when Ctrl-C reaches them both. The shell
  // then stays, so the pane keeps the modes the program left (a dead pane resets them).
  status_file_ = "/tmp/" + socket_ + ".status";
  // A file left from an earlier run would read as the end of this one.
  std::remove(status_file_.c_str());
  std::string program_line = quote(options.program);
  for (const std::string& argument : options.arguments) program_line += " " + quote(argument);
  std::string settings;
  for (const std::string& entry : options.env) settings += " " + quote(entry);
  // With exec the bash started below takes over the pane's own process, which is where program_pid
  // begins its search.
  std::string command = "cd " + quote(options.folder) + " && exec env LANG=" + options.locale +
                        " LC_ALL=" + options.locale;
  if (options.job_control) {
    // The status is written at each prompt once no job is left, so a stopped program writes
    // nothing and one brought back with `fg` writes its own status when it ends. The settings
    // go on the program's line alone: a preloaded libfaketime shared by the shell and its
    // short-lived subshells is torn down when the first of them exits.
    command += " PS1=" + quote(std::string(kShellPrompt) + " ") + " HISTFILE= PROMPT_COMMAND=" +
               quote("s=$?; [ -z \"$(jobs -p)\" ] && echo $s > " + quote(status_file_)) +
               " bash --norc --noprofile -i";
    // The entries are quoted whole, and a shell does not take a quoted NAME=value as an
    // assignment, so env has to set them.
    if (!settings.empty()) program_line = "env" + settings + " " + program_line;
  } else {
    // The program's line is quoted a second time here, as it is now one argument of bash -c. The
    // sleep holds the pane for ten minutes after the program's end.
    command += settings + " bash -c " +
               quote(program_line + "; echo $? > " + quote(status_file_) + "; exec sleep 600");
  }
  tmux("-f " + quote(config_) + " new-session -d -s e2e -x " + std::to_string(options.columns) +
       " -y " + std::to_string(options.rows) + " " + quote(command));
  if (options.job_control) {
    // The first prompt wrote the status of nothing.
    if (!wait_for_text(kShellPrompt, std::chrono::seconds(15)))
      throw std::runtime_error("the shell never showed its prompt:\n" + capture_text());
    // PROMPT_COMMAND runs before the prompt is drawn, so that status is already on disk. It must
    // go before the program is typed, or ending() would report it as the program's.
    std::remove(status_file_.c_str());
    send_literal(program_line);
    send_keys({"Enter"});
  }
}

TmuxTerminal::~TmuxTerminal() {
  // Ends only the server on this object's socket. The error output is dropped because the server
  // may already be gone.
  tmux("kill-server 2>/dev/null");
  std::remove(config_.c_str());
  std::remove(status_file_.c_str());
}

// The arguments reach a shell as they are, so callers quote whatever may hold special characters.
std::string TmuxTerminal::tmux(const std::string& arguments) {
  return run("tmux -L " + socket_ + " " + arguments);
}

// tmux looks each entry up as a key name, so "Enter" presses the key; send_literal would type its
// five letters.
void TmuxTerminal::send_keys(const std::vector<std::string>& keys) {
  std::string arguments = "send-keys -t e2e";
  for (const std::string& key : keys) arguments += " " + quote(key);
  tmux(arguments);
}

void TmuxTerminal::send_literal(const std::string& text) {
  tmux("send-keys -t e2e -l " + quote(text));
}

// The bytes travel in a file rather than on a command line. The -r keeps line feeds from becoming
// carriage returns, and -d drops the buffer after use.
void TmuxTerminal::paste(const std::string& bytes) {
  const std::string file = "/tmp/" + socket_ + ".paste";
  std::ofstream(file, std::ios::binary) << bytes;
  tmux("load-buffer -b paste " + quote(file));
  tmux("paste-buffer -d -r -b paste -t e2e");
  std::remove(file.c_str());
}

void TmuxTerminal::resize(int columns, int rows) {
  tmux("resize-window -t e2e -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

std::string TmuxTerminal::capture_text() { return tmux("capture-pane -p -t e2e"); }

std::string TmuxTerminal::capture_escapes() { return tmux("capture-pane -p -e -t e2e"); }

// The -N keeps the blanks at the line ends, whose colours belong to the screen too.
console::TextScreen TmuxTerminal::capture() {
  return parse_capture(tmux("capture-pane -p -e -N -t e2e"));
}

// Looks before it checks the time, so even a zero timeout tests one capture. The screen returned
// is the very one that satisfied `done`.
std::optional<console::TextScreen> TmuxTerminal::wait_for(
    const std::function<bool(const console::TextScreen&)>& done,
    std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  console::TextScreen screen = capture();
  while (!done(screen)) {
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    screen = capture();
  }
  return screen;
}

// The capture breaks at each row of the pane, so a text that wraps onto the next row is not found.
bool TmuxTerminal::wait_for_text(const std::string& needle, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (capture_text().find(needle) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  return true;
}

std::optional<Ending> TmuxTerminal::ending() {
  std::ifstream in(status_file_);
  int code = -1;
  // The shell creates the file before it writes the number, so an empty file still means not
  // ended.
  if (!(in >> code)) return std::nullopt;
  Ending ending;
  // Shells report death by signal N as 128 + N: 130 becomes signal 2, while 3 stays an exit
  // status.
  if (code > 128 && code < 128 + 32) {
    ending.signal = code - 128;
  } else {
    ending.status = code;
  }
  return ending;
}

bool TmuxTerminal::alternate_screen_on() {
  // tmux prints the flag as 0 or 1 with a line end, so only the first character is compared.
  return tmux("display-message -p -t e2e '#{alternate_on}'").rfind("1", 0) == 0;
}

bool TmuxTerminal::cursor_visible() {
  return tmux("display-message -p -t e2e '#{cursor_flag}'").rfind("1", 0) == 0;
}

bool TmuxTerminal::mouse_reports_on() {
  return tmux("display-message -p -t e2e '#{mouse_any_flag}'").rfind("1", 0) == 0;
}

std::string TmuxTerminal::display(const std::string& format) {
  std::string value = tmux("display-message -p -t e2e " + quote(format));
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
  return value;
}

std::optional<Ending> TmuxTerminal::wait_exit(std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (auto status = ending()) return status;
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
}

int TmuxTerminal::program_pid() {
  const std::string shell = tmux("display-message -p -t e2e '#{pane_pid}'");
  int pid = std::atoi(shell.c_str());
  // Down the chain of children: the shell's, then make's or sh's when one stands between.
  for (int child;
       pid > 0 && (child = std::atoi(run("pgrep -P " + std::to_string(pid)).c_str())) > 0;)
    pid = child;
  // With no child the search never left the shell, and 0 says that no program is running. With
  // shell 100, make 120 and its child 121 the result is 121.
  return pid == std::atoi(shell.c_str()) ? 0 : pid;
}

// The PC colour number of a VGA colour given as red, green and blue, or -1.
static int vga_index(int red, int green, int blue) {
  for (int n = 0; n < 16; ++n) {
    // The intensity bit adds 0x55 to each channel: 12 is red with it, FF 55 55.
    const int bright = (n & 8) ? 0x55 : 0;
    const int r = ((n & 4) ? 0xAA : 0) + bright;
    // Colour 6 is the exception, brown: its green is 0x55, not 0xAA, giving AA 55 00.
    const int g = n == 6 ? 0x55 : ((n & 2) ? 0xAA : 0) + bright;
    const int b = ((n & 1) ? 0xAA : 0) + bright;
    if (r == red && g == green && b == blue) return n;
  }
  return -1;
}

// Walks the text once, keeping the current colours and a position that counts from 1. A line feed
// resets the column but not the colours, which hold until another escape changes them.
console::TextScreen parse_capture(const std::string& captured, int rows) {
  console::TextScreen screen{};
  // Cells the capture does not reach stay grey blanks on black.
  screen.cells.fill(console::Cell{' ', 0x07});
  int row = 1;
  int column = 1;
  int fg = 7, bg = 0;
  bool blink = false;
  std::size_t i = 0;
  while (i < captured.size() && row <= rows) {
    const char ch = captured[i];
    if (ch == '\n') {
      ++row;
      column = 1;
      ++i;
      continue;
    }
    if (ch == '\x1b' && i + 1 < captured.size() && captured[i + 1] == '[') {
      // The first of these letters ends the sequence. Only "m" sets colours; the others are
      // skipped, and an unfinished sequence ends the parse.
      std::size_t end = captured.find_first_of("ABCDEFGHJKSTfmnsu", i + 2);
      if (end == std::string::npos) break;
      if (captured[end] == 'm') {
        std::vector<int> params;
        std::string body = captured.substr(i + 2, end - i - 2);
        // An escape without numbers means reset, the same as 0.
        if (body.empty()) body = "0";
        for (std::size_t p = 0; p <= body.size();) {
          const std::size_t q = body.find(';', p);
          params.push_back(std::atoi(body.substr(p, q - p).c_str()));
          if (q == std::string::npos) break;
          p = q + 1;
        }
        for (std::size_t k = 0; k < params.size(); ++k) {
          const int p = params[k];
          // Codes without a branch here, bold (1) among them, change nothing.
          if (p == 0) {
            fg = 7, bg = 0, blink = false;
          } else if (p == 5) {
            blink = true;
          } else if (p == 25) {
            blink = false;
          } else if (p >= 30 && p <= 37) {
            fg = pc_color(p - 30);
          } else if (p == 39) {
            fg = 7;
          } else if (p >= 40 && p <= 47) {
            bg = pc_color(p - 40);
          } else if (p == 49) {
            bg = 0;
          } else if (p >= 90 && p <= 97) {
            // The bright colours carry bit 3: 91 gives pc_color(9), which is 12, light red.
            fg = pc_color(p - 90 + 8);
          } else if (p >= 100 && p <= 107) {
            bg = pc_color(p - 100) & 7;
          } else if ((p == 38 || p == 48) && k + 4 < params.size() && params[k + 1] == 2) {
            // 24-bit colour: only the exact VGA colours have a PC number; others read as -1.
            const int n = vga_index(params[k + 2], params[k + 3], params[k + 4]);
            if (p == 38) {
              fg = n;
            } else {
              // A background has three bits, as the top bit of the attribute is blink, so the
              // bright colours 8 to 15 have no number here.
              bg = n < 0 || n > 7 ? -1 : n;
            }
            // Steps over the mode and the three channels, or a channel value of 5 would be taken
            // for blink.
            k += 4;
          } else if ((p == 38 || p == 48) && k + 2 < params.size() && params[k + 1] == 5) {
            const int n = params[k + 2] & 15;
            if (p == 38) {
              fg = pc_color(n);
            } else {
              bg = pc_color(n) & 7;
            }
            k += 2;
          }
        }
      }
      i = end + 1;
      continue;
    }
    const char32_t glyph = decode_utf8(captured, i);
    // Glyphs beyond the last column are decoded and counted but not stored, so a wider pane is cut
    // at the right.
    if (column <= console::kColumns) {
      const auto byte = console::cp437_from_unicode(glyph);
      // Yellow (14) on blue (1) with blink gives 0x9e. A foreground of -1 sets all the bits and
      // gives 0xff.
      const std::uint8_t attr = static_cast<std::uint8_t>(fg | (bg << 4) | (blink ? 0x80 : 0));
      // A glyph that CP437 lacks becomes '?'.
      screen.at(column, row) = console::Cell{byte ? *byte : static_cast<std::uint8_t>('?'), attr};
    }
    ++column;
  }
  return screen;
}

}  // namespace testing_support
