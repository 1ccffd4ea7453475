#include "music/web_module_player.h"

#include <xmp.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "music/mod_image.h"

namespace {

music::AudioRing g_ring;

// The page reads these fields by their byte offsets.
static_assert(offsetof(music::AudioRing, written) == 0);
static_assert(offsetof(music::AudioRing, played) == 4);
static_assert(offsetof(music::AudioRing, state) == 8);
static_assert(offsetof(music::AudioRing, output_available) == 12);
static_assert(offsetof(music::AudioRing, frames) == 16);

}  // namespace

extern "C" music::AudioRing* talvik_audio_ring() { return &g_ring; }

namespace music {
namespace {

constexpr std::size_t kMaxFileName = 52;
constexpr int kChannels = 4;
static_assert(AudioRing::kFrames % WebModulePlayer::kFramesPerChunk == 0);
// How long the renderer sleeps when the ring has no room for a chunk: well inside the ring's
// 93 ms, so the worklet never runs dry while the tab is shown.
constexpr auto kFullRingSleep = std::chrono::milliseconds(4);

enum class ReadOutcome { kRead, kUnusable, kTooLarge };

ReadOutcome read_whole_file(const std::string& name, std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) return ReadOutcome::kUnusable;
  ReadOutcome outcome = ReadOutcome::kRead;
  std::uint8_t buffer[16384];
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
    if (got == 0) break;
    if (bytes.size() + got > WebModulePlayer::kMaxModuleBytes) {
      outcome = ReadOutcome::kTooLarge;
      break;
    }
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  if (std::ferror(file)) outcome = ReadOutcome::kUnusable;
  std::fclose(file);
  return outcome;
}

}  // namespace

struct WebModulePlayer::Playing {
  WebModulePlayer* player = nullptr;
  xmp_context context = nullptr;
  bool loaded = false;
  bool started = false;
  int position = -1;
  int loops = 0;  // for xmp_play_buffer: 0 plays on for ever
  std::atomic<bool> stop{false};
  std::thread renderer;

  ~Playing() {
    stop.store(true);
    if (renderer.joinable()) renderer.join();
    if (started) xmp_end_player(context);
    if (loaded) xmp_release_module(context);
    if (context != nullptr) xmp_free_context(context);
  }

  // The renderer thread: fills the ring a chunk at a time while there is room.
  void render() {
    std::array<int, kChannels> applied{-1, -1, -1, -1};
    std::array<std::int16_t, kFramesPerChunk * 2> chunk{};
    bool ended = false;
    while (!stop.load(std::memory_order_relaxed)) {
      const std::uint32_t written = g_ring.written.load(std::memory_order_relaxed);
      const std::uint32_t played = g_ring.played.load(std::memory_order_acquire);
      if (AudioRing::kFrames - (written - played) < kFramesPerChunk) {
        std::this_thread::sleep_for(kFullRingSleep);
        continue;
      }
      for (int i = 0; i < kChannels; ++i) {
        const int volume = player->channel_volumes_[i].load(std::memory_order_relaxed);
        if (volume != applied[i]) {
          // libxmp counts a channel's volume in 0-100; v/256 of full, truncated.
          xmp_channel_vol(context, i, volume * 100 / 256);
          applied[i] = volume;
        }
      }
      if (ended || xmp_play_buffer(context, chunk.data(), static_cast<int>(sizeof chunk), loops)) {
        ended = true;
        chunk.fill(0);
      }
      const std::size_t at = (written % AudioRing::kFrames) * 2;
      std::copy(chunk.begin(), chunk.end(),
                g_ring.frames.begin() + static_cast<std::ptrdiff_t>(at));
      g_ring.written.store(written + kFramesPerChunk, std::memory_order_release);
    }
  }
};

WebModulePlayer::WebModulePlayer() = default;

WebModulePlayer::~WebModulePlayer() { stop_module(); }

void WebModulePlayer::detect_sound_devices() {
  page_output_present_ = g_ring.output_available.load() != 0;
}

void WebModulePlayer::set_channel_volumes(std::uint8_t v1, std::uint8_t v2, std::uint8_t v3,
                                          std::uint8_t v4) {
  general_volume_ = 255;
  const std::array<std::uint8_t, kChannels> volumes{v1, v2, v3, v4};
  for (int i = 0; i < kChannels; ++i) {
    channel_volumes_[i].store(volumes[i], std::memory_order_relaxed);
  }
}

void WebModulePlayer::play_module(std::uint16_t& result, std::uint8_t device,
                                  std::uint16_t /*sample_rate*/, std::uint8_t skip_volume_slides,
                                  std::uint8_t end_mode, std::string_view file_name) {
  if (playing_) {
    result = kAlreadyPlaying;
    return;
  }
  std::vector<std::uint8_t> image;
  std::unique_ptr<Playing> playing;
  try {
    const std::string name(file_name.substr(0, std::min(file_name.size(), kMaxFileName)));
    switch (read_whole_file(name, image)) {
      case ReadOutcome::kRead: break;
      case ReadOutcome::kUnusable: result = kFileUnusable; return;
      case ReadOutcome::kTooLarge: result = kNoMemory; return;
    }
    playing = std::make_unique<Playing>();
  } catch (const std::bad_alloc&) {
    result = kNoMemory;
    return;
  }
  if (image.size() < required_module_size(image)) {
    result = kFileUnusable;
    return;
  }
  // Read as the native player reads it: every file is a plain 4-channel module.
  present_as_four_channel_module(image);
  if (skip_volume_slides != 0) strip_volume_slides(image);

  playing->player = this;
  playing->context = xmp_create_context();
  if (playing->context == nullptr) {
    result = kNoMemory;
    return;
  }
  if (const int loaded = xmp_load_module_from_memory(playing->context, image.data(),
                                                     static_cast<long>(image.size()));
      loaded != 0) {
    result = loaded == -XMP_ERROR_SYSTEM ? kNoMemory : kFileUnusable;
    return;
  }
  playing->loaded = true;
  image = {};
  xmp_module_info info{};
  xmp_get_module_info(playing->context, &info);
  if (info.mod == nullptr || info.mod->chn != kChannels) {
    result = kFileUnusable;
    return;
  }
  // The page's audio runs at 44.1 kHz whatever rate is asked for: the worklet plays the ring's
  // frames as they are, at the audio context's rate.
  if (xmp_start_player(playing->context, AudioRing::kSampleRate, 0) != 0) {
    result = kNoMemory;
    return;
  }
  playing->started = true;
  // The player's personality can only be chosen once it plays; nothing is rendered yet.
  xmp_set_player(playing->context, XMP_PLAYER_MODE, XMP_MODE_PROTRACKER);
  playing->loops = end_mode == kLoopForever ? 0 : 1;

  // Loading sets every channel to the general level; the renderer applies it first thing.
  for (auto& volume : channel_volumes_) volume.store(general_volume_, std::memory_order_relaxed);
  const bool to_page = device <= kPageOutput && page_output_present_;
  playing->position = to_page ? kPageOutput : kSilentOutput;
  if (to_page) {
    g_ring.written.store(g_ring.played.load());
    g_ring.state.store(AudioRing::kSounding);
    try {
      playing->renderer = std::thread([p = playing.get()] { p->render(); });
    } catch (const std::system_error&) {
      g_ring.state.store(AudioRing::kQuiet);
      playing->position = kSilentOutput;
    }
  }
  playing_ = std::move(playing);
  result = kPlaying;
}

void WebModulePlayer::stop_module() {
  if (!playing_) return;
  // Silent at once: the worklet drops what is left in the ring.
  g_ring.state.store(AudioRing::kQuiet);
  // Joins the renderer; after it, libxmp is ours again.
  playing_.reset();
}

int WebModulePlayer::output_position() const { return playing_ ? playing_->position : -1; }

}  // namespace music
