/*
 * Plays one module at a time. play_module takes a file through reading, loading and starting, and
 * any of these steps can refuse it with an outcome and a message. Only a started tune becomes the
 * playing one and goes to the output that the derived class's start_output picks; stop_module
 * stops that output and then drops the tune.
 */
#include "music/libxmp_module_player.h"

#include <algorithm>
#include <new>

namespace music {
namespace {

constexpr std::size_t kMaxFileName = 52;

}  // namespace

void LibxmpModulePlayer::set_channel_volumes(std::uint8_t v1, std::uint8_t v2, std::uint8_t v3,
                                             std::uint8_t v4) {
  volumes_.set(v1, v2, v3, v4);
}

// The outcome is stored first, because say() runs the silence hook at once.
void LibxmpModulePlayer::refuse(std::uint16_t& result, Refusal refusal) {
  result = refusal.outcome;
  say("no music: " + std::move(refusal.why));
}

void LibxmpModulePlayer::play_module(std::uint16_t& result, std::uint8_t device,
                                     std::uint16_t sample_rate, std::uint8_t skip_volume_slides,
                                     std::uint8_t end_mode, std::string_view file_name) {
  // This call changes nothing but the result: no message is noted and the hook does not run.
  if (playing_) {
    result = kAlreadyPlaying;
    return;
  }
  // A longer name is cut, not refused: one of 60 bytes is looked for by its first 52.
  const std::string name(file_name.substr(0, std::min(file_name.size(), kMaxFileName)));
  ModuleRead read = read_module(name, module_folders_);
  if (read.refusal) {
    refuse(result, std::move(*read.refusal));
    return;
  }
  // Held locally until nothing more can refuse, so an early return frees it and playing_ stays
  // null.
  std::unique_ptr<Playing> playing;
  try {
    playing = std::make_unique<Playing>();
  } catch (const std::bad_alloc&) {
    refuse(result, no_memory_for(read.at));
    return;
  }
  // Every file is read as a plain 4-channel module, whatever its signature says.
  switch (playing->tune.load(read.image, skip_volume_slides != 0)) {
    case XmpTune::Loaded::kYes: break;
    case XmpTune::Loaded::kNoMemory: refuse(result, no_memory_for(read.at)); return;
    case XmpTune::Loaded::kNotAModule: refuse(result, not_a_module(read.at)); return;
  }
  const int rate = std::clamp(int{sample_rate}, lowest_rate_, highest_rate_);
  if (!playing->tune.start(rate, end_mode == kLoopForever)) {
    refuse(result, no_memory_to_play(read.at));
    return;
  }
  // Loading sets every channel to the general level; the renderer applies it first thing.
  volumes_.loaded();
  // Set before start_output, which finds the tune through playing().
  playing_ = std::move(playing);
  playing_->position = start_output(device, rate);
  // Also the result when only the silent output was left: the module is held until stop_module.
  result = kPlaying;
}

void LibxmpModulePlayer::stop_module() {
  if (!playing_) return;
  // The rendering thread may use the tune until this returns, so the tune is freed only
  // afterwards.
  stop_output();
  playing_.reset();
}

}  // namespace music
