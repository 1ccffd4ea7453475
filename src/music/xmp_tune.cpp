/*
 * Carries one libxmp context through its life: load creates it and reads the module, start readies
 * playback, render fills buffers, and the destructor undoes only the steps that were reached. They
 * must be called in that order. Channel volumes are atomics that render picks up at its next
 * buffer.
 */
#include "music/xmp_tune.h"

#include <xmp.h>

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "music/mod_image.h"

namespace music {

static_assert(std::is_same_v<xmp_context, char*>);

void ChannelVolumes::set(std::uint8_t v1, std::uint8_t v2, std::uint8_t v3, std::uint8_t v4) {
  // Kept for loaded(), which then puts every channel at 255, not at the four values given here.
  general_ = 255;
  const std::array<std::uint8_t, 4> volumes{v1, v2, v3, v4};
  for (std::size_t i = 0; i < volumes_.size(); ++i) {
    volumes_[i].store(volumes[i], std::memory_order_relaxed);
  }
}

void ChannelVolumes::loaded() {
  for (auto& volume : volumes_) volume.store(general_, std::memory_order_relaxed);
}

XmpTune::~XmpTune() {
  if (started_) xmp_end_player(context_);
  if (loaded_) xmp_release_module(context_);
  if (context_ != nullptr) xmp_free_context(context_);
}

XmpTune::Loaded XmpTune::load(std::vector<std::uint8_t>& image, bool skip_volume_slides) {
  present_as_four_channel_module(image);
  if (skip_volume_slides) strip_volume_slides(image);
  context_ = xmp_create_context();
  if (context_ == nullptr) return Loaded::kNoMemory;
  const int loaded =
      xmp_load_module_from_memory(context_, image.data(), static_cast<long>(image.size()));
  // The file's bytes are not needed after the load, so the caller's vector is emptied even when it
  // failed.
  image = {};
  if (loaded != 0) return loaded == -XMP_ERROR_SYSTEM ? Loaded::kNoMemory : Loaded::kNotAModule;
  loaded_ = true;
  // With the signature in place only a file of another format that libxmp knows by other marks
  // can come out as something else.
  xmp_module_info info{};
  xmp_get_module_info(context_, &info);
  if (info.mod == nullptr || info.mod->chn != kChannels) return Loaded::kNotAModule;
  return Loaded::kYes;
}

bool XmpTune::start(int rate, bool loop_forever) {
  if (xmp_start_player(context_, std::clamp(rate, XMP_MIN_SRATE, XMP_MAX_SRATE), 0) != 0) {
    return false;
  }
  started_ = true;
  // The player's personality can only be chosen once it plays; nothing is rendered yet.
  xmp_set_player(context_, XMP_PLAYER_MODE, XMP_MODE_PROTRACKER);
  // 0 turns off libxmp's loop check; 1 ends the tune when it first comes round.
  loops_ = loop_forever ? 0 : 1;
  return true;
}

void XmpTune::render(void* out, int bytes, const ChannelVolumes& volumes) {
  for (int i = 0; i < kChannels; ++i) {
    const int volume = volumes[i];
    if (volume != applied_[static_cast<std::size_t>(i)]) {
      // Scales 0-255 to libxmp's percent, rounding down: 128 gives 50, 255 gives 99.
      xmp_channel_vol(context_, i, volume * 100 / 256);
      applied_[static_cast<std::size_t>(i)] = volume;
    }
  }
  if (ended_ || xmp_play_buffer(context_, out, bytes, loops_) != 0) {
    // Once set, libxmp is not asked to play again, and the whole buffer is cleared because the
    // output plays whatever it holds.
    ended_ = true;
    std::memset(out, 0, static_cast<std::size_t>(bytes));
  }
}

void XmpTune::position(int& loop_count, int& order) const {
  xmp_frame_info info{};
  // Stays -1 for a tune that has ended; the order is then 0.
  info.loop_count = -1;
  if (!ended_) xmp_get_frame_info(context_, &info);
  loop_count = info.loop_count;
  order = info.pos;
}

}  // namespace music
