// The module player of this platform: libxmp renders the tune inside an SDL audio callback.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "music/libxmp_module_player.h"
#include "music/playback_meter.h"

namespace music {

// The outputs, by position as play_module counts them (see LibxmpModulePlayer for the others):
//   3     the system's default output
//   4-14  the system's named outputs, in the order the audio layer lists them
// The search goes forward from the asked position and also passes over outputs that fail to
// open, so it always ends, at the silent output if nowhere else.
//
// What the audio libraries print to stderr during the player's calls into SDL (ALSA's complaints
// on a machine without sound, SDL's notes about its disk output) is held, not shown, unless
// kSoundLogVariable is set; what went wrong is said once, in the program's words, by
// take_messages(). The audio callback is the thread that renders.
//
// Stopping pauses the output, which is silent at once, and closes it on a thread of its own, so
// that nobody waits for SDL's drain; whatever comes next into SDL's audio (another start, the
// destructor) first waits for that closing to end.
class SdlModulePlayer final : public LibxmpModulePlayer {
 public:
  static constexpr int kOutputCount = 16;
  static constexpr int kDefaultOutput = kDefaultDevice;
  static constexpr int kFramesPerBuffer = 512;
  // Set to anything but empty or "0", the audio libraries' own lines reach stderr as they come.
  static constexpr const char* kSoundLogVariable = "TALVIK_SOUND_LOG";

  // The module folders as LibxmpModulePlayer takes them. kSoundLogVariable is read here.
  explicit SdlModulePlayer(std::vector<std::string> module_folders = {});
  // Stops the module and gives the audio subsystem back: every way out of the program ends here.
  ~SdlModulePlayer() override;

  void detect_sound_devices() override;

  // Holds the output still while the process is stopped (true), and lets it play on (false).
  void pause_output(bool paused);
  // What the audio libraries printed during the player's calls, when it was held (the last
  // console::host::StderrHold::kMaxKept bytes); an output's closing adds its lines once it has
  // ended and the player next calls into SDL.
  const std::string& held_sound_log() const { return held_sound_log_; }

  bool output_present(int position) const;
  // Modules started from now on are measured by `meter` (nullptr: no longer measured), which
  // must outlive their playing. Measuring wraps the audio callback; unmeasured, it renders only.
  void measure_with(PlaybackMeter* meter) { meter_ = meter; }

 private:
  int start_output(std::uint8_t device, int rate) override;
  void stop_output() override;

  static void audio_callback(void* player, std::uint8_t* stream, int length);
  static void measured_callback(void* player, std::uint8_t* stream, int length);
  bool open_output(int position, int sample_rate);
  // Waits for the last output's closing to end. Invariant: called before every other call into
  // SDL's audio, so that the closing's hold on stderr is the innermost while it lasts.
  void finish_closing();
  // Where StderrHold keeps the audio libraries' lines; null when they are let through.
  std::string* sound_log() { return show_sound_log_ ? nullptr : &held_sound_log_; }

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
  // The last output's closing, and what the audio libraries printed during it.
  std::thread closing_;
  std::string closing_log_;
};

}  // namespace music
