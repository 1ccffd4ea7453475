// The real player started as the tests and the benches measure it: a tune at full volume from
// the default output on, looping, at a low rate that SDL's disk output writes quickly, every
// buffer it renders counted. Header only: only what links the player includes it.
#pragma once

#include <cstdint>
#include <string_view>

#include "music/module_player.h"
#include "music/playback_meter.h"
#include "music/sdl_module_player.h"

namespace testing_support {

inline constexpr int kMeasuredRate = 10000;

// Finds the outputs, sets every channel to full volume and starts `file` on `player`, measured
// into `meter` (which must outlive the playing); returns what play_module reported.
inline std::uint16_t start_measured(music::SdlModulePlayer& player, music::PlaybackMeter& meter,
                                    std::string_view file = "TALVIK.DAT") {
  player.measure_with(&meter);
  player.detect_sound_devices();
  player.set_channel_volumes(255, 255, 255, 255);
  std::uint16_t result = 99;
  player.play_module(result, music::kDefaultDevice, kMeasuredRate, 0, music::kLoopForever, file);
  return result;
}

}  // namespace testing_support
