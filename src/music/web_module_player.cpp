#include "music/web_module_player.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <system_error>

namespace music {
namespace {

AudioRing g_ring;

static_assert(AudioRing::kFrames % WebModulePlayer::kFramesPerChunk == 0);
// When the ring has no room for a chunk, the renderer sleeps until about half of it has been
// played, and then fills it again in one go: a few wake-ups a second rather than one a chunk,
// with 46 ms of sound still queued when it wakes, so the worklet never runs dry. Never less than
// this, should the worklet have stopped taking.
constexpr auto kShortestSleep = std::chrono::milliseconds(4);

}  // namespace

AudioRing& audio_ring() { return g_ring; }

WebModulePlayer::WebModulePlayer()
    : LibxmpModulePlayer(AudioRing::kSampleRate, AudioRing::kSampleRate, {}) {}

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
    const std::uint32_t queued = written - played;
    if (AudioRing::kFrames - queued < kFramesPerChunk) {
      const auto to_half = std::chrono::microseconds(
          (queued - AudioRing::kFrames / 2) * std::uint64_t{1'000'000} / AudioRing::kSampleRate);
      std::this_thread::sleep_for(std::max<std::chrono::microseconds>(kShortestSleep, to_half));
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
