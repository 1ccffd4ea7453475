// The module player of the browser page: libxmp renders the tune on a thread of its own into a
// ring in shared memory, which the page's audio worklet plays.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "music/module_player.h"

namespace music {

// The ring between the renderer and the page's audio worklet: 16-bit stereo frames at 44.1 kHz.
// `written` and `played` count frames since the tune started (wrapping at 2^32); frame n lies at
// n % kFrames. Only the renderer writes `written` and the frames, only the worklet `played`.
// While `state` is not kSounding the worklet plays silence and drops what is written.
// The page reads the layout from talvik_audio_ring() and the kOffset constants below.
struct AudioRing {
  static constexpr std::uint32_t kFrames = 4096;  // 93 ms
  static constexpr std::uint32_t kSampleRate = 44100;
  enum State : std::uint32_t { kQuiet = 0, kSounding = 1 };

  std::atomic<std::uint32_t> written{0};
  std::atomic<std::uint32_t> played{0};
  std::atomic<std::uint32_t> state{kQuiet};
  // Set by the page when it can play sound at all (it has Web Audio); 0 before.
  std::atomic<std::uint32_t> output_available{0};
  std::array<std::int16_t, kFrames * 2> frames{};
};

// The outputs, by position as play_module counts them:
//   0-2   none in a page; they keep their places so that 3 is the one the reader asks for
//   3     the page's audio (present when the page has Web Audio)
//   15    a silent output: the module is loaded and kept, nothing is heard; always present
// The page only lets audio start after a user gesture (its first key): until then the ring
// stays full and the tune waits at its first samples.
//
// Threads: the program's thread makes every call. Once a module plays, only the renderer thread
// calls into libxmp; the channel volumes reach it through atomics.
class WebModulePlayer final : public ModulePlayer {
 public:
  static constexpr int kPageOutput = kDefaultDevice;
  static constexpr int kSilentOutput = 15;
  static constexpr std::uint32_t kFramesPerChunk = 256;
  static constexpr std::size_t kMaxModuleBytes = 8u << 20;

  WebModulePlayer();
  // Stops the module: every way out of the program ends here.
  ~WebModulePlayer() override;
  WebModulePlayer(const WebModulePlayer&) = delete;
  WebModulePlayer& operator=(const WebModulePlayer&) = delete;

  void detect_sound_devices() override;
  void set_channel_volumes(std::uint8_t v1, std::uint8_t v2, std::uint8_t v3,
                           std::uint8_t v4) override;
  void play_module(std::uint16_t& result, std::uint8_t device, std::uint16_t sample_rate,
                   std::uint8_t skip_volume_slides, std::uint8_t end_mode,
                   std::string_view file_name) override;
  void stop_module() override;

  // Where the playing module goes; -1 when none plays.
  int output_position() const;

 private:
  struct Playing;

  bool page_output_present_ = false;
  // The level every channel takes when a module is loaded: 0 until the first volume call.
  std::uint8_t general_volume_ = 0;
  std::array<std::atomic<std::uint8_t>, 4> channel_volumes_{};
  std::unique_ptr<Playing> playing_;
};

}  // namespace music

// The one ring of the process, for the page to find.
extern "C" music::AudioRing* talvik_audio_ring();
