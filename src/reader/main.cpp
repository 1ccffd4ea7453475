// The program entry: takes the terminal or opens a window, runs the reader, gives everything back.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "console/console.h"
#include "console/host/signals.h"
#include "console/program_exit.h"
#include "console/terminal/terminal_platform.h"
#include "console/window/window_platform.h"
#include "music/module_file.h"
#include "music/music.h"
#include "music/xmp_sdl_player.h"
#include "reader/presentation.h"
#include "reader/program.h"

namespace {

// The window when it is asked for and can be opened; otherwise the terminal, which says why it
// cannot be taken. Only a window asked for by name reports why it could not open.
std::unique_ptr<console::Platform> open_platform() {
  const char* requested = std::getenv(reader::kPresentationVariable);
  const reader::Presentation presentation = reader::choose_presentation(
      ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO), console::window::display_named(),
      requested ? requested : "");
  if (presentation == reader::Presentation::kWindow) {
    try {
      return std::make_unique<console::window::WindowPlatform>();
    } catch (const console::window::StartupError&) {
      if (requested && std::string_view(requested) == "window") throw;
    }
  }
  return std::make_unique<console::terminal::TerminalPlatform>();
}

}  // namespace

int main() {
  console::host::make_standard_descriptors_valid();
  console::host::install_signal_handlers();
  int signal_to_raise = 0;
  int status = 0;
  try {
    const std::unique_ptr<console::Platform> platform = open_platform();
    console::Console console(*platform);
    // Declared after the platform, so it is destroyed first: the tune stops on every way out
    // while stderr still goes to the terminal's log.
    music::XmpSdlPlayer player(music::installed_module_folders());
    const console::host::ScopedSuspendHook pause_music(
        [&player](bool suspending) { player.pause_output(suspending); });
    music::NoMultiplexInterrupt multiplex;
    music::Music music(console, player, multiplex);
    reader::Program program(console, music);
    program.run();
    console.present();
  } catch (const console::terminal::StartupError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  } catch (const console::window::StartupError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  } catch (const console::ProgramExit& exit) {
    status = exit.status;
    signal_to_raise = exit.signal;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "talvik: %s\n", error.what());
    return 70;
  }
  if (signal_to_raise != 0) {
    // Everything is given back; now end the way the signal asked, so the parent sees it.
    std::signal(signal_to_raise, SIG_DFL);
    std::raise(signal_to_raise);
  }
  return status;
}
