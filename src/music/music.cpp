#include "music/music.h"

#include <string>
#include <string_view>

namespace music {
namespace {

constexpr std::string_view kWindowsWarning =
    "Sound will not be played while in Windows. Please exit to DOS to hear music.";
static_assert(kWindowsWarning.size() == 76);

// What start_music asks of the player.
constexpr std::uint16_t kSampleRate = 10000;
constexpr std::uint8_t kSkipVolumeSlides = 0;
constexpr std::string_view kModuleFile = "TALVIK.DAT";

// AL after the enhanced-mode check when Windows is not running in enhanced mode.
constexpr std::uint8_t kNotRunning = 0x00;
constexpr std::uint8_t kNotRunningToo = 0x80;

}  // namespace

bool Music::windows_enhanced_mode_present() {
  const std::uint8_t al = multiplex_.enhanced_mode_check();
  return al != kNotRunning && al != kNotRunningToo;
}

bool Music::running_under_windows() {
  // The interrupt is asked only when the environment leaves the question open.
  if (!console_.get_env("WINDIR").empty()) return true;
  return windows_enhanced_mode_present();
}

void Music::start_music() {
  music_playing_ = false;
  if (running_under_windows()) {
    console_.set_colors(12, 0);
    console::ScreenMeaning warned;
    warned.kind = console::ScreenMeaning::Kind::kWindowsWarning;
    warned.lines = {std::string(kWindowsWarning)};
    console_.set_meaning(warned);
    console_.write_line(kWindowsWarning);
    console_.set_text_color(15);
    return;
  }
  player_.detect_sound_devices();
  // Before play_module: loading gives every channel the player's general level, which is 0
  // until the first volume call.
  player_.set_channel_volumes(255, 255, 255, 255);
  std::uint16_t result = 0;
  player_.play_module(result, kDefaultDevice, kSampleRate, kSkipVolumeSlides, kLoopForever,
                      kModuleFile);
  // Set whatever play_module achieved, so that the exit always takes its fade.
  music_playing_ = true;
}

void Music::stop_music() {
  if (!music_playing_) return;
  for (int v = 255; v >= 0; --v) {
    const auto volume = static_cast<std::uint8_t>(v);
    player_.set_channel_volumes(volume, volume, volume, volume);
    console_.delay_ms(7);
  }
  player_.stop_module();
}

}  // namespace music
