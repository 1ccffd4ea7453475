// Background music: the Windows test, starting the tune at start-up, the fade-out at exit.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "music/module_player.h"

namespace music {

// The Windows enhanced-mode installation check of the multiplex interrupt: its answer in AL.
class MultiplexInterrupt {
 public:
  virtual ~MultiplexInterrupt() = default;
  virtual std::uint8_t enhanced_mode_check() = 0;
};

// This platform has no multiplex interrupt: the check always answers "not running" (00h).
class NoMultiplexInterrupt final : public MultiplexInterrupt {
 public:
  std::uint8_t enhanced_mode_check() override { return 0x00; }
};

class Music {
 public:
  Music(console::Console& console, ModulePlayer& player, MultiplexInterrupt& multiplex)
      : console_(console), player_(player), multiplex_(multiplex) {}

  void start_music();
  void stop_music();
  bool running_under_windows();
  bool windows_enhanced_mode_present();
  bool music_playing() const { return music_playing_; }

 private:
  console::Console& console_;
  ModulePlayer& player_;
  MultiplexInterrupt& multiplex_;
  bool music_playing_ = false;
};

}  // namespace music
