// The module player of this platform: libxmp renders the tune inside an SDL audio callback.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "music/playback_meter.h"
#include "music/xmp_player.h"

namespace music {

// The outputs, by position as play_module counts them (see XmpPlayer for the others):
//   3     the system's default output
//   4-14  the system's named outputs, in the order the audio layer lists them
// The search goes forward from the asked position and also passes over outputs that fail to
// open, so it always ends, at the silent output if nowhere else.
//
// What the audio libraries print to stderr during the player's calls into SDL (ALSA's complaints
// on a machine without sound, SDL's notes about its disk output) is held, not shown, unless
// kSoundLogVariable is set; what went wrong is said once, in the program's words, by
// take_messages(). The audio callback is the thread that renders.
class XmpSdlPlayer final : public XmpPlayer {
 public:
  static constexpr int kOutputCount = 16;
  static constexpr int kDefaultOutput = kDefaultDevice;
  static constexpr int kFramesPerBuffer = 512;
  // Set to anything but empty or "0", the audio libraries' own lines reach stderr as they come.
  static constexpr const char* kSoundLogVariable = "TALVIK_SOUND_LOG";

  // A relative module name not found in the current folder is looked for in each of
  // `module_folders` in turn (see module_file.h). kSoundLogVariable is read here.
  explicit XmpSdlPlayer(std::vector<std::string> module_folders = {});
  // Stops the module and gives the audio subsystem back: every way out of the program ends here.
  ~XmpSdlPlayer() override;

  void detect_sound_devices() override;

  // Holds the output still while the process is stopped (true), and lets it play on (false).
  void pause_output(bool paused);
  // What the audio libraries printed during the player's calls, when it was held (the last
  // console::host::StderrHold::kMaxKept bytes).
  const std::string& held_sound_log() const { return held_sound_log_; }

  bool output_present(int position) const;
  // Modules started from now on are measured by `meter` (nullptr: no longer measured), which
  // must outlive their playing. Measuring wraps the audio callback; unmeasured, it renders only.
  void measure_with(PlaybackMeter* meter) { meter_ = meter; }

 private:
  // Looks for the file in the current folder, then in the module folders, and says exactly what
  // is wrong with it.
  bool read_module(const std::string& name, std::vector<std::uint8_t>& image, std::string& at,
                   std::uint16_t& result) override;
  int start_output(std::uint8_t device, int rate) override;
  void stop_output() override;

  static void audio_callback(void* player, std::uint8_t* stream, int length);
  static void measured_callback(void* player, std::uint8_t* stream, int length);
  bool open_output(int position, int sample_rate);
  // Where StderrHold keeps the audio libraries' lines; null when they are let through.
  std::string* sound_log() { return show_sound_log_ ? nullptr : &held_sound_log_; }

  std::vector<std::string> module_folders_;
  bool show_sound_log_ = false;
  std::string held_sound_log_;
  bool audio_ready_ = false;
  // SDL's words for the last failure to start the audio subsystem or to open an output.
  std::string audio_failure_;
  std::array<bool, kOutputCount> present_{};
  std::array<std::string, kOutputCount> names_{};
  PlaybackMeter* meter_ = nullptr;
  // The playing module's: its device (0 on the silent output) and the meter it is measured by.
  std::uint32_t device_ = 0;  // an SDL_AudioDeviceID
  PlaybackMeter* measuring_ = nullptr;
};

}  // namespace music
