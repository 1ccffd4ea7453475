// A ModulePlayer that finds a device and plays whatever it is given, silently: for runs that
// must not make a sound (the picture tool, benches, tests).
#pragma once

#include <cstdint>
#include <string_view>

#include "music/module_player.h"

namespace music {

struct SilentPlayer final : ModulePlayer {
  void detect_sound_devices() override {}
  void set_channel_volumes(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) override {}
  void play_module(std::uint16_t& result, std::uint8_t, std::uint16_t, std::uint8_t, std::uint8_t,
                   std::string_view) override {
    result = kPlaying;
  }
  void stop_module() override {}
};

}  // namespace music
