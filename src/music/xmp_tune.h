// A module in libxmp, played: what the native and the page's players both do with it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace music {

// The four channel volumes (0-255) the program sets, read by whichever thread renders.
// Invariant: `general` is the level every channel takes when a module is loaded: 0 until the
// first set, 255 after it.
class ChannelVolumes {
 public:
  void set(std::uint8_t v1, std::uint8_t v2, std::uint8_t v3, std::uint8_t v4);
  // Loading a module gives every channel the general level.
  void loaded();
  std::uint8_t operator[](int channel) const {
    return volumes_[static_cast<std::size_t>(channel)].load(std::memory_order_relaxed);
  }

 private:
  std::uint8_t general_ = 0;
  std::array<std::atomic<std::uint8_t>, 4> volumes_{};
};

// One module loaded into a libxmp context and played from it. libxmp has no locks: once
// start() has returned, only the thread that renders calls into it, until destruction.
class XmpTune {
 public:
  static constexpr int kChannels = 4;

  enum class Loaded { kYes, kNoMemory, kNotAModule };

  XmpTune() = default;
  ~XmpTune();
  XmpTune(const XmpTune&) = delete;
  XmpTune& operator=(const XmpTune&) = delete;

  // Loads the file's bytes as a plain 31-instrument 4-channel module whatever its signature
  // says, its volume slides taken out first when asked; the bytes are spent.
  Loaded load(std::vector<std::uint8_t>& image, bool skip_volume_slides);
  // Starts playing at `rate` (clamped to what libxmp takes) with ProTracker's rules, the song
  // over and over or once. False when libxmp has no memory for it.
  bool start(int rate, bool loop_forever);
  // Renders `bytes` of 16-bit stereo into `out`, the channel volumes applied first where they
  // changed (libxmp counts 0-100: v/256 of full, truncated); silence once the song has ended.
  void render(void* out, int bytes, const ChannelVolumes& volumes);
  bool ended() const { return ended_; }
  // Where the song stands: how often it has looped, and its order position.
  void position(int& loop_count, int& order) const;

 private:
  char* context_ = nullptr;  // libxmp's xmp_context
  bool loaded_ = false;
  bool started_ = false;
  int loops_ = 0;  // for xmp_play_buffer: 0 plays on for ever
  std::array<int, kChannels> applied_{-1, -1, -1, -1};
  bool ended_ = false;
};

}  // namespace music
