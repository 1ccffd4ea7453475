// The program entry in the browser page: the page's presentation and player around the reader.
// It runs on a thread of its own; the page shows the exit status when it returns.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "console/console.h"
#include "console/program_exit.h"
#include "console/web/web_platform.h"
#include "music/music.h"
#include "music/web_module_player.h"
#include "reader/presentation.h"
#include "reader/program.h"

int main() {
  int status = 0;
  try {
    console::web::WebPlatform platform;
    console::Console console(platform);
    // The page's query string is the environment: ?TALVIK_WAIT=sleep spares the processor.
    const char* wait_mode = std::getenv(reader::kWaitVariable);
    console.set_wait_mode(reader::wait_mode_from(wait_mode ? wait_mode : ""));
    // Declared after the platform, so it is destroyed first: the tune stops on every way out.
    music::WebModulePlayer player;
    music::NoMultiplexInterrupt multiplex;
    music::Music music(console, player, multiplex);
    reader::Program program(console, music);
    try {
      program.run();
    } catch (const console::ProgramExit& exit) {
      status = exit.status;
    }
    platform.stand_still();
    console.present();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "talvik: %s\n", error.what());
    return 70;
  }
  return status;
}
