/*
 * Logs each player call as a line of text together with the console's running count of delay
 * passes. Nothing is worked out while recording; log() later derives the pauses from the
 * difference between neighbouring counts. Pauses before the first call or after the last therefore
 * do not appear.
 */
#include "support/recording_player.h"

namespace testing_support {

void RecordingPlayer::note(std::string text) {
  calls_.push_back({std::move(text), console_ != nullptr ? console_->delay_passes() : 0});
}

void RecordingPlayer::set_channel_volumes(std::uint8_t v1, std::uint8_t v2, std::uint8_t v3,
                                          std::uint8_t v4) {
  note("volumes " + std::to_string(v1) + " " + std::to_string(v2) + " " + std::to_string(v3) + " " +
       std::to_string(v4));
}

void RecordingPlayer::play_module(std::uint16_t& result, std::uint8_t device,
                                  std::uint16_t sample_rate, std::uint8_t skip_volume_slides,
                                  std::uint8_t end_mode, std::string_view file_name) {
  note("play " + std::to_string(device) + " " + std::to_string(sample_rate) + " " +
       std::to_string(skip_volume_slides) + " " + std::to_string(end_mode) + " " +
       std::string(file_name));
  result = play_result;
}

std::vector<std::string> RecordingPlayer::log() const {
  std::vector<std::string> lines;
  const std::int32_t per_ms = console_ != nullptr ? console_->loops_per_ms() : 0;
  for (std::size_t i = 0; i < calls_.size(); ++i) {
    if (i > 0) {
      // Unsigned subtraction keeps the difference right even if the counter wrapped between the
      // calls.
      const std::uint32_t passes = calls_[i].delay_passes - calls_[i - 1].delay_passes;
      if (passes != 0) {
        // per_ms is tested first because it is 0 without a console. With 100 loops per ms, 500
        // passes give "pause 5" and 550 give "pause 550 passes".
        lines.push_back(per_ms > 0 && passes % per_ms == 0
                            ? "pause " + std::to_string(passes / per_ms)
                            : "pause " + std::to_string(passes) + " passes");
      }
    }
    lines.push_back(calls_[i].text);
  }
  return lines;
}

}  // namespace testing_support
