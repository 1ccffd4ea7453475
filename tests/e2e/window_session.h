// The real program in a window on an X server of the test's own (Xvfb), driven by xdotool and
// read back from xwd grabs as cells.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/text_screen.h"
#include "support/temp_folder.h"
#include "support/tmux_terminal.h"
#include "testing/xvfb_server.h"

namespace e2e {

using testing_support::XvfbServer;

// A window manager on the display (matchbox, which gives its one window the whole screen), for
// what only a window manager does: full screen.
class WindowManager {
 public:
  explicit WindowManager(const std::string& display);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // Empty when it runs; otherwise why not.
  const std::string& failure() const { return failure_; }

 private:
  pid_t pid_ = -1;
  std::string failure_;
};

// A grabbed picture, 0xRRGGBB a pixel, row-major.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Where the 720 x 400 picture lies in a window `width` x `height`: at the largest whole scale
// that fits, or shrunk with its shape kept (scale 0) in a smaller window; centred.
struct Layout {
  int scale, x, y, width, height;
};
Layout layout_of(int width, int height);

// Reads an X window dump (xwd) of 24 or 32 bits a pixel; throws std::runtime_error otherwise.
Image parse_xwd(const std::string& bytes);

// What a grab shows, cell by cell, read with the font and the palette. A cell that shows one
// colour only is a blank in that colour; one that matches no glyph shows as '?' (0x3F) with the
// attribute 0xFF, and so does a cell with a colour outside the palette, and every cell of a
// picture shrunk below 720 x 400.
console::TextScreen decode_cells(const Image& image);

// Empty when the grab shows the golden screen <name>: every cell's pixels are the ones its
// golden character and attribute give, a blinking cell in either phase; otherwise the first
// differing cell and both screens as text. `mask_prompt` leaves out the prompt's cells.
std::string compare_with_golden(const Image& image, const std::string& name, bool mask_prompt);

// What a test does on the display: find the reader's window, type into it, grab and read it.
class WindowDriver {
 public:
  explicit WindowDriver(std::string display) : display_(std::move(display)) {}

  // Waits for the program's window to be mapped and gives it the keyboard focus; false when
  // it did not appear in time.
  bool wait_window(std::chrono::milliseconds timeout);
  // Key names as xdotool knows them ("Return", "Escape", "3", "ctrl+c").
  void keys(const std::vector<std::string>& names);
  // The same, all typed at once with no pause between them.
  void keys_at_once(const std::vector<std::string>& names);
  Image grab();
  // A click of `button` (1 left, 3 right; 4 and 5 the wheel) on the middle of the cell at
  // (column, row), wherever the window now places the picture.
  void click(int column, int row, int button = 1);
  // Moves the pointer to a point of the window.
  void move_pointer(int x, int y);
  // Gives the window a new size, as a user dragging its border does, and waits until it has it;
  // or only asks for it (`wait` false), as a window manager may refuse.
  void resize(int width, int height, bool wait = true);
  // Moves the window's top left corner to a point of the screen.
  void move_window(int x, int y);
  // Asks the window to close as a window manager does (WM_DELETE_WINDOW).
  void close_window();
  // The window's title, as the window manager shows it.
  std::string window_name() const;
  // The window found by wait_window, as X numbers it.
  unsigned long window_id() const { return std::stoul(window_id_); }
  // Waits until the window manager shows the window in full screen (or not), for at most
  // `timeout`; true when it did.
  bool wait_full_screen(bool wanted, std::chrono::milliseconds timeout);
  // Grabs until the window shows the golden screen, for at most `timeout`; empty when it did,
  // otherwise what differed last.
  std::string wait_screen(const std::string& name, bool mask_prompt,
                          std::chrono::milliseconds timeout = std::chrono::seconds(15));

 private:
  std::string run(const std::string& command) const;

  std::string display_;
  std::string window_id_;
};

// The reader started with `env` (NAME=value) and DISPLAY=`display` (none when empty), standard
// input and output not a terminal, so the window is chosen as from a desktop menu.
class WindowSession : public WindowDriver {
 public:
  WindowSession(const std::string& display, const std::vector<std::string>& env);
  ~WindowSession();
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;

  std::optional<testing_support::Ending> wait_exit(std::chrono::milliseconds timeout);
  // What the program wrote to standard output and error.
  std::string output() const;
  pid_t pid() const { return pid_; }

 private:
  testing_support::TempFolder folder_{"talvik-window"};
  pid_t pid_ = -1;
  std::optional<testing_support::Ending> ending_;
};

}  // namespace e2e
