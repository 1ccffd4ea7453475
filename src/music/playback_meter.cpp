/*
 * Gathers playback counters on the audio thread and copies them out for readers elsewhere. start()
 * resets them, every rendered() call adds one buffer, and figures() loads them one at a time, so a
 * copy taken during playback can mix values from before and after a buffer.
 */
#include "music/playback_meter.h"

#include <time.h>

#include <algorithm>
#include <chrono>

namespace music {

namespace {

std::int64_t steady_now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::uint64_t thread_cpu_ns() {
  timespec t{};
  // This clock counts the calling thread alone, so two readings can be subtracted only when both
  // come from the same thread.
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return std::uint64_t(t.tv_sec) * 1'000'000'000 + std::uint64_t(t.tv_nsec);
}

PlaybackFigures PlaybackMeter::figures() const {
  PlaybackFigures figures;
  figures.frames = frames_.load();
  figures.callback_cpu_ns = callback_cpu_ns_.load();
  figures.started_ns = started_ns_.load();
  figures.first_audible_ns = first_audible_ns_.load();
  figures.song_loops = song_loops_.load();
  figures.position_after_loop = position_after_loop_.load();
  return figures;
}

void PlaybackMeter::start() {
  frames_ = 0;
  callback_cpu_ns_ = 0;
  first_audible_ns_ = 0;
  song_loops_ = 0;
  position_after_loop_ = -1;
  seen_loops_ = 0;
  started_ns_ = steady_now_ns();
}

void PlaybackMeter::rendered(std::span<const std::int16_t> samples, std::uint64_t cpu_ns,
                             int loop_count, int position) {
  // Only a change of the count is recorded, so the position kept is the one reported with the
  // first buffer after a loop.
  if (loop_count >= 0 && loop_count != seen_loops_) {
    seen_loops_ = loop_count;
    song_loops_.store(loop_count, std::memory_order_relaxed);
    position_after_loop_.store(position, std::memory_order_relaxed);
  }
  // Zero means nothing audible yet; once a time is stored, later buffers are no longer scanned.
  if (loop_count >= 0 && first_audible_ns_.load(std::memory_order_relaxed) == 0 &&
      std::any_of(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; })) {
    first_audible_ns_.store(steady_now_ns(), std::memory_order_relaxed);
  }
  // Left and right samples alternate, so 2048 samples count as 1024 frames.
  frames_.fetch_add(samples.size() / 2, std::memory_order_relaxed);
  callback_cpu_ns_.fetch_add(cpu_ns, std::memory_order_relaxed);
}

}  // namespace music
