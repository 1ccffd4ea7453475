/*
 * Starts the program on an X display, drives it with command-line X tools, and checks what its
 * window shows against golden screens. A grab goes through xwd's bytes into an image, a layout
 * finds where the text screen sits in it, and each cell's pixels are then compared with pixels
 * drawn from the expected character and attribute. The driver's calls share the window's id, which
 * the wait for the window fills in, so that wait must succeed before keys, clicks, grabs or
 * resizes are sent. The session owns the child process and remembers how it ended, so that it is
 * collected once.
 */
#include "e2e/window_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "console/cp437.h"
#include "console/raster/rasteriser.h"
#include "e2e/x11_requests.h"
#include "support/screen_dump.h"

#ifndef TALVIK_BINARY
#error "TALVIK_BINARY must name the program under test"
#endif
#ifndef TALVIK_GOLDEN_DIR
#error "TALVIK_GOLDEN_DIR must name the folder of golden files"
#endif

namespace e2e {

namespace {

using namespace std::chrono_literals;
using console::raster::kCellHeight;
using console::raster::kCellWidth;
using console::raster::kScreenHeight;
using console::raster::kScreenWidth;

std::string program_folder() {
  const std::string binary = TALVIK_BINARY;
  return binary.substr(0, binary.rfind('/'));
}

// The pixels a cell shows: palette index of each of its 9 x 16 pixels.
using CellPixels = std::array<std::uint8_t, kCellWidth * kCellHeight>;

// Draws a cell as the window should show it. The low four bits of the attribute are the foreground
// and bits 4 to 6 the background, so 0x1E is colour 14 on colour 1. Bit 7 is left out here;
// compare_with_golden deals with it.
CellPixels cell_pixels_of(console::Cell cell, bool glyph_shown) {
  const int fg = cell.attribute & 15;
  const int bg = (cell.attribute >> 4) & 7;
  const auto& rows = console::raster::glyph_rows(cell.character);
  // The glyph rows hold eight pixels, so the ninth column has to be made up: for 0xC0 to 0xDF it
  // repeats the eighth, which lets horizontal lines join the next cell, and for other characters
  // it is background.
  const bool ninth = cell.character >= 0xC0 && cell.character <= 0xDF;
  CellPixels out{};
  for (int y = 0; y < kCellHeight; ++y) {
    // A hidden glyph leaves a cell of plain background, the dark half of a blink.
    const unsigned bits = glyph_shown ? rows[y] : 0u;
    for (int x = 0; x < 8; ++x) out[y * kCellWidth + x] = (bits & (0x80u >> x)) ? fg : bg;
    out[y * kCellWidth + 8] = (ninth && (bits & 1u)) ? fg : bg;
  }
  return out;
}

}  // namespace

// Places the text screen in a window of this size, centred. A window with room gets the largest
// whole scale that fits both ways: for a 720 x 400 screen, 1500 x 900 gives scale 2 with margins
// of 30 and 50.
Layout layout_of(int width, int height) {
  if (width >= kScreenWidth && height >= kScreenHeight) {
    const int scale = std::min(width / kScreenWidth, height / kScreenHeight);
    return Layout{scale, (width - kScreenWidth * scale) / 2, (height - kScreenHeight * scale) / 2,
                  kScreenWidth * scale, kScreenHeight * scale};
  }
  // Shrunk: the side that limits filled, the other to the nearest pixel.
  int shown_width = width, shown_height = height;
  // Compares the two aspect ratios by cross-multiplying, which avoids fractions. Adding half the
  // divisor rounds to the nearest pixel, and the floor of 1 keeps a very thin window from getting
  // an empty side. For a 720 x 400 screen, 360 x 300 is limited by its width and shows 360 x 200,
  // 50 pixels down.
  if (width * kScreenHeight <= height * kScreenWidth) {
    shown_height = std::max(1, (width * kScreenHeight + kScreenWidth / 2) / kScreenWidth);
  } else {
    shown_width = std::max(1, (height * kScreenWidth + kScreenHeight / 2) / kScreenHeight);
  }
  // Scale 0 marks a shrunk screen; read_cell tests for it, and click uses the shown width and
  // height instead of the scale.
  return Layout{0, (width - shown_width) / 2, (height - shown_height) / 2, shown_width,
                shown_height};
}

namespace {

// The qualified name is needed: inside this namespace a plain layout_of would find only this
// overload.
Layout layout_of(const Image& image) { return e2e::layout_of(image.width, image.height); }

// The palette index of each pixel of a cell (sampled at the middle of its scaled block), or
// nullopt when some pixel is not a palette colour.
std::optional<CellPixels> read_cell(const Image& image, const Layout& layout, int column, int row) {
  if (layout.scale == 0) return std::nullopt;  // shrunk: a cell's pixels are blends
  CellPixels out{};
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      // Columns and rows count from 1. With scale 2 and a left margin of 30, pixel 4 of column 3
      // is sampled at 30 + (18 + 4) * 2 + 1 = 75.
      const int px = layout.x + ((column - 1) * kCellWidth + x) * layout.scale + layout.scale / 2;
      const int py = layout.y + ((row - 1) * kCellHeight + y) * layout.scale + layout.scale / 2;
      if (px < 0 || py < 0 || px >= image.width || py >= image.height) return std::nullopt;
      // Only the 24 colour bits count; whatever the top byte holds is dropped on both sides.
      const std::uint32_t rgb = image.at(px, py) & 0xFFFFFF;
      int index = -1;
      for (int i = 0; i < 16; ++i) {
        if ((console::raster::vga_color(i) & 0xFFFFFF) == rgb) index = i;
      }
      if (index < 0) return std::nullopt;
      out[y * kCellWidth + x] = static_cast<std::uint8_t>(index);
    }
  }
  return out;
}

// Finds a character and attribute that would draw these pixels, by trying them. A cell that cannot
// be read or matched becomes '?' on 0xFF, an attribute no matched cell can have, since backgrounds
// stop at 7.
console::Cell decode_cell(const std::optional<CellPixels>& pixels) {
  constexpr console::Cell kUnknown{'?', 0xFF};
  if (!pixels) return kUnknown;
  const std::uint8_t first = (*pixels)[0];
  // Keeps the last colour that differs from the first pixel's. A cell with three colours needs no
  // check of its own, as no two-colour drawing will equal it.
  std::uint8_t other = first;
  for (std::uint8_t p : *pixels) {
    if (p != first) other = p;
  }
  // One colour says nothing of the glyph or its foreground, so the cell is given as a space with
  // both set alike: colour 1 becomes 0x11.
  if (other == first) {
    return console::Cell{' ', static_cast<std::uint8_t>(((first & 7) << 4) | first)};
  }
  // Either colour may be the background; only 0-7 can be.
  for (auto [fg, bg] : {std::pair{other, first}, std::pair{first, other}}) {
    if (bg > 7) continue;
    const auto attribute = static_cast<std::uint8_t>((bg << 4) | fg);
    // The lowest matching code wins, so characters with the same glyph all come back as the first
    // of them.
    for (int code = 1; code < 256; ++code) {
      const console::Cell cell{static_cast<std::uint8_t>(code), attribute};
      if (cell_pixels_of(cell, true) == *pixels) return cell;
    }
  }
  return kUnknown;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Reads a golden screen from its pair of files. The glyphs are turned into CP437 before the length
// check, so that one byte is one column; the attributes take two hex digits each, so column 3 is
// read from offsets 4 and 5. A short or overlong line throws, rather than shifting the cells after
// it.
console::TextScreen load_golden(const std::string& name) {
  const std::string folder = TALVIK_GOLDEN_DIR;
  const std::string glyphs = console::cp437_from_utf8(read_file(folder + "/" + name + ".txt"));
  const std::string attributes = read_file(folder + "/" + name + ".attr.txt");
  console::TextScreen screen{};
  std::istringstream glyph_lines(glyphs), attribute_lines(attributes);
  std::string glyph_line, attribute_line;
  for (int row = 1; row <= console::kRows; ++row) {
    if (!std::getline(glyph_lines, glyph_line) || !std::getline(attribute_lines, attribute_line) ||
        glyph_line.size() != console::kColumns || attribute_line.size() != 2 * console::kColumns)
      throw std::runtime_error("golden " + name + " is not 80 x 25 at row " + std::to_string(row));
    for (int column = 1; column <= console::kColumns; ++column) {
      screen.at(column, row) =
          console::Cell{static_cast<std::uint8_t>(glyph_line[column - 1]),
                        static_cast<std::uint8_t>(
                            std::stoi(attribute_line.substr(2 * (column - 1), 2), nullptr, 16))};
    }
  }
  return screen;
}

// The same nine cells are filled in again by compare_with_golden's report, so the two ranges must
// change together.
bool in_prompt(int column, int row) { return row == 24 && column >= 35 && column <= 43; }

}  // namespace

// Returns once the window manager is seen on the display, or with failure_ set; it does not throw,
// so the caller has to look at failure().
WindowManager::WindowManager(const std::string& display) {
  pid_ = ::fork();
  if (pid_ == 0) {
    ::setenv("DISPLAY", display.c_str(), 1);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execlp("matchbox-window-manager", "matchbox-window-manager", "-use_titlebar", "no",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!window_manager_running(display)) {
    // A child that could not exec leaves with 127 and is collected here, which ends the wait at
    // once instead of after ten seconds.
    if (std::chrono::steady_clock::now() > deadline || ::waitpid(pid_, nullptr, WNOHANG) == pid_) {
      failure_ = "matchbox-window-manager did not start (./test.sh installs it)";
      return;
    }
    std::this_thread::sleep_for(20ms);
  }
}

WindowManager::~WindowManager() {
  // The wait blocks, so the window manager has gone by the time the destructor returns.
  if (pid_ > 0 && ::kill(pid_, SIGTERM) == 0) ::waitpid(pid_, nullptr, 0);
}

// Reads an xwd dump. The header is a row of 32-bit words, most significant byte first whatever the
// pixels' own byte order, which is word 7.
Image parse_xwd(const std::string& bytes) {
  auto field = [&](int index) -> std::uint32_t {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + 4 * index;
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
  };
  // The last word read is number 19, in bytes 76 to 79. A failed xwd gives no bytes at all and so
  // throws here.
  if (bytes.size() < 100) throw std::runtime_error("xwd: short header");
  const std::uint32_t header_size = field(0), format = field(2), width = field(4),
                      height = field(5), byte_order = field(7), bits_per_pixel = field(11),
                      bytes_per_line = field(12), colours = field(19);
  if (format != 2 || (bits_per_pixel != 32 && bits_per_pixel != 24))
    throw std::runtime_error("xwd: not a 24 or 32-bit ZPixmap");
  // The pixels follow the header and a colour table of 12 bytes an entry: a 110-byte header with
  // 256 colours puts them at 3182.
  const std::size_t start = header_size + std::size_t{colours} * 12;
  if (bytes.size() < start + std::size_t{bytes_per_line} * height)
    throw std::runtime_error("xwd: short pixel data");
  Image image{static_cast<int>(width), static_cast<int>(height), {}};
  image.pixels.resize(std::size_t{width} * height);
  const std::size_t step = bits_per_pixel / 8;
  for (std::uint32_t y = 0; y < height; ++y) {
    // Lines are stepped by the dump's own length, as they may be padded beyond the pixels' width.
    const auto* line =
        reinterpret_cast<const unsigned char*>(bytes.data()) + start + y * bytes_per_line;
    for (std::uint32_t x = 0; x < width; ++x) {
      // With the most significant byte first, a 32-bit pixel starts with an unused byte, so its
      // red is p[1]; a 24-bit pixel has none and starts with red.
      const unsigned char* p = line + x * step;
      // Least significant byte first (byte order 0): blue, green, red.
      const std::uint32_t value =
          byte_order == 0 ? (std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0])
          : step == 4     ? (std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3])
                          : (std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2]);
      image.pixels[std::size_t{y} * width + x] = value;
    }
  }
  return image;
}

// A shrunk image gives '?' on 0xFF in every cell.
console::TextScreen decode_cells(const Image& image) {
  const Layout layout = layout_of(image);
  console::TextScreen screen{};
  for (int row = 1; row <= console::kRows; ++row) {
    for (int column = 1; column <= console::kColumns; ++column) {
      screen.at(column, row) = decode_cell(read_cell(image, layout, column, row));
    }
  }
  return screen;
}

// Returns an empty string when the image matches, otherwise the first differing cell in reading
// order and a dump of the whole screen. Pixels are compared, not decoded cells, so differences
// that cannot be seen pass: a space on blue matches whatever its foreground.
std::string compare_with_golden(const Image& image, const std::string& name, bool mask_prompt) {
  const console::TextScreen golden = load_golden(name);
  const Layout layout = layout_of(image);
  for (int row = 1; row <= console::kRows; ++row) {
    for (int column = 1; column <= console::kColumns; ++column) {
      if (mask_prompt && in_prompt(column, row)) continue;
      const console::Cell want = golden.at(column, row);
      const std::optional<CellPixels> shown = read_cell(image, layout, column, row);
      // The grab may fall in either half of a blink, so a cell with bit 7 set may show its glyph
      // or plain background.
      const bool blinks = (want.attribute & 0x80) != 0;
      if (shown && (*shown == cell_pixels_of(want, true) ||
                    (blinks && *shown == cell_pixels_of(want, false))))
        continue;
      // Decoding tries many glyphs for each cell, so it is left until there is a difference to
      // report. An unreadable cell is reported as 3f/ff.
      console::TextScreen decoded = decode_cells(image);
      // The masked cells take the golden's values, so that the dump does not show differences that
      // were not counted.
      if (mask_prompt) {
        for (int c = 35; c <= 43; ++c) decoded.at(c, 24) = golden.at(c, 24);
      }
      char where[96];
      std::snprintf(where, sizeof where, "%s: column %d, row %d shows %02x/%02x, not %02x/%02x\n",
                    name.c_str(), column, row, decoded.at(column, row).character,
                    decoded.at(column, row).attribute, want.character, want.attribute);
      return where + testing_support::dump_glyphs(decoded) +
             testing_support::dump_attributes(decoded);
    }
  }
  return "";
}

// Starts the program with an environment built from nothing, so that settings of the test's own
// shell do not reach it, and with a temporary folder as its home.
WindowSession::WindowSession(const std::string& display, const std::vector<std::string>& env)
    : WindowDriver(display) {
  std::vector<std::string> entries = {"PATH=/usr/bin:/bin", "HOME=" + folder_.path().string(),
                                      "LANG=C.UTF-8"};
  // An empty display leaves DISPLAY unset.
  if (!display.empty()) entries.push_back("DISPLAY=" + display);
  // A sanitizer build's program reports as the test was told to (the leaks it suppresses).
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) entries.push_back(std::string(name) + "=" + value);
  }
  entries.insert(entries.end(), env.begin(), env.end());
  // Output goes to a file rather than a pipe, so the program never blocks on an unread one and
  // output() can be called while it runs or after.
  const std::string out_path = (folder_ / "output.txt").string();
  pid_ = ::fork();
  if (pid_ == 0) {
    std::vector<char*> envp;
    // The pointers lead into the strings of entries, which must stay unchanged until the exec.
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const int null = ::open("/dev/null", O_RDONLY);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(null, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    // The binary's path is used again after the change of folder, so it has to be absolute. Status
    // 126 means the folder could not be entered, 127 that the program could not be started.
    if (::chdir(program_folder().c_str()) != 0) ::_exit(126);
    char* argv[] = {const_cast<char*>(TALVIK_BINARY), nullptr};
    ::execve(TALVIK_BINARY, argv, envp.data());
    ::_exit(127);
  }
}

WindowSession::~WindowSession() {
  // Once ending_ is set the child has been collected and its number may belong to another process,
  // so it must not be signalled.
  if (pid_ > 0 && !ending_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

// The command passes through a shell, so arguments with special characters need quoting. Errors
// and the exit status are dropped; a failure shows only as missing output.
std::string WindowDriver::run(const std::string& command) const {
  const std::string line = "DISPLAY=" + display_ + " " + command + " 2>/dev/null";
  FILE* pipe = ::popen(line.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string out;
  char buffer[65536];
  // Appends by count, because xwd's output holds zero bytes.
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    out.append(buffer, got);
  ::pclose(pipe);
  return out;
}

bool WindowDriver::wait_window(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    // The pattern takes the bare title, with or without the sound note, so the window must be
    // found before the program puts a longer name there.
    std::string found = run("xdotool search --onlyvisible --name '^TALVIK( \\(no sound\\))?$'");
    if (!found.empty()) {
      window_id_ = found.substr(0, found.find('\n'));
      // The key commands name no window and go to the one with the focus, so the focus is set here
      // first.
      run("xdotool windowfocus --sync " + window_id_);
      return true;
    }
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

// Each key is a command of its own, finished before the next begins.
void WindowDriver::keys(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    run("xdotool key --delay 30 " + name);
  }
}

// One command sends the whole list without pauses, so keys can pile up faster than the program
// handles them.
void WindowDriver::keys_at_once(const std::vector<std::string>& names) {
  std::string command = "xdotool key --delay 0";
  for (const std::string& name : names) command += " " + name;
  run(command);
}

std::string WindowDriver::window_name() const {
  std::string name = run("xdotool getwindowname " + window_id_);
  if (!name.empty() && name.back() == '\n') name.pop_back();
  return name;
}

// Throws when xwd gives nothing, as for a window that has gone.
Image WindowDriver::grab() { return parse_xwd(run("xwd -silent -id " + window_id_)); }

void WindowDriver::click(int column, int row, int button) {
  // Placed in the window as a grab of it shows.
  const Image image = grab();
  // Works from the shown size, not the scale, so it also holds for a shrunk screen. With 9-pixel
  // cells on a 720-pixel screen shown 1440 wide from x = 30, column 3 gives 30 + 5 * 9 * 1440 /
  // 1440 = 75.
  const Layout layout = layout_of(image);
  // The pixel under the cell's middle, scaled or shrunk.
  const int x =
      layout.x + ((2 * (column - 1) + 1) * kCellWidth * layout.width) / (2 * kScreenWidth);
  const int y =
      layout.y + ((2 * (row - 1) + 1) * kCellHeight * layout.height) / (2 * kScreenHeight);
  run("xdotool mousemove --window " + window_id_ + " " + std::to_string(x) + " " +
      std::to_string(y) + " click " + std::to_string(button));
}

void WindowDriver::move_pointer(int x, int y) {
  run("xdotool mousemove --window " + window_id_ + " " + std::to_string(x) + " " +
      std::to_string(y));
}

void WindowDriver::resize(int width, int height, bool wait) {
  run(std::string("xdotool windowsize ") + (wait ? "--sync " : "") + window_id_ + " " +
      std::to_string(width) + " " + std::to_string(height));
}

void WindowDriver::move_window(int x, int y) {
  run("xdotool windowmove --sync " + window_id_ + " " + std::to_string(x) + " " +
      std::to_string(y));
}

// The id is kept as text, and the conversion throws if no window has been found yet.
void WindowDriver::close_window() { ask_to_close(display_, std::stoul(window_id_)); }

bool WindowDriver::wait_full_screen(bool wanted, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The state is looked at before the clock, so one already reached counts even with no time
  // allowed.
  while (full_screen(display_, std::stoul(window_id_)) != wanted) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

std::string WindowDriver::wait_screen(const std::string& name, bool mask_prompt,
                                      std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string difference;
  // Grabs at least once whatever the timeout, and on running out returns the latest difference,
  // not the first. An exception from the grab is passed on to the caller.
  do {
    difference = compare_with_golden(grab(), name, mask_prompt);
    if (difference.empty()) return difference;
    std::this_thread::sleep_for(100ms);
  } while (std::chrono::steady_clock::now() < deadline);
  return difference;
}

// Gives nothing while the program still runs; a timeout of zero looks just once. A child can be
// collected only once, so the ending is kept and later calls return it again.
std::optional<testing_support::Ending> WindowSession::wait_exit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!ending_) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      testing_support::Ending ending;
      if (WIFEXITED(status)) ending.status = WEXITSTATUS(status);
      if (WIFSIGNALED(status)) {
        ending.signal = WTERMSIG(status);
        // A death by signal also gets the status a shell would give: signal 15 becomes 143. A
        // program that exits by itself with 143 leaves the signal unset.
        ending.status = 128 + ending.signal;
      }
      ending_ = ending;
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(20ms);
  }
  return ending_;
}

// Before the child has created its output file this is an empty string, not an error.
std::string WindowSession::output() const {
  try {
    return read_file((folder_ / "output.txt").string());
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace e2e
