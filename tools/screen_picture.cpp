// Renders a screen of the reader to a PNG, as the window shows it, without any display.
//
//   talvik_picture [--check] FILE.png [--wait N] [KEY...]
//
// The reader runs on the scripted platform with a player that plays nothing. Whenever it waits
// for a key, the next KEY of the script is pressed; once the script is used up and N more looks
// for a key have found none (each one a step of the "-=Enter=-" prompt's animation), the screen
// (or the last one, should the run end) is drawn by the shared rasteriser and written to
// FILE.png. With --check, nothing is written: the picture is compared with FILE.png, and the
// status is 1 when they differ.
//
// A KEY is one character (itself), or a key of the keymap by its name: Enter Esc Tab Backspace
// Space Up Down Left Right Home End PgUp PgDn Ins Del F1 ... F10.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/host/keymap.h"
#include "console/offscreen/offscreen_platform.h"
#include "console/program_exit.h"
#include "console/raster/rasteriser.h"
#include "music/silent_player.h"
#include "reader/reader.h"
#include "tools/png_file.h"

namespace {

std::optional<console::KeyStroke> parse_key(const std::string& name) {
  if (name.size() == 1) return console::KeyStroke{static_cast<std::uint8_t>(name[0]), 0};
  if (const console::host::KeyRow* row = console::host::key_named(name)) return row->stroke;
  return std::nullopt;
}

// The screen and cursor at the moment the script ran out.
struct Capture {
  console::TextScreen screen;
  int cursor_column, cursor_row;
  console::CursorShape cursor_shape;
};

struct ScriptDone {};

Capture capture_of(const console::Console& console) {
  return {console.screen(), console.cursor_column(), console.cursor_row(), console.cursor_shape()};
}

// Runs the reader through the script; nullopt when the run ended before the script did.
std::optional<Capture> run_script(const std::vector<console::KeyStroke>& script, int wait,
                                  std::size_t& keys_used) {
  console::offscreen::OffscreenPlatform platform;
  // A fixed day and time, so the header shows the same clock in every picture.
  platform.today = {1997, 3, 20, 4};
  platform.now = {21, 45, 0, 0};
  music::SilentPlayer player;
  reader::Reader reader(platform, player);
  const console::Console& console = reader.console();

  std::optional<Capture> capture;
  keys_used = 0;
  platform.on_idle = [&](console::offscreen::OffscreenPlatform& p) {
    if (keys_used < script.size()) {
      p.keys.push_back(script[keys_used++]);
      return;
    }
    if (wait-- > 0) return;
    capture = capture_of(console);
    throw ScriptDone{};
  };
  try {
    reader.run();
  } catch (const ScriptDone&) {
    return capture;
  } catch (const console::ProgramExit&) {
  }
  if (keys_used < script.size()) return std::nullopt;
  return capture_of(console);
}

int usage() {
  std::string names;
  for (const console::host::KeyRow& row : console::host::keymap()) {
    if (row.name != nullptr) names = names + " " + row.name;
  }
  std::fprintf(stderr,
               "usage: talvik_picture [--check] FILE.png [--wait N] [KEY...]\n"
               "KEY: one character, or one of%s\n",
               names.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  const bool check = tools::take_check_option(argc, argv, arg);
  if (arg >= argc || argv[arg][0] == '-') return usage();
  const std::string path = argv[arg++];
  int wait = 0;
  if (arg < argc && std::strcmp(argv[arg], "--wait") == 0) {
    char* end = nullptr;
    const long n = arg + 1 < argc ? std::strtol(argv[arg + 1], &end, 10) : -1;
    if (n < 0 || n > 100000 || *end != '\0') return usage();
    wait = static_cast<int>(n);
    arg += 2;
  }

  std::vector<console::KeyStroke> script;
  for (; arg < argc; ++arg) {
    const auto stroke = parse_key(argv[arg]);
    if (!stroke) {
      std::fprintf(stderr, "talvik_picture: unknown key \"%s\"\n", argv[arg]);
      return usage();
    }
    script.push_back(*stroke);
  }

  std::size_t keys_used = 0;
  const std::optional<Capture> capture = run_script(script, wait, keys_used);
  if (!capture) {
    std::fprintf(stderr, "talvik_picture: the reader ended after %zu of the %zu keys\n", keys_used,
                 script.size());
    return 1;
  }

  using namespace console::raster;
  tools::Image picture{kScreenWidth, kScreenHeight,
                       std::vector<std::uint32_t>(kScreenWidth * kScreenHeight)};
  rasterise(console::Frame{capture->screen, capture->cursor_column, capture->cursor_row,
                           capture->cursor_shape},
            Phases{}, picture.pixels);

  return tools::write_or_check("talvik_picture", path, picture, check, "talvik_pictures");
}
