// Measures what the real player's audio callback does, for tests and benchmarks; the program
// itself never measures.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>

namespace music {

// What the audio callback has measured since the module started.
struct PlaybackFigures {
  std::uint64_t frames = 0;           // stereo frames rendered
  std::uint64_t callback_cpu_ns = 0;  // CPU time the callback thread spent rendering
  std::int64_t started_ns = 0;        // steady clock when play_module opened the output
  std::int64_t first_audible_ns = 0;  // steady clock when a non-zero sample was first rendered
  int song_loops = 0;                 // times the song has gone past its last order position
  int position_after_loop = -1;       // order position that played first after the last loop
};

// Threads: start() is called on the program's thread before the output runs, rendered() on the
// audio thread after each buffer; figures() may be read from any thread at any time.
class PlaybackMeter {
 public:
  PlaybackFigures figures() const;

  // A module starts: every figure starts again.
  void start();
  // One buffer was rendered, taking `cpu_ns` of the callback thread's time. `loop_count` and
  // `position` are the player's after it; a loop count below 0 means the song has ended.
  void rendered(std::span<const std::int16_t> samples, std::uint64_t cpu_ns, int loop_count,
                int position);

 private:
  std::atomic<std::uint64_t> frames_{0};
  std::atomic<std::uint64_t> callback_cpu_ns_{0};
  std::atomic<std::int64_t> started_ns_{0};
  std::atomic<std::int64_t> first_audible_ns_{0};
  std::atomic<int> song_loops_{0};
  std::atomic<int> position_after_loop_{-1};
  int seen_loops_ = 0;  // audio thread only, once the output runs
};

// The calling thread's CPU time so far.
std::uint64_t thread_cpu_ns();

}  // namespace music
