// The program entry: takes the terminal, runs the reader, and gives everything back.
#include <csignal>
#include <cstdio>
#include <exception>

#include "console/console.h"
#include "console/program_exit.h"
#include "console/terminal/terminal_platform.h"
#include "music/module_file.h"
#include "music/music.h"
#include "music/xmp_sdl_player.h"
#include "reader/program.h"

int main() {
  console::terminal::install_signal_handlers();
  int signal_to_raise = 0;
  int status = 0;
  try {
    console::terminal::TerminalPlatform platform;
    console::Console console(platform);
    // Declared after the platform, so it is destroyed first: the tune stops on every way out
    // while stderr still goes to the terminal's log.
    music::XmpSdlPlayer player(music::installed_module_folders());
    music::NoMultiplexInterrupt multiplex;
    music::Music music(console, player, multiplex);
    reader::Program program(console, music);
    program.run();
    console.present();
  } catch (const console::terminal::StartupError& error) {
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
