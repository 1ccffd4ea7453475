// The program entry in the browser page: the page's presentation and player around the reader.
// It runs on a thread of its own; the page shows the exit status when it returns.
#include <cstdio>
#include <exception>
#include <string>

#include "console/program_exit.h"
#include "console/web/web_platform.h"
#include "music/web_module_player.h"
#include "reader/reader.h"
#include "reader/screen_meanings.h"

int main() {
  int status = 0;
  try {
    // The page's query string is the environment: ?TALVIK_WAIT=sleep spares the processor.
    console::web::WebPlatform platform;
    // Declared after the platform, so it is destroyed first: the tune stops on every way out.
    music::WebModulePlayer player;
    // Why there is no music, in the native reader's words, at once: standard error is the
    // browser's console, which no screen covers.
    player.set_silence_hook([&player] {
      for (const std::string& line : player.take_messages()) {
        std::fprintf(stderr, "talvik: %s\n", line.c_str());
      }
    });
    reader::Reader reader(platform, player);
    try {
      reader.run();
    } catch (const console::ProgramExit& exit) {
      status = exit.status;
      reader.console().set_meaning(reader::end_meaning());
    }
    platform.stand_still();
    reader.console().present();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "talvik: %s\n", error.what());
    return 70;
  }
  return status;
}
