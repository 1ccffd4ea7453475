// The real program in tmux: keys sent with send-keys, the screen read back as cells.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/text_screen.h"

namespace testing_support {

// The prompt of the shell that starts the program under job control.
inline constexpr const char* kShellPrompt = "talvik-e2e$";

struct Options {
  std::string program;  // absolute path
  std::vector<std::string> arguments;
  std::string folder;            // where it starts
  std::vector<std::string> env;  // NAME=value entries for the program
  std::string locale = "C.UTF-8";
  int columns = 80;
  int rows = 25;
  // Types the program's command line at the prompt of an interactive shell with job control,
  // as a person starts it, so Ctrl-Z stops it and `fg` brings it back. Otherwise a `bash -c`
  // wrapper runs it, where its process group is orphaned and Ctrl-Z cannot stop it.
  bool job_control = false;
};

struct Ending {
  int status = -1;  // exit status, when the program exited
  int signal = 0;   // the signal that ended it, when one did (seen as status 128 + signal)
};

// A tmux server of its own (private socket), one window of the given size, no status line.
class TmuxTerminal {
 public:
  explicit TmuxTerminal(const Options& options);
  ~TmuxTerminal();

  // Key names as tmux knows them ("Enter", "Escape", "Up", "C-c", "3").
  void send_keys(const std::vector<std::string>& keys);
  void send_literal(const std::string& text);
  // Pastes raw bytes into the pane at once, as a terminal passes a paste on (line feeds kept).
  void paste(const std::string& bytes);
  void resize(int columns, int rows);

  // The screen as cells: CP437 character (from the glyph) and PC attribute (from the colours).
  console::TextScreen capture();
  // The plain text of the pane, rows joined by "\n".
  std::string capture_text();
  // The pane with its colours and attributes as SGR sequences, as tmux gives them.
  std::string capture_escapes();
  // Polls the screen until `done` holds or the timeout passes; returns the last screen.
  std::optional<console::TextScreen> wait_for(
      const std::function<bool(const console::TextScreen&)>& done,
      std::chrono::milliseconds timeout);
  bool wait_for_text(const std::string& needle, std::chrono::milliseconds timeout);

  // How the program ended, once it has (the pane stays), or nullopt.
  std::optional<Ending> ending();
  std::optional<Ending> wait_exit(std::chrono::milliseconds timeout);
  // tmux's view of the terminal modes the program left behind.
  bool alternate_screen_on();
  bool cursor_visible();
  // Whether the pane asks for mouse reports (any of them), as tmux sees it.
  bool mouse_reports_on();
  // A format of tmux's expanded for the pane ("#{pane_title}", "#{keypad_flag}"), its line end
  // left out.
  std::string display(const std::string& format);
  // Process id of the program in the pane, the innermost of the shell's descendants when the
  // command line runs it through make or sh (0 when it has ended).
  int program_pid();

 private:
  std::string tmux(const std::string& arguments);
  std::string socket_;
  std::string config_;
  std::string status_file_;
};

// Reads tmux's "capture-pane -e" output into cells; exposed for its own test.
console::TextScreen parse_capture(const std::string& captured, int rows = console::kRows);

bool tmux_available();

}  // namespace testing_support
