// The module player of this platform: libxmp renders the tune inside an SDL audio callback.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "music/module_player.h"
#include "music/playback_meter.h"
#include "music/xmp_tune.h"

namespace music {

// The outputs, by position as play_module counts them:
//   0-2   none on this platform; they keep their places so that 3 is the one the reader asks for
//   3     the system's default output
//   4-14  the system's named outputs, in the order the audio layer lists them
//   15    a silent output: the module is loaded and kept, nothing is heard; always present
// The search goes forward from the asked position and also passes over outputs that fail to
// open, so it always ends, at the silent output if nowhere else.
//
// What the audio libraries print to stderr during the player's calls into SDL (ALSA's complaints
// on a machine without sound, SDL's notes about its disk output) is held, not shown, unless
// kSoundLogVariable is set; what went wrong is said once, in the program's words, by
// take_messages().
//
// Threads: the program's thread makes every call. Once a module plays, only the audio callback
// calls into libxmp; the channel volumes reach it through atomics.
class XmpSdlPlayer final : public ModulePlayer {
 public:
  static constexpr int kOutputCount = 16;
  static constexpr int kDefaultOutput = kDefaultDevice;
  static constexpr int kSilentOutput = 15;
  static constexpr int kFramesPerBuffer = 512;
  // Larger files cannot be a 4-channel module; they are refused as memory the player won't take.
  static constexpr std::size_t kMaxModuleBytes = 8u << 20;
  // Set to anything but empty or "0", the audio libraries' own lines reach stderr as they come.
  static constexpr const char* kSoundLogVariable = "TALVIK_SOUND_LOG";

  // A relative module name not found in the current folder is looked for in each of
  // `module_folders` in turn (see module_file.h). kSoundLogVariable is read here.
  explicit XmpSdlPlayer(std::vector<std::string> module_folders = {});
  // Stops the module and gives the audio subsystem back: every way out of the program ends here.
  ~XmpSdlPlayer() override;
  XmpSdlPlayer(const XmpSdlPlayer&) = delete;
  XmpSdlPlayer& operator=(const XmpSdlPlayer&) = delete;

  void detect_sound_devices() override;
  void set_channel_volumes(std::uint8_t v1, std::uint8_t v2, std::uint8_t v3,
                           std::uint8_t v4) override;
  void play_module(std::uint16_t& result, std::uint8_t device, std::uint16_t sample_rate,
                   std::uint8_t skip_volume_slides, std::uint8_t end_mode,
                   std::string_view file_name) override;
  void stop_module() override;

  // Holds the output still while the process is stopped (true), and lets it play on (false).
  void pause_output(bool paused);
  // Called on the program's thread whenever a play_module call leaves the run silent, as its
  // line for take_messages() is noted (a window's title can say so at once); empty for none.
  void set_silence_hook(std::function<void()> hook) { silence_hook_ = std::move(hook); }
  // One line for each play_module call that left the output silent, saying why ("no music:
  // found no tune at ...", "no music: no sound output could be opened (...)"), without the
  // program's name and line end; for the program to print once the screen is given back.
  // Taking them leaves none.
  std::vector<std::string> take_messages() noexcept { return std::move(messages_); }
  // What the audio libraries printed during the player's calls, when it was held (the last
  // console::host::StderrHold::kMaxKept bytes).
  const std::string& held_sound_log() const { return held_sound_log_; }

  bool output_present(int position) const;
  // Where the playing module goes; -1 when none plays.
  int output_position() const;
  // Modules started from now on are measured by `meter` (nullptr: no longer measured), which
  // must outlive their playing. Measuring wraps the audio callback; unmeasured, it renders only.
  void measure_with(PlaybackMeter* meter) { meter_ = meter; }

 private:
  struct Playing;
  static void audio_callback(void* playing, std::uint8_t* stream, int length);
  static void measured_callback(void* playing, std::uint8_t* stream, int length);
  bool open_output(Playing& playing, int position, int sample_rate);
  void refuse(std::uint16_t& result, PlayResult outcome, std::string why);
  void tell_silence(std::string why);
  // Where StderrHold keeps the audio libraries' lines; null when they are let through.
  std::string* sound_log() { return show_sound_log_ ? nullptr : &held_sound_log_; }

  std::vector<std::string> module_folders_;
  std::vector<std::string> messages_;
  std::function<void()> silence_hook_;
  bool show_sound_log_ = false;
  std::string held_sound_log_;
  bool audio_ready_ = false;
  // SDL's words for the last failure to start the audio subsystem or to open an output.
  std::string audio_failure_;
  std::array<bool, kOutputCount> present_{};
  std::array<std::string, kOutputCount> names_{};
  ChannelVolumes volumes_;
  PlaybackMeter* meter_ = nullptr;
  std::unique_ptr<Playing> playing_;
};

}  // namespace music
