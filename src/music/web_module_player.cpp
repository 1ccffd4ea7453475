#include "music/web_module_player.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <system_error>

namespace music {
namespace {

AudioRing g_ring;

static_assert(AudioRing::kFrames % WebModulePlayer::kFramesPerChunk == 0);
// How long the renderer sleeps when the ring has no room for a chunk: well inside the ring's
// 93 ms, so the worklet never runs dry while the tab is shown.
constexpr auto kFullRingSleep = std::chrono::milliseconds(4);

}  // namespace

AudioRing& audio_ring() { return g_ring; }

WebModulePlayer::WebModulePlayer() : XmpPlayer(AudioRing::kSampleRate, AudioRing::kSampleRate) {}

WebModulePlayer::~WebModulePlayer() { stop_module(); }

void WebModulePlayer::detect_sound_devices() {
  page_output_present_ = g_ring.output_available.load() != 0;
}

void WebModulePlayer::render() {
  XmpTune& tune = playing()->tune;
  std::array<std::int16_t, kFramesPerChunk * 2> chunk{};
  while (!stop_.load(std::memory_order_relaxed)) {
    const std::uint32_t written = g_ring.written.load(std::memory_order_relaxed);
    const std::uint32_t played = g_ring.played.load(std::memory_order_acquire);
    if (AudioRing::kFrames - (written - played) < kFramesPerChunk) {
      std::this_thread::sleep_for(kFullRingSleep);
      continue;
    }
    tune.render(chunk.data(), static_cast<int>(sizeof chunk), volumes());
    const std::size_t at = (written % AudioRing::kFrames) * 2;
    std::copy(chunk.begin(), chunk.end(), g_ring.frames.begin() + static_cast<std::ptrdiff_t>(at));
    g_ring.written.store(written + kFramesPerChunk, std::memory_order_release);
  }
}

int WebModulePlayer::start_output(std::uint8_t device, int /*rate*/) {
  if (device > kPageOutput || !page_output_present_) return kSilentOutput;
  g_ring.written.store(g_ring.played.load());
  g_ring.state.store(AudioRing::kSounding);
  stop_.store(false);
  try {
    renderer_ = std::thread([this] { render(); });
  } catch (const std::system_error&) {
    g_ring.state.store(AudioRing::kQuiet);
    return kSilentOutput;
  }
  return kPageOutput;
}

void WebModulePlayer::stop_output() {
  // Silent at once: the worklet drops what is left in the ring.
  g_ring.state.store(AudioRing::kQuiet);
  stop_.store(true);
  if (renderer_.joinable()) renderer_.join();
}

}  // namespace music
