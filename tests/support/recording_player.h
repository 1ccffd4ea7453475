// A ModulePlayer that plays nothing and logs each call, with the pauses taken between calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "music/module_player.h"

namespace testing_support {

class RecordingPlayer final : public music::ModulePlayer {
 public:
  // With a console, each call also notes how far its pauses had got (delay_passes), so the log
  // can show the pauses between calls.
  explicit RecordingPlayer(const console::Console* console = nullptr) : console_(console) {}

  // What play_module reports.
  std::uint16_t play_result = music::kPlaying;

  void detect_sound_devices() override { note("detect"); }
  void set_channel_volumes(std::uint8_t v1, std::uint8_t v2, std::uint8_t v3,
                           std::uint8_t v4) override;
  void play_module(std::uint16_t& result, std::uint8_t device, std::uint16_t sample_rate,
                   std::uint8_t skip_volume_slides, std::uint8_t end_mode,
                   std::string_view file_name) override;
  void stop_module() override { note("stop"); }

  // One line a call: "detect", "volumes 255 255 255 255", "play 3 10000 0 4 TALVIK.DAT",
  // "stop"; between two calls a line "pause N" when the console paused N ms in between
  // ("pause N passes" when that is not a whole number of milliseconds).
  std::vector<std::string> log() const;
  std::size_t call_count() const { return calls_.size(); }

 private:
  struct Call {
    std::string text;
    std::uint32_t delay_passes;
  };
  void note(std::string text);

  const console::Console* console_;
  std::vector<Call> calls_;
};

}  // namespace testing_support
