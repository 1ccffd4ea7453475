// The module player's four operations, as the reader uses them.
#pragma once

#include <cstdint>
#include <string_view>

namespace music {

// Outcomes that play_module stores in its result.
enum PlayResult : std::uint16_t {
  kPlaying = 0,
  kFileUnusable = 1,  // not found, not readable, or shorter than its contents require
  kAlreadyPlaying = 2,
  kNoMemory = 4,
};

// The output device play_module is asked for: the position of the system's default output.
inline constexpr std::uint8_t kDefaultDevice = 3;
// The end mode that plays the song again from its first position, without end.
inline constexpr std::uint8_t kLoopForever = 4;

class ModulePlayer {
 public:
  virtual ~ModulePlayer() = default;

  // Looks for the sound outputs there are; must come before play_module.
  virtual void detect_sound_devices() = 0;
  // Channel volumes 0-255 for channels 1-4; a volume v scales a channel's notes by v / 256.
  virtual void set_channel_volumes(std::uint8_t v1, std::uint8_t v2, std::uint8_t v3,
                                   std::uint8_t v4) = 0;
  // Loads the module and starts it playing from the first present output at or after
  // `device`; returns at once. end_mode 4 loops the song without end.
  virtual void play_module(std::uint16_t& result, std::uint8_t device, std::uint16_t sample_rate,
                           std::uint8_t skip_volume_slides, std::uint8_t end_mode,
                           std::string_view file_name) = 0;
  // Silences the output at once and frees the module; nothing when none is playing.
  virtual void stop_module() = 0;
};

}  // namespace music
