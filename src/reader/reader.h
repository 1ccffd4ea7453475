// The reader put together over a presentation and a module player: the console, the music and the
// program, wired once for the program's entries, the tools and the benches.
#pragma once

#include "console/console.h"
#include "console/platform.h"
#include "music/module_player.h"
#include "music/music.h"
#include "reader/program.h"

namespace reader {

// Both `platform` and `player` outlive it. The wait is the one the environment the platform
// gives asks for (TALVIK_WAIT, see presentation.h); there is no multiplex interrupt to ask for
// Windows, so only WINDIR tells.
class Reader {
 public:
  Reader(console::Platform& platform, music::ModulePlayer& player);
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // The whole run on this thread, as Program::run: it returns on the normal end, and an end by
  // Ctrl-Break, a signal or the presentation leaves through console::ProgramExit. The last
  // screen is not presented: the caller does that where its ending wants it.
  void run() { program_.run(); }

  console::Console& console() { return console_; }
  music::Music& music() { return music_; }
  Program& program() { return program_; }

 private:
  console::Console console_;
  music::NoMultiplexInterrupt multiplex_;
  music::Music music_;
  Program program_;
};

}  // namespace reader
