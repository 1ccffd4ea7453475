// The module player of the browser page: libxmp renders the tune on a thread of its own into a
// ring in shared memory, which the page's audio worklet plays.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

#include "music/libxmp_module_player.h"

namespace music {

// The ring between the renderer and the page's audio worklet: frames of 16-bit stereo at
// 44.1 kHz. `written` and `played` count frames since the tune started (wrapping at 2^32);
// frame n lies at n % kFrames. Only the renderer writes `written` and the frames, only the
// worklet `played`. While `state` is not kSounding the worklet plays silence and drops what is
// written. The page reads where everything is from the program (talvik_page_layout).
struct AudioRing {
  static constexpr std::uint32_t kFrames = 4096;  // 93 ms
  static constexpr std::uint32_t kSampleRate = 44100;
  enum State : std::uint32_t { kQuiet = 0, kSounding = 1 };

  std::atomic<std::uint32_t> written{0};
  std::atomic<std::uint32_t> played{0};
  std::atomic<std::uint32_t> state{kQuiet};
  // Set by the page when it can play sound at all (it has Web Audio); 0 before.
  std::atomic<std::uint32_t> output_available{0};
  // Left then right, a frame.
  std::array<std::int16_t, kFrames * 2> frames{};
};

// The one ring of the process, for the page to find.
AudioRing& audio_ring();

// The outputs, by position as play_module counts them (see LibxmpModulePlayer for the others):
//   3     the page's audio (present when the page has Web Audio)
// The tune is the file the page put in the current folder. The page only lets audio start after
// a user gesture (its first key): until then the ring stays full and the tune waits at its first
// samples. The renderer is the thread that renders, at 44.1 kHz whatever rate is asked for: the
// worklet plays the ring's frames as they are, at the audio context's rate.
class WebModulePlayer final : public LibxmpModulePlayer {
 public:
  static constexpr int kPageOutput = kDefaultDevice;
  static constexpr std::uint32_t kFramesPerChunk = 256;

  WebModulePlayer();
  // Stops the module: every way out of the program ends here.
  ~WebModulePlayer() override;

  void detect_sound_devices() override;

 private:
  int start_output(std::uint8_t device, int rate) override;
  void stop_output() override;
  // The renderer thread: fills the ring a chunk at a time while there is room.
  void render();

  bool page_output_present_ = false;
  std::atomic<bool> stop_{false};
  std::thread renderer_;
};

}  // namespace music
