#include "music/web_module_player.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <system_error>
#include <thread>

#include "music/mod_image.h"

namespace music {
namespace {

AudioRing g_ring;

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

AudioRing& audio_ring() { return g_ring; }

struct WebModulePlayer::RingPlaying final : Playing {
  WebModulePlayer* player = nullptr;
  std::atomic<bool> stop{false};
  std::thread renderer;

  ~RingPlaying() override {
    stop.store(true);
    if (renderer.joinable()) renderer.join();
  }

  // The renderer thread: fills the ring a chunk at a time while there is room.
  void render() {
    std::array<std::int16_t, kFramesPerChunk * 2> chunk{};
    while (!stop.load(std::memory_order_relaxed)) {
      const std::uint32_t written = g_ring.written.load(std::memory_order_relaxed);
      const std::uint32_t played = g_ring.played.load(std::memory_order_acquire);
      if (AudioRing::kFrames - (written - played) < kFramesPerChunk) {
        std::this_thread::sleep_for(kFullRingSleep);
        continue;
      }
      tune.render(chunk.data(), static_cast<int>(sizeof chunk), player->volumes());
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

// The page's own file system holds only what the page put there: its messages are brief.
bool WebModulePlayer::read_module(const std::string& name, std::vector<std::uint8_t>& image,
                                  std::string& at, std::uint16_t& result) {
  at = name;
  ReadOutcome outcome = ReadOutcome::kUnusable;
  try {
    outcome = read_whole_file(name, image);
  } catch (const std::bad_alloc&) {
    outcome = ReadOutcome::kTooLarge;
  }
  switch (outcome) {
    case ReadOutcome::kRead: break;
    case ReadOutcome::kUnusable: refuse(result, kFileUnusable, "cannot read " + name); return false;
    case ReadOutcome::kTooLarge: refuse(result, kNoMemory, "no memory for " + name); return false;
  }
  if (image.size() < required_module_size(image)) {
    refuse(result, kFileUnusable, name + " is cut short");
    return false;
  }
  return true;
}

std::unique_ptr<XmpPlayer::Playing> WebModulePlayer::new_playing() {
  auto playing = std::make_unique<RingPlaying>();
  playing->player = this;
  return playing;
}

// The page's audio runs at 44.1 kHz whatever rate is asked for: the worklet plays the ring's
// frames as they are, at the audio context's rate.
int WebModulePlayer::rate_for(std::uint16_t /*asked*/) const { return AudioRing::kSampleRate; }

void WebModulePlayer::start_output(Playing& started, std::uint8_t device, int /*rate*/) {
  auto& playing = static_cast<RingPlaying&>(started);
  const bool to_page = device <= kPageOutput && page_output_present_;
  playing.position = to_page ? kPageOutput : kSilentOutput;
  if (!to_page) return;
  g_ring.written.store(g_ring.played.load());
  g_ring.state.store(AudioRing::kSounding);
  try {
    playing.renderer = std::thread([p = &playing] { p->render(); });
  } catch (const std::system_error&) {
    g_ring.state.store(AudioRing::kQuiet);
    playing.position = kSilentOutput;
  }
}

void WebModulePlayer::stop_output(Playing& /*playing*/) {
  // Silent at once: the worklet drops what is left in the ring. The renderer is joined when the
  // playing module goes.
  g_ring.state.store(AudioRing::kQuiet);
}

}  // namespace music
