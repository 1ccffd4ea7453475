#include "music/xmp_player.h"

#include <algorithm>
#include <new>

namespace music {
namespace {

constexpr std::size_t kMaxFileName = 52;

}  // namespace

void XmpPlayer::set_channel_volumes(std::uint8_t v1, std::uint8_t v2, std::uint8_t v3,
                                    std::uint8_t v4) {
  volumes_.set(v1, v2, v3, v4);
}

void XmpPlayer::refuse(std::uint16_t& result, PlayResult outcome, std::string why) {
  result = outcome;
  say("no music: " + std::move(why));
}

void XmpPlayer::play_module(std::uint16_t& result, std::uint8_t device, std::uint16_t sample_rate,
                            std::uint8_t skip_volume_slides, std::uint8_t end_mode,
                            std::string_view file_name) {
  if (playing_) {
    result = kAlreadyPlaying;
    return;
  }
  const std::string name(file_name.substr(0, std::min(file_name.size(), kMaxFileName)));
  std::vector<std::uint8_t> image;
  std::string at;
  if (!read_module(name, image, at, result)) return;
  std::unique_ptr<Playing> playing;
  try {
    playing = new_playing();
  } catch (const std::bad_alloc&) {
    refuse(result, kNoMemory, "not enough memory for the tune at " + at);
    return;
  }
  // Every file is read as a plain 4-channel module, whatever its signature says.
  switch (playing->tune.load(image, skip_volume_slides != 0)) {
    case XmpTune::Loaded::kYes: break;
    case XmpTune::Loaded::kNoMemory:
      refuse(result, kNoMemory, "not enough memory for the tune at " + at);
      return;
    case XmpTune::Loaded::kNotAModule:
      refuse(result, kFileUnusable, "the tune at " + at + " is not a 4-channel MOD module");
      return;
  }
  const int rate = rate_for(sample_rate);
  if (!playing->tune.start(rate, end_mode == kLoopForever)) {
    refuse(result, kNoMemory, "not enough memory to play the tune at " + at);
    return;
  }
  // Loading sets every channel to the general level; the renderer applies it first thing.
  volumes_.loaded();
  start_output(*playing, device, rate);
  playing_ = std::move(playing);
  result = kPlaying;
}

void XmpPlayer::stop_module() {
  if (!playing_) return;
  stop_output(*playing_);
  playing_.reset();
}

}  // namespace music
